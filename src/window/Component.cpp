/*
 * Each setter stores one property and reports it to the owner's changed(). Most setters do this
 * only when the value differs, and notify() does nothing when there is no owner. A memo keeps its
 * text as lines_, so text() and setText() convert between lines and "\r\n"-joined text. A speed
 * button going down also calls the owner's applyGroupRule.
 */
#include "window/Component.h"

#include <algorithm>

namespace vm {

Component::Component(ComponentOwner* owner, std::string name, Kind kind, std::string parent)
    : owner_(owner), name_(std::move(name)), kind_(kind), parent_(std::move(parent)) {}

void Component::notify(Property p) {
    if (owner_) owner_->changed(*this, p);
}

// The lines are joined with no separator after the last one, and a memo without lines gives an
// empty string.
std::string Component::text() const {
    if (kind_ != Kind::Memo) return text_;
    std::string all;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i) all += "\r\n";
        all += lines_[i];
    }
    return all;
}

// A memo's text is split at "\r\n" or at a lone "\n", while a lone "\r" stays in the line, and a
// trailing empty piece is dropped. For example, "a\r\nb\r\n" gives {"a", "b"} and "a\r\n\r\n"
// gives {"a", ""}. A memo's text_ is left untouched.
void Component::setText(const std::string& text) {
    if (kind_ == Kind::Memo) {
        std::vector<std::string> lines;
        std::string cur;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                lines.push_back(cur);
                cur.clear();
                ++i;
            } else if (text[i] == '\n') {
                lines.push_back(cur);
                cur.clear();
            } else {
                cur += text[i];
            }
        }
        if (!cur.empty()) lines.push_back(cur);
        setLines(std::move(lines));
        return;
    }
    if (text_ == text) return;
    text_ = text;
    notify(Property::Text);
}

void Component::clearLines() { setLines({}); }

// There is no equality check here, so every added line is reported.
void Component::addLine(const std::string& line) {
    lines_.push_back(line);
    notify(Property::Text);
}

void Component::setLines(std::vector<std::string> lines) {
    if (lines_ == lines) return;
    lines_ = std::move(lines);
    notify(Property::Text);
}

void Component::setColour(int colour) {
    if (colour_ == colour) return;
    colour_ = colour;
    notify(Property::Colour);
}

void Component::setFontColour(int colour) {
    if (fontColour_ == colour) return;
    fontColour_ = colour;
    notify(Property::Colour);
}

void Component::setVisible(bool on) {
    if (visible_ == on) return;
    visible_ = on;
    notify(Property::Visible);
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    notify(Property::Enabled);
}

void Component::setChecked(bool on) {
    if (checked_ == on) return;
    // The down button of an exclusive group that may not be all up stays down.
    if (!on && kind_ == Kind::SpeedButton && groupIndex_ != 0 && !allowAllUp_) return;
    checked_ = on;
    // The owner's group rule runs after checked_ is set and before the change is reported.
    if (on && owner_) owner_->applyGroupRule(*this);
    notify(Property::Checked);
}

void Component::setItems(std::vector<std::string> items) {
    // The setter returns early only when the list is the same and the selection still indexes it.
    // A selection past the new list's end becomes -1, and text_ keeps its value.
    if (items_ == items && itemIndex_ < static_cast<int>(items_.size())) return;
    items_ = std::move(items);
    if (itemIndex_ >= static_cast<int>(items_.size())) itemIndex_ = -1;
    notify(Property::Items);
}

void Component::addItem(const std::string& item) {
    items_.push_back(item);
    notify(Property::Items);
}

// An out-of-range index becomes -1, which leaves text_ as it was. Both properties are reported
// even when nothing changed.
void Component::setItemIndex(int index) {
    if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
    itemIndex_ = index;
    if (index >= 0) text_ = items_[static_cast<std::size_t>(index)];
    notify(Property::ItemIndex);
    notify(Property::Text);
}

void Component::setStyle(BoxStyle style) {
    if (style_ == style) return;
    style_ = style;
    notify(Property::Style);
}

// max(min, max) bounds the clamp when max is below min. For example, range 10..5 puts the progress
// at 10. The range is reported even when it is unchanged.
void Component::setRange(int min, int max) {
    min_ = min;
    max_ = max;
    progress_ = std::clamp(progress_, min_, std::max(min_, max_));
    notify(Property::Range);
}

void Component::setProgress(int value) {
    value = std::clamp(value, min_, std::max(min_, max_));
    if (progress_ == value) return;
    progress_ = value;
    notify(Property::Progress);
}

void Component::setBarColour(int colour) {
    if (barColour_ == colour) return;
    barColour_ = colour;
    notify(Property::BarColour);
}

// The back colour is reported as Property::BarColour, the same property as the bar colour.
void Component::setBackColour(int colour) {
    if (backColour_ == colour) return;
    backColour_ = colour;
    notify(Property::BarColour);
}

void Component::setTag(int tag) {
    if (tag_ == tag) return;
    tag_ = tag;
    notify(Property::Tag);
}

// These setters go through setGeometry, so they get its equality check and its single Geometry
// report.
void Component::setLeft(int v) { setGeometry({v, geo_.top, geo_.width, geo_.height}); }
void Component::setTop(int v) { setGeometry({geo_.left, v, geo_.width, geo_.height}); }
void Component::setWidth(int v) { setGeometry({geo_.left, geo_.top, v, geo_.height}); }

// The four fields are compared one by one because Geometry defines no equality operator.
void Component::setGeometry(Geometry g) {
    if (g.left == geo_.left && g.top == geo_.top && g.width == geo_.width && g.height == geo_.height) return;
    geo_ = g;
    notify(Property::Geometry);
}

void Component::setAllowAllUp(bool on) {
    if (allowAllUp_ == on) return;
    allowAllUp_ = on;
    notify(Property::GroupRule);
}

}  // namespace vm
