// How the channel panels' typed fields read what was typed: numbers limited to each field's range, names cut to
// whole characters.
#pragma once

#include "channel/Frequencies.h"
#include "window/Component.h"
#include "window/PanelTables.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vm {

namespace filters {
constexpr char kEnter = '\r';
constexpr int kEditedColour = rgb(240, 240, 0);     // 61680: typed into, not applied yet
constexpr int kAppliedColour = rgb(240, 240, 208);  // 13693168: a QPSK channel frequency just applied

using channel::kFrequencyLimits;
using channel::kLnbLimits;
using channel::kSymbolRateLimits;
using channel::NumberLimits;

// NumberFromText, except that a run of digits too long for 32 bits counts as the largest number rather than as
// no number: a huge typed value is limited like any other value above the range.
int typedNumber(std::string_view text);
int limitNumber(int value, NumberLimits limits);
// The first `count` characters of a UTF-8 text; a byte that is not part of a valid sequence counts as one.
std::string firstCharacters(std::string_view text, std::size_t count);
}  // namespace filters


}  // namespace vm
