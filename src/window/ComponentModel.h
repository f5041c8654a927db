// The windows as a model of named components: lookup by name, change observers, and user actions that reach handlers.
#pragma once

#include "window/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vm {

enum class Event {
    Click,     // button, check box, radio button, speed button, menu item, up-down step
    KeyPress,  // one typed character, before it goes into the field
    Select,    // an item chosen from a combo box's list
    DropDown,  // a combo box's list is about to open
    Close,     // a window's close button
};

class ComponentModel : public ComponentOwner {
public:
    using Observer = std::function<void(const Component&, Property)>;
    using Handler = std::function<void(char key)>;

    ComponentModel();
    ComponentModel(const ComponentModel&) = delete;
    ComponentModel& operator=(const ComponentModel&) = delete;

    Component& add(const std::string& name, Kind kind, const std::string& parent);
    // Unknown names throw std::out_of_range: a misspelt component is a programming error.
    Component& operator[](const std::string& name);
    const Component& operator[](const std::string& name) const;
    Component* find(const std::string& name);
    bool contains(const std::string& name) const { return byName_.count(name) != 0; }
    const std::vector<Component*>& all() const { return order_; }

    // Notified after every property change.
    int addObserver(Observer o);
    void removeObserver(int id);

    // The logic's handlers, one per component and event.
    void on(const std::string& name, Event e, Handler h);
    void on(const std::string& name, Event e, std::function<void()> h);
    bool hasHandler(const std::string& name, Event e) const;
    // Runs the handler, if any (no state change of its own).
    void fire(const std::string& name, Event e, char key = 0);

    // What a user does, as the toolkit would turn it into state and events. Each returns false
    // when the component cannot take the action (hidden, disabled, or in a disabled window).
    bool userClick(const std::string& name);
    bool userKey(const std::string& name, char key);       // handler only; the field inserts the character itself
    bool userType(const std::string& name, char key);      // handler, then the character into the text (not Enter)
    bool userChoose(const std::string& name, int index);   // picks an item: index and text, then Select
    bool userDropDown(const std::string& name);
    bool userUpDown(const std::string& name, bool up);     // one step, no wrap, then Click
    void userSetText(const std::string& name, const std::string& text);  // text edited in place, no event
    void userClose(const std::string& window);

    // True when the component and every parent up to its window are visible and enabled.
    bool isActionable(const std::string& name) const;

    // Called by Component setters.
    void changed(const Component& c, Property p) override;
    void applyGroupRule(Component& button) override;

private:
    std::map<std::string, std::unique_ptr<Component>> byName_;
    std::vector<Component*> order_;
    std::map<std::pair<std::string, Event>, Handler> handlers_;
    std::map<int, Observer> observers_;
    int nextObserver_ = 1;
};

}  // namespace vm
