// The key handlers of a channel panel's typed fields: any key marks the field as edited, Enter applies it to the
// panel's selected record in the field's range and display form.
#pragma once

#include "channel/Frequencies.h"
#include "window/Component.h"
#include "window/PanelTables.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vm {

struct App;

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

// The key handlers of the four typed fields, each given its channel and family (a key in the name field of S2
// panel 3 is nameKeyPressed(app, 3, Family::S2, key)). Enter applies the field to the panel's selected record.
void nameKeyPressed(App& app, int ch, Family family, char key);
void lnbKeyPressed(App& app, int ch, Family family, char key);
void frequencyKeyPressed(App& app, int ch, Family family, char key);
void symbolRateKeyPressed(App& app, int ch, Family family, char key);

// Binds the four key handlers of each of the eight panels.
void wireInputFilterHandlers(App& app);

}  // namespace vm
