// The Qt Widgets window: one widget per model component, objectName = component name.
#pragma once

#include "widgets/ModelWidgets.h"
#include "window/ComponentModel.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vm::widgets {

class View {
public:
    // Builds every component's widget except the parts under `deferredRoots` (hidden panels, dialogs):
    // each of those is built with all its components the first time it is shown or looked up.
    explicit View(ComponentModel& model, std::set<std::string> deferredRoots = {});
    ~View();

    MainFrame* mainWindow() const { return main_.get(); }
    // The widget (or menu action) of a component, built now if its part was deferred; nullptr for
    // unknown names.
    QObject* widget(const std::string& name);
    // The widget if it has been built; never builds.
    QObject* builtWidget(const std::string& name) const;
    const std::map<std::string, QObject*>& widgets() const { return widgets_; }

    bool isDeferredRoot(const std::string& name) const { return deferredRoots_.count(name) != 0; }
    // Builds the part of a deferred root (nothing if built already or not a root); `onBuilt` then
    // receives its components in model order.
    void build(const std::string& root);
    // Builds the deferred parts whose root the model shows.
    void buildShown();
    std::function<void(const std::vector<Component*>&)> onBuilt;

private:
    QObject* create(Component& c);
    QWidget* parentWidget(const Component& c) const;
    // Puts a part built late where it would have been built in model order: stacking and focus chain.
    void placeInOrder(const Component& root);

    ComponentModel& model_;
    std::set<std::string> deferredRoots_;
    std::map<std::string, std::string> deferredPart_;  // component -> its deferred root, while unbuilt
    // The two top-level windows; every other widget is a child of one of them (the About dialog of the main
    // window) and goes with it.
    std::unique_ptr<MainFrame> main_;
    std::unique_ptr<QWidget> formR_;
    AboutDialog* about_ = nullptr;
    QWidget* client_ = nullptr;
    std::map<std::string, QObject*> widgets_;
};

}  // namespace vm::widgets
