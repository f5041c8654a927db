#include "history/Event.h"

#include "ui/App.h"

#include <array>
#include <string_view>
#include <utility>

namespace vm::history {
namespace {

constexpr std::array<std::pair<EventKind, const char*>, 9> kKindNames{{
    {EventKind::LockLost, "lock_lost"},
    {EventKind::LockRegained, "lock_regained"},
    {EventKind::NoAnswer, "no_answer"},
    {EventKind::Answering, "answering"},
    {EventKind::SizeError, "size_error"},
    {EventKind::SendFailed, "send_failed"},
    {EventKind::ProgrammingDone, "programming_done"},
    {EventKind::ProgrammingFailed, "programming_failed"},
    {EventKind::Reset, "reset"},
}};

// The comment line's own texts that report the device; every blank counts.
struct CommentText {
    std::string_view text;
    std::optional<EventKind> event;
    bool answered;  // the text can only appear after a reply
};
constexpr std::array<CommentText, 11> kCommentTexts{{
    {texts::kNoAnswerGeneral, EventKind::NoAnswer, false},
    {texts::kNoAnswerReading, EventKind::NoAnswer, false},
    {texts::kSizeError, EventKind::SizeError, true},
    {"Unknown Message !", EventKind::SizeError, true},
    {texts::kCommError, EventKind::SendFailed, false},
    {"Device programming process succesfully!", EventKind::ProgrammingDone, true},
    {"Device Programming process aborted !", EventKind::ProgrammingFailed, true},
    {"Reset process finished !", EventKind::Reset, false},
    {"Output Selector setting process successfully !", std::nullopt, true},
    {"Switched off transport stream transmitting !", std::nullopt, true},
    {"Store Output Selector Position process succesfully !", std::nullopt, true},
}};

const CommentText* findComment(const std::string& text) {
    for (const CommentText& c : kCommentTexts)
        if (c.text == text) return &c;
    return nullptr;
}

}  // namespace

const char* kindName(EventKind kind) {
    for (const auto& [k, name] : kKindNames)
        if (k == kind) return name;
    return "unknown";
}

std::optional<EventKind> kindFromName(const std::string& name) {
    for (const auto& [k, n] : kKindNames)
        if (name == n) return k;
    return std::nullopt;
}

std::optional<EventKind> eventOfComment(const std::string& text) {
    const CommentText* c = findComment(text);
    return c ? c->event : std::nullopt;
}

bool commentMeansAnswer(const std::string& text) {
    const CommentText* c = findComment(text);
    return c && c->answered;
}

}  // namespace vm::history
