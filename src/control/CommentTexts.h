// Texts written into the comment line by more than one owner.
#pragma once

namespace vm::texts {
inline constexpr const char* kComment = "Comment:";
inline constexpr const char* kCommError = "Communication Error !  Check IP Address and Cable !";
inline constexpr const char* kNoAnswerGeneral = "Not found device !    Device answer not received !";
inline constexpr const char* kNoAnswerReading = "Not found device !   Device answer not received !";
inline constexpr const char* kSizeError = "Unknown message ! (Size Error)";
}  // namespace vm::texts
