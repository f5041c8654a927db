// Small helper for declaring components with their parent and geometry.
#pragma once

#include "window/ComponentModel.h"

#include <functional>
#include <string>
#include <vector>

namespace vm {

// Keeps a stack of parent names over the model, starting with the root given here; each add places
// its component under whatever name is on top of that stack.
class WindowBuilder {
public:
    WindowBuilder(ComponentModel& model, std::string root) : model_(model) { parents_.push_back(std::move(root)); }

    // The component is created under the current parent and gets its geometry here; the reference
    // is returned so the caller can go on setting it up.
    Component& add(const std::string& name, Kind kind, Geometry g) {
        Component& c = model_.add(name, kind, parents_.back());
        c.setGeometry(g);
        return c;
    }
    // Components added inside body get `parent` as their parent.
    void within(const std::string& parent, const std::function<void()>& body) {
        // Nested within calls stack up, so the innermost parent applies until its body returns and
        // the outer one is restored by the pop.
        parents_.push_back(parent);
        body();
        parents_.pop_back();
    }
    Component& operator[](const std::string& name) { return model_[name]; }

private:
    ComponentModel& model_;
    std::vector<std::string> parents_;
};

void buildQpskPanel(WindowBuilder& b, int channel, int left);
void buildS2Panel(WindowBuilder& b, int channel, int left);
void buildControlArea(WindowBuilder& b);
void buildMenu(WindowBuilder& b);
void buildAboutBox(ComponentModel& model);

extern const std::vector<std::string> kFecItems;

}  // namespace vm
