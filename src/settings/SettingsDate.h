// The "Date" value of the settings file: the user's short date, one blank and the long time, read
// back with the same locale patterns.
#pragma once

#include "platform/Clock.h"
#include "platform/LocaleFormats.h"

#include <optional>
#include <string>

namespace vm {

// The text as stored: blanks of other kinds (no-break, narrow no-break) become plain blanks and
// characters beyond Latin-1 become '?', so that the text survives the one-byte-per-character file.
std::string formatSettingsDate(const LocaleFormats& formats, const LocalDateTime& t);

// Reads a text written by formatSettingsDate with the same formats. A two-digit year is taken
// from the hundred years around referenceYear (80 back, 19 ahead), so a file written and read
// within decades gives back its year. A zone name is kept in the result's zone. Nothing when the
// text does not match the patterns or names no valid date and time.
std::optional<LocalDateTime> parseSettingsDate(const LocaleFormats& formats, const std::string& text,
                                               int referenceYear);

// The text of one pattern, folded as formatSettingsDate folds it.
std::string formatFolded(const std::string& pattern, const LocalDateTime& t);

}  // namespace vm
