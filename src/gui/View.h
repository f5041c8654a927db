// The Qt Widgets window: one widget per model component, objectName = component name.
#pragma once

#include "gui/ModelWidgets.h"
#include "model/ComponentModel.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <string>

namespace vm::gui {

class View {
public:
    explicit View(ComponentModel& model);
    ~View();

    MainFrame* mainWindow() const { return main_; }
    AboutDialog* aboutDialog() const { return about_; }
    // The widget (or menu action) of a component; nullptr for unknown names.
    QObject* widget(const std::string& name) const;
    const std::map<std::string, QObject*>& widgets() const { return widgets_; }

private:
    QObject* create(Component& c);
    QWidget* parentWidget(const Component& c) const;

    ComponentModel& model_;
    MainFrame* main_ = nullptr;
    AboutDialog* about_ = nullptr;
    QWidget* formR_ = nullptr;
    QWidget* client_ = nullptr;
    std::map<std::string, QObject*> widgets_;
};

}  // namespace vm::gui
