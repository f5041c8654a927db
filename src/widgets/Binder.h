// Keeps the widgets and the model in step: model changes show in widgets, user actions reach the handlers.
#pragma once

#include "widgets/View.h"
#include "window/ComponentModel.h"

#include <QLineEdit>
#include <QObject>

#include <set>

namespace vm::widgets {

class Binder : public QObject {
public:
    Binder(ComponentModel& model, View& view);
    ~Binder() override;

    // While held, memo texts are not laid out on each change but once, when the hold ends: nothing is
    // painted meanwhile, and a read clears the memos only to fill them again moments later.
    void holdMemos(bool hold);
    // Brings every held memo up to date now (for whoever reads the widgets).
    void flush();

    // Shows every property of every component (used once after the view is built).
    void showAll();
    void showAllOf(const Component& c);
    void apply(const Component& c, Property p);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectUser(Component& c, QObject* w);
    void connectLineEdit(const std::string& name, QLineEdit* edit);
    void applyText(const Component& c, QObject* w);
    void applyColour(const Component& c, QObject* w);
    void applyItems(const Component& c, QObject* w);

    ComponentModel& model_;
    View& view_;
    int observer_ = 0;
    bool holdingMemos_ = false;
    std::set<const Component*> heldMemos_;
};

}  // namespace vm::widgets
