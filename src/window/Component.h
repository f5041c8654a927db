// One named component of a window: the properties the logic reads and writes, with change notification.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vm {

class Component;
class ComponentModel;

enum class Kind {
    Window, Panel, GroupBox, Label, Edit, Memo, ComboBox, Gauge,
    CheckBox, RadioButton, SpeedButton, Button, UpDown, Menu, MenuItem, Image,
};

// How a combo box shows itself: a text field without a list, a text field with a
// drop-down list, or a drop-down list whose text cannot be typed.
enum class BoxStyle { PlainField, EditableList, PickList };

enum class Property {
    Text, Colour, Visible, Enabled, Checked, Items, ItemIndex, Style,
    Progress, Range, BarColour, Tag, Geometry, GroupRule,
};

// Toolkit colour value: blue in the high byte, red in the low byte.
constexpr int rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr int kDefaultColour = -1;  // the toolkit's own colour (button face, window)

struct Geometry {
    int left = 0, top = 0, width = 0, height = 0;
};

// What a component tells the model that holds it: each change, and a button of a group going down.
class ComponentOwner {
public:
    virtual void changed(const Component& c, Property p) = 0;
    virtual void applyGroupRule(Component& button) = 0;

protected:
    ~ComponentOwner() = default;
};

class Component {
public:
    Component(ComponentOwner* owner, std::string name, Kind kind, std::string parent);

    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }
    const std::string& parent() const { return parent_; }

    // Caption or text. For a memo, its lines joined by "\r\n".
    std::string text() const;
    void setText(const std::string& text);

    // Memo lines.
    const std::vector<std::string>& lines() const { return lines_; }
    void clearLines();
    void addLine(const std::string& line);
    void setLines(std::vector<std::string> lines);

    int colour() const { return colour_; }
    void setColour(int colour);
    int fontColour() const { return fontColour_; }
    void setFontColour(int colour);

    bool visible() const { return visible_; }
    void setVisible(bool on);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);

    // Checked (check box, radio button, menu item) or down (speed button).
    bool checked() const { return checked_; }
    void setChecked(bool on);
    bool down() const { return checked_; }
    void setDown(bool on) { setChecked(on); }

    const std::vector<std::string>& items() const { return items_; }
    void setItems(std::vector<std::string> items);
    void clearItems() { setItems({}); }
    void addItem(const std::string& item);
    int itemIndex() const { return itemIndex_; }
    // Selecting an item also shows its text, as a combo box does; -1 selects none.
    void setItemIndex(int index);

    BoxStyle style() const { return style_; }
    void setStyle(BoxStyle style);

    // Gauge and up-down: range and position.
    int minValue() const { return min_; }
    int maxValue() const { return max_; }
    void setRange(int min, int max);
    int progress() const { return progress_; }
    void setProgress(int value);  // limited to the range
    int position() const { return progress_; }
    void setPosition(int value) { setProgress(value); }
    int barColour() const { return barColour_; }
    void setBarColour(int colour);
    int backColour() const { return backColour_; }
    void setBackColour(int colour);

    int tag() const { return tag_; }
    void setTag(int tag);

    const Geometry& geometry() const { return geo_; }
    int left() const { return geo_.left; }
    int top() const { return geo_.top; }
    int width() const { return geo_.width; }
    int height() const { return geo_.height; }
    void setLeft(int v);
    void setTop(int v);
    void setWidth(int v);
    void setGeometry(Geometry g);

    // Speed buttons: buttons with the same non-zero group index under the same parent are
    // exclusive; allowAllUp lets the down one be released.
    int groupIndex() const { return groupIndex_; }
    bool allowAllUp() const { return allowAllUp_; }
    void setAllowAllUp(bool on);
    void setGroupIndex(int group) { groupIndex_ = group; }

    // Static presentation hints for the view.
    bool wordWrap = false;
    bool scrollBar = false;
    bool bold = false;
    bool isDefault = false;   // default button of its window
    bool separator = false;   // menu separator
    bool horizontal = false;  // up-down orientation

private:
    friend class ComponentModel;
    void notify(Property p);

    ComponentOwner* owner_;
    std::string name_;
    Kind kind_;
    std::string parent_;
    std::string text_;
    std::vector<std::string> lines_;
    int colour_ = kDefaultColour;
    int fontColour_ = kDefaultColour;
    bool visible_ = true;
    bool enabled_ = true;
    bool checked_ = false;
    std::vector<std::string> items_;
    int itemIndex_ = -1;
    BoxStyle style_ = BoxStyle::PlainField;
    int min_ = 0, max_ = 100, progress_ = 0;
    int barColour_ = kDefaultColour;
    int backColour_ = kDefaultColour;
    int tag_ = 0;
    Geometry geo_;
    int groupIndex_ = 0;
    bool allowAllUp_ = false;
};

}  // namespace vm
