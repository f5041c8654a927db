/*
 * Owns every component in a name-keyed map and keeps raw pointers to them in insertion order, and
 * passes each property change a component reports on to the registered observers. Handlers are
 * stored per name and event pair. Each user action except userSetText and userClose first checks
 * that the component and its chain of parents are visible and enabled. It then makes the state
 * change the toolkit would make through the component setters, and only after that fires the
 * handler. The group rule clears the checked state of matching siblings when a speed button or
 * radio button is checked.
 */
#include "window/ComponentModel.h"

#include <stdexcept>

namespace vm {

ComponentModel::ComponentModel() = default;

// A second add with an existing name throws before anything is created. The component gets this
// model as its owner, so its setters report back here. The reference taken before the move stays
// valid because the map holds the same heap object.
Component& ComponentModel::add(const std::string& name, Kind kind, const std::string& parent) {
    if (byName_.count(name)) throw std::logic_error("duplicate component " + name);
    auto c = std::make_unique<Component>(this, name, kind, parent);
    Component& ref = *c;
    order_.push_back(c.get());
    byName_.emplace(name, std::move(c));
    return ref;
}

Component& ComponentModel::operator[](const std::string& name) {
    auto it = byName_.find(name);
    if (it == byName_.end()) throw std::out_of_range("no component named " + name);
    return *it->second;
}

const Component& ComponentModel::operator[](const std::string& name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) throw std::out_of_range("no component named " + name);
    return *it->second;
}

// Returns nullptr for unknown names, for callers that test presence instead of relying on
// operator[] throwing.
Component* ComponentModel::find(const std::string& name) {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

// Ids start at 1 and only grow, so a removed id is never handed out again.
int ComponentModel::addObserver(Observer o) {
    observers_[nextObserver_] = std::move(o);
    return nextObserver_++;
}

// Erasing an unknown or already removed id does nothing.
void ComponentModel::removeObserver(int id) { observers_.erase(id); }

void ComponentModel::changed(const Component& c, Property p) {
    // std::map iterates in ascending id order, which is registration order.
    for (auto& [id, o] : observers_) o(c, p);
}

// Group index 0 means ungrouped, so such a speed button touches no sibling. Radio buttons are
// grouped by parent alone, with no group index involved. Example: checking SpeedButton14 in group
// 3 clears SpeedButton13, 15 or 16 if any is checked.
void ComponentModel::applyGroupRule(Component& button) {
    if (button.kind() == Kind::SpeedButton && button.groupIndex() != 0) {
        for (Component* other : order_)
            if (other != &button && other->kind() == Kind::SpeedButton && other->groupIndex() == button.groupIndex() &&
                other->parent() == button.parent() && other->checked_) {
                // The sibling's flag is written directly rather than through setChecked, and
                // notify then reports the change.
                other->checked_ = false;
                other->notify(Property::Checked);
            }
    } else if (button.kind() == Kind::RadioButton) {
        for (Component* other : order_)
            if (other != &button && other->kind() == Kind::RadioButton && other->parent() == button.parent() &&
                other->checked_) {
                other->checked_ = false;
                other->notify(Property::Checked);
            }
    }
}

void ComponentModel::on(const std::string& name, Event e, Handler h) {
    (void)(*this)[name];  // fails loudly for unknown names
    handlers_[{name, e}] = std::move(h);
}

void ComponentModel::on(const std::string& name, Event e, std::function<void()> h) {
    // Wraps the callback in a Handler that ignores the key.
    on(name, e, Handler([h = std::move(h)](char) { h(); }));
}

bool ComponentModel::hasHandler(const std::string& name, Event e) const { return handlers_.count({name, e}) != 0; }

// Does nothing when no handler is registered.
void ComponentModel::fire(const std::string& name, Event e, char key) {
    auto it = handlers_.find({name, e});
    if (it == handlers_.end()) return;
    Handler h = it->second;  // a copy: the handler may re-register
    h(key);
}

bool ComponentModel::isActionable(const std::string& name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return false;
    // An empty parent name ends the walk as actionable, and so does a parent name that is not in
    // the model. Unknown component names are refused before the walk.
    for (const Component* c = it->second.get(); c;) {
        if (!c->visible() || !c->enabled()) return false;
        if (c->parent().empty()) break;
        auto p = byName_.find(c->parent());
        c = p == byName_.end() ? nullptr : p->second.get();
    }
    return true;
}

bool ComponentModel::userClick(const std::string& name) {
    if (!isActionable(name)) return false;
    Component& c = (*this)[name];
    // The state changes before Click fires, so the handler sees the new checked state.
    switch (c.kind()) {
    case Kind::CheckBox: c.setChecked(!c.checked()); break;
    case Kind::RadioButton:
        if (c.checked()) return true;  // clicking the selected button changes nothing
        c.setChecked(true);
        break;
    case Kind::SpeedButton:
        if (c.groupIndex() == 0) break;  // a plain push button
        // A down grouped button goes up only with allowAllUp and otherwise stays down. Click fires
        // in both cases.
        if (!c.checked()) c.setChecked(true);
        else if (c.allowAllUp()) c.setChecked(false);
        break;
    default: break;
    }
    fire(name, Event::Click);
    return true;
}

bool ComponentModel::userKey(const std::string& name, char key) {
    if (!isActionable(name)) return false;
    fire(name, Event::KeyPress, key);
    return true;
}

bool ComponentModel::userType(const std::string& name, char key) {
    // The KeyPress handler runs first, and the text is read afterwards, so edits the handler makes
    // are kept.
    if (!userKey(name, key)) return false;
    Component& c = (*this)[name];
    if (key == '\r' || key == '\n') return true;
    if (c.kind() == Kind::ComboBox && c.style() == BoxStyle::PickList) return true;
    std::string t = c.text();
    // Backspace on empty text leaves it empty. Any other key is appended, e.g. "12" with '3'
    // becomes "123".
    if (key == '\b') {
        if (!t.empty()) t.pop_back();
    } else {
        t += key;
    }
    c.setText(t);
    return true;
}

bool ComponentModel::userChoose(const std::string& name, int index) {
    if (!isActionable(name)) return false;
    Component& c = (*this)[name];
    // Any index on an empty list is refused too, and no Select fires.
    if (index < 0 || index >= static_cast<int>(c.items().size())) return false;
    c.setItemIndex(index);
    fire(name, Event::Select);
    return true;
}

bool ComponentModel::userDropDown(const std::string& name) {
    if (!isActionable(name)) return false;
    fire(name, Event::DropDown);
    return true;
}

bool ComponentModel::userUpDown(const std::string& name, bool up) {
    if (!isActionable(name)) return false;
    Component& c = (*this)[name];
    c.setPosition(c.position() + (up ? 1 : -1));  // limited to the range: no wrap
    // Click fires after the step whatever position results.
    fire(name, Event::Click);
    return true;
}

// Unlike the other user actions, there is no actionable check here. An unknown name throws.
void ComponentModel::userSetText(const std::string& name, const std::string& text) { (*this)[name].setText(text); }

// Fires Close with no actionable check and no state change.
void ComponentModel::userClose(const std::string& window) { fire(window, Event::Close); }

}  // namespace vm
