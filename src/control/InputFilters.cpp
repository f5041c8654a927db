#include "control/InputFilters.h"

#include "platform/Utf8.h"

#include "control/ChannelOps.h"
#include "channel/ChannelTable.h"
#include "channel/NumberFromText.h"
#include "control/CommentTexts.h"

#include <cstdint>
#include <limits>

namespace vm {
namespace filters {

int typedNumber(std::string_view text) {
    const int n = NumberFromText(text);
    if (n >= 0) return n;
    for (char c : text)
        if (c >= '0' && c <= '9') return std::numeric_limits<int>::max();
    return n;
}

int limitNumber(int value, NumberLimits limits) {
    if (value < limits.lowest) return limits.lowest;
    if (value > limits.highest) return limits.aboveHighest;
    return value;
}

std::string firstCharacters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    // Cutting by bytes could split a character and leave a broken sequence in the record and the settings file.
    for (std::size_t taken = 0; taken < count && end < text.size(); ++taken) {
        // The same rule as the settings file's Latin-1 conversion, so that a name of 200 characters is written as
        // 200 bytes: a byte that is no valid UTF-8 counts as one character.
        const std::size_t len = decodeUtf8At(text, end).length;
        end += len == 0 ? 1 : len;
    }
    return std::string(text.substr(0, end));
}

}  // namespace filters

namespace {

using filters::kEnter;

// Enter in a number field: the field's colour, then its text read, limited and written back in display form.
int applyNumber(Component& field, int colour, filters::NumberLimits limits, std::string (*display)(std::int32_t)) {
    field.setColour(colour);
    const int value = filters::limitNumber(filters::typedNumber(field.text()), limits);
    field.setText(display(value));
    return value;
}

void markEdited(Component& field) { field.setColour(filters::kEditedColour); }

}  // namespace

void ChannelPanels::lnbKeyPressed(int ch, Family family, char key) {
    Component& lnbBox = *window_.panel(family, ch).lnbBox;
    if (key != kEnter) {
        markEdited(lnbBox);
        return;
    }
    const int value = applyNumber(lnbBox, colours::kField, filters::kLnbLimits, channel::frequencyText);
    ChannelMemory& record = selectedRecord(ch, family);
    record.UserLnbFrequency = value;
    record.LnbSelector = channel::kUserLnbSelector;
    updateIfFrequency(ch);
}

void ChannelPanels::nameKeyPressed(int ch, Family family, char key) {
    Component& edit = *window_.panel(family, ch).nameEdit;
    if (key != kEnter) {
        markEdited(edit);
        return;
    }
    edit.setColour(colours::kField);
    // Only the record is limited; the edit keeps everything that was typed.
    selectedRecord(ch, family).ChannelName = filters::firstCharacters(edit.text(), kChannelNameLength);
}


void ChannelPanels::frequencyKeyPressed(int ch, Family family, char key) {
    Component& box = *window_.panel(family, ch).freqBox;
    if (key != kEnter) {
        markEdited(box);
        return;
    }
    const bool qpsk = family == Family::Qpsk;
    const int colour = qpsk ? filters::kAppliedColour : colours::kField;
    const int value = applyNumber(box, colour, filters::kFrequencyLimits, channel::frequencyText);
    selectedRecord(ch, family).InputFrequency = value;
    updateIfFrequency(ch);
    // The IF check repaints both frequency boxes; a QPSK frequency that passed it shows as just applied, while
    // the warning colour of an IF off limits stays.
    if (qpsk && box.colour() != channel::kIfWarningColour) box.setColour(filters::kAppliedColour);
}

void ChannelPanels::symbolRateKeyPressed(int ch, Family family, char key) {
    Component& box = *window_.panel(family, ch).symbolBox;
    if (key != kEnter) {
        markEdited(box);
        return;
    }
    selectedRecord(ch, family).SymbolRate =
        applyNumber(box, colours::kField, filters::kSymbolRateLimits, channel::symbolRateText);
}

namespace {

struct KeyBinding {
    Component* ChannelPanel::*field;
    void (ChannelPanels::*handler)(int, Family, char);
};

constexpr KeyBinding kKeyBindings[] = {
    {&ChannelPanel::nameEdit, &ChannelPanels::nameKeyPressed},
    {&ChannelPanel::lnbBox, &ChannelPanels::lnbKeyPressed},
    {&ChannelPanel::freqBox, &ChannelPanels::frequencyKeyPressed},
    {&ChannelPanel::symbolBox, &ChannelPanels::symbolRateKeyPressed},
};

}  // namespace

void ChannelPanels::wireTypedFields(ComponentModel& model) {
    for (Family family : {Family::Qpsk, Family::S2})
        for (int ch = 1; ch <= kChannels; ++ch) {
            const ChannelPanel& p = window_.panel(family, ch);
            for (const KeyBinding& b : kKeyBindings)
                model.on((p.*b.field)->name(), Event::KeyPress,
                         [this, ch, family, h = b.handler](char key) { (this->*h)(ch, family, key); });
        }
}

}  // namespace vm
