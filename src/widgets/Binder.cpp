/*
 * Keeps Qt widgets and a component model in step in both directions. A model observer turns each
 * property change into apply(), which writes that property into the widget built for the
 * component's name. Widget signals and key presses turn into the model's user calls (click, text,
 * key, choose, up-down, close). Parts the view builds late are connected and shown in full through
 * onBuilt, and a deferred root is built when it first becomes visible. Memo text can be held and
 * written later in one flush. Writes into widgets block their signals, so a model update does not
 * echo back as a user action.
 */
#include "widgets/Binder.h"

#include "widgets/Colour.h"
#include "widgets/MemoText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>

#include <utility>

namespace vm::widgets {
namespace {

// Each connected widget and inner line edit carries its component's name under this property, and
// eventFilter reads it to route keys.
const char* kNameProperty = "componentName";

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Label captions may carry a carriage return as their line break.
QString displayText(const std::string& s) {
    // "\r\n" is replaced first, so a CRLF becomes one line break: "a\r\nb" gives "a\nb", not two
    // breaks.
    QString t = qs(s);
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return t;
}

}  // namespace

Binder::Binder(ComponentModel& model, View& view) : model_(model), view_(view) {
    // Only widgets already built are connected here; the rest are connected when onBuilt reports
    // them.
    for (Component* c : model_.all())
        if (QObject* w = view_.builtWidget(c->name())) connectUser(*c, w);
    // A part built late is connected and shown as it stands in the model.
    view_.onBuilt = [this](const std::vector<Component*>& built) {
        for (Component* c : built)
            if (QObject* w = view_.builtWidget(c->name())) connectUser(*c, w);
        // Every part in the batch is connected before any of them is shown from the model.
        for (Component* c : built) showAllOf(*c);
    };
    // A deferred root that turns visible and has no widget yet is built rather than applied; its
    // state then reaches it through onBuilt.
    observer_ = model_.addObserver([this](const Component& c, Property p) {
        if (p == Property::Visible && c.visible() && view_.isDeferredRoot(c.name()) && !view_.builtWidget(c.name()))
            view_.build(c.name());
        else
            apply(c, p);
    });
}

Binder::~Binder() {
    // The observer is removed first, so no model change reaches a binder being destroyed.
    model_.removeObserver(observer_);
    view_.onBuilt = nullptr;
    // The widgets may outlive the binder (and the model): their callbacks must not reach either.
    for (const auto& [name, w] : view_.widgets()) {
        // These callbacks capture this; clearing them stops the surviving widgets from calling
        // into a destroyed binder.
        if (auto* cb = dynamic_cast<ModelComboBox*>(w)) {
            cb->beforePopup = nullptr;
            cb->afterFocusOut = nullptr;
        } else if (auto* f = dynamic_cast<MainFrame*>(w)) {
            f->onClose = nullptr;
            f->onMoved = nullptr;
        } else if (auto* d = dynamic_cast<AboutDialog*>(w)) {
            d->onClose = nullptr;
        }
    }
}

void Binder::holdMemos(bool hold) {
    // Releasing the hold writes every held memo at once; taking it only starts queueing.
    holdingMemos_ = hold;
    if (!hold) flush();
}

void Binder::flush() {
    // The set is moved out first and holding is switched off for the loop, so applyText writes
    // each memo instead of queueing it again. Holding is then restored, so a flush while holding
    // still writes.
    const std::set<const Component*> held = std::move(heldMemos_);
    heldMemos_.clear();
    const bool holding = std::exchange(holdingMemos_, false);
    for (const Component* c : held) apply(*c, Property::Text);
    holdingMemos_ = holding;
}

void Binder::showAll() {
    for (Component* c : model_.all()) showAllOf(*c);
}

void Binder::showAllOf(const Component& c) {
    // Geometry, style and contents go before Enabled and Visible, so a widget becomes visible only
    // after it holds its text and colours.
    for (Property p : {Property::Geometry, Property::Style, Property::Range, Property::Items, Property::ItemIndex,
                       Property::Text, Property::Colour, Property::BarColour, Property::Progress, Property::Checked,
                       Property::Enabled, Property::Visible})
        apply(c, p);
}

void Binder::apply(const Component& c, Property p) {
    QObject* w = view_.builtWidget(c.name());
    // Components without a built widget are skipped; they get their full state when built.
    if (!w) return;
    auto* widget = qobject_cast<QWidget*>(w);
    switch (p) {
    case Property::Text: applyText(c, w); break;
    case Property::Colour: applyColour(c, w); break;
    case Property::Visible:
        // Menus take no visibility from the model, and windows other than AboutBox keep their own.
        if (auto* a = qobject_cast<QAction*>(w)) a->setVisible(c.visible());
        else if (c.kind() == Kind::Menu) break;
        else if (widget && (c.kind() != Kind::Window || c.name() == "AboutBox")) widget->setVisible(c.visible());
        break;
    case Property::Enabled:
        if (auto* a = qobject_cast<QAction*>(w)) a->setEnabled(c.enabled());
        else if (auto* frame = dynamic_cast<MainFrame*>(w)) {
            // The About dialog belongs to the main window; disabling the window itself would disable it too.
            frame->centralWidget()->setEnabled(c.enabled());
            frame->menuBar()->setEnabled(c.enabled());
        } else if (widget) widget->setEnabled(c.enabled());
        break;
    case Property::Checked: {
        if (auto* a = qobject_cast<QAction*>(w)) {
            // Blocking signals keeps the write from firing the action's own signals back into the
            // model.
            QSignalBlocker b(a);
            // An action becomes checkable only once it is first checked; one never checked stays a
            // plain action.
            if (c.checked()) a->setCheckable(true);
            a->setChecked(c.checked());
        } else if (auto* btn = qobject_cast<QAbstractButton*>(w)) {
            QSignalBlocker b(btn);
            // Only buttons that are checkable take the model's checked state.
            if (btn->isCheckable()) btn->setChecked(c.checked());
        }
        break;
    }
    case Property::Items: applyItems(c, w); break;
    case Property::ItemIndex:
        if (auto* cb = qobject_cast<QComboBox*>(w)) {
            QSignalBlocker b(cb);
            cb->setCurrentIndex(c.itemIndex());
            // In an editable box, the edit text follows the model's text instead of the selected
            // item's text.
            if (cb->isEditable()) cb->setEditText(qs(c.text()));
        }
        break;
    case Property::Style:
        if (auto* cb = dynamic_cast<ModelComboBox*>(w)) {
            QSignalBlocker b(cb);
            const bool wasEditable = cb->isEditable();
            // PickList boxes are not editable and every other style is; PlainField also gets the
            // plain look.
            cb->makeEditable(c.style() != BoxStyle::PickList);
            cb->setPlainField(c.style() == BoxStyle::PlainField);
            // The line edit is connected when the box has just become editable or its line edit
            // lacks the name property, so each line edit is connected once.
            if (cb->isEditable() && (!wasEditable || !cb->lineEdit()->property(kNameProperty).isValid()))
                connectLineEdit(c.name(), cb->lineEdit());
            applyItems(c, w);
            applyColour(c, w);
        }
        break;
    case Property::Range:
    case Property::Progress:
        if (auto* g = dynamic_cast<Gauge*>(w)) {
            // Range and Progress both set the range and the value together, so either change
            // brings both up to date.
            g->setRange(c.minValue(), c.maxValue());
            g->setValue(c.progress());
        }
        break;
    case Property::BarColour:
        if (auto* g = dynamic_cast<Gauge*>(w))
            g->setColours(toQColor(c.backColour(), QColor(0xCF, 0xD1, 0xC5)), toQColor(c.barColour(), QColor(0x8C, 0x8C, 0xFF)));
        break;
    case Property::Geometry:
        // Windows and menus keep their own geometry; the main window's position flows the other
        // way, through onMoved.
        if (widget && c.kind() != Kind::Window && c.kind() != Kind::Menu)
            widget->setGeometry(c.left(), c.top(), c.width(), c.height());
        break;
    case Property::Tag:
    // Tag and GroupRule have no widget side.
    case Property::GroupRule: break;
    }
}

void Binder::applyText(const Component& c, QObject* w) {
    const QString text = qs(c.text());
    if (auto* a = qobject_cast<QAction*>(w)) {
        if (!a->isSeparator()) a->setText(text);  // a separator's "-" caption is not shown
    } else if (auto* m = qobject_cast<QMenu*>(w)) m->setTitle(text);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(displayText(c.text()));
    else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Writing only on a difference keeps the cursor steady while typing, since each edit
        // returns here through the model with the same text.
        if (e->text() != text) {
            QSignalBlocker b(e);
            e->setText(text);
            e->setCursorPosition(0);  // show the beginning of a long text
        }
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        // Held memos are written on flush; the set means a memo changed several times is written
        // once.
        if (holdingMemos_) {
            heldMemos_.insert(&c);
            return;
        }
        QStringList lines;
        for (const std::string& l : c.lines()) lines << qs(l);
        setMemoLines(*m, lines);
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        QSignalBlocker b(cb);
        if (cb->isEditable()) {
            if (cb->currentText() != text) cb->setEditText(text);
        } else {
            // A text not in the list gives index -1, leaving no item selected.
            cb->setCurrentIndex(cb->findText(text));
        }
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
    else if (auto* win = qobject_cast<QWidget*>(w); win && c.kind() == Kind::Window) win->setWindowTitle(text);
}

void Binder::applyColour(const Component& c, QObject* w) {
    auto* widget = qobject_cast<QWidget*>(w);
    // Windows take no colour from the model.
    if (!widget || c.kind() == Kind::Window) return;
    const QColor bg = toQColor(c.colour(), QColor());
    const QColor fg = toQColor(c.fontColour(), QColor());
    // Fields start from the application palette, so a default colour restores the style's own.
    if (c.kind() == Kind::Edit || c.kind() == Kind::Memo || c.kind() == Kind::ComboBox) {
        // Fields start from the style's own colours, so a default colour puts them back.
        QPalette pal = QApplication::palette(widget);
        if (bg.isValid())
            for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window}) pal.setColor(role, bg);
        if (fg.isValid())
            for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
                pal.setColor(role, fg);
        widget->setPalette(pal);
        return;
    }
    // Other widgets build on their current palette, so a default colour leaves the previous colour
    // in place.
    QPalette pal = widget->palette();
    if (bg.isValid()) {
        pal.setColor(QPalette::Window, bg);
        pal.setColor(QPalette::Button, bg);
        // Only panels and labels paint their own background; other widgets use the colour through
        // their palette roles.
        widget->setAutoFillBackground(c.kind() == Kind::Panel || c.kind() == Kind::Label);
    }
    if (fg.isValid()) pal.setColor(QPalette::WindowText, fg);
    widget->setPalette(pal);
}

void Binder::applyItems(const Component& c, QObject* w) {
    auto* cb = qobject_cast<QComboBox*>(w);
    if (!cb) return;
    QSignalBlocker b(cb);
    QStringList items;
    for (const std::string& i : c.items()) items << qs(i);
    // The list is replaced only when the count or some item text differs; the index and edit text
    // are always re-applied.
    bool same = cb->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i) same = cb->itemText(i) == items[i];
    if (!same) {
        cb->clear();
        cb->addItems(items);
    }
    cb->setCurrentIndex(c.itemIndex());
    if (cb->isEditable()) cb->setEditText(qs(c.text()));
}

void Binder::connectUser(Component& c, QObject* w) {
    const std::string name = c.name();
    // The name property is set before any connection, so eventFilter can map this widget's keys to
    // the component.
    w->setProperty(kNameProperty, qs(name));
    if (auto* a = qobject_cast<QAction*>(w)) {
        connect(a, &QAction::triggered, this, [this, name] {
            model_.userClick(name);
            // After the model's handler has run, the action shows the model's checked state, not
            // the toggle it made by itself.
            apply(model_[name], Property::Checked);
        });
        return;
    }
    if (auto* ud = dynamic_cast<UpDownWidget*>(w)) {
        // Up sends true and down sends false to the model.
        connect(ud->up(), &QToolButton::clicked, this, [this, name] { model_.userUpDown(name, true); });
        connect(ud->down(), &QToolButton::clicked, this, [this, name] { model_.userUpDown(name, false); });
        return;
    }
    if (auto* cb = dynamic_cast<ModelComboBox*>(w)) {
        cb->beforePopup = [this, name] {
            // The model runs its drop-down handler first, which may refill the items; the result
            // is false only for a PlainField box.
            model_.userDropDown(name);
            return model_[name].style() != BoxStyle::PlainField;
        };
        // When focus leaves, the box takes back the model's index and text, so typed text the
        // model did not take is replaced.
        cb->afterFocusOut = [this, name] { apply(model_[name], Property::ItemIndex); };
        connect(cb, &QComboBox::activated, this, [this, cb, name](int index) {
            // An activation that the box's own matching caused is not reported as a user choice.
            if (!cb->matchingByItself()) model_.userChoose(name, index);
        });
        // The filter lets key presses on the box reach the model's key handler.
        cb->installEventFilter(this);
        if (cb->lineEdit()) {
            // A box that already has a line edit goes through makeEditable, and that line edit is
            // connected by name.
            cb->makeEditable(true);
            connectLineEdit(name, cb->lineEdit());
        }
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->installEventFilter(this);
        // textEdited fires only for user edits, not for setText, so writes from the model do not
        // loop back.
        connect(e, &QLineEdit::textEdited, this,
                [this, name](const QString& t) { model_.userSetText(name, t.toStdString()); });
        return;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        connect(b, &QAbstractButton::clicked, this, [this, name] {
            model_.userClick(name);
            apply(model_[name], Property::Checked);  // the model's state wins over the widget's own toggle
        });
        return;
    }
    if (auto* f = dynamic_cast<MainFrame*>(w)) {
        // Closing the main window is reported to the model, and its handlers decide what follows.
        f->onClose = [this, name] { model_.userClose(name); };
        // The window's position on screen is the model's, so boxes placed relative to it land right.
        f->onMoved = [this, name](int left, int top) {
            Component& form = model_[name];
            form.setGeometry({left, top, form.width(), form.height()});
        };
        return;
    }
    if (auto* d = dynamic_cast<AboutDialog*>(w)) {
        d->onClose = [this, name] {
            model_.userClose(name);
            // Without a Close handler in the model, the dialog hides itself through the model;
            // with one, the handler decides.
            if (!model_.hasHandler(name, Event::Close)) model_[name].setVisible(false);
        };
    }
}

// The inner line edit of an editable box: edits in place reach the model's text. Keys reach the box
// itself (Qt hands them on to the line edit by a direct call); a key sent to the line edit itself is
// taken there too, so either way it fires the handler once.
void Binder::connectLineEdit(const std::string& name, QLineEdit* edit) {
    // The name property lets eventFilter route this line edit's keys to the box's component.
    edit->setProperty(kNameProperty, qs(name));
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this, name](const QString& t) { model_.userSetText(name, t.toStdString()); });
}

bool Binder::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on widgets carrying a component name are turned into model keys; everything
    // else passes on.
    if (event->type() != QEvent::KeyPress) return false;
    const QVariant nameVar = watched->property(kNameProperty);
    if (!nameVar.isValid()) return false;
    const std::string name = nameVar.toString().toStdString();
    auto* key = static_cast<QKeyEvent*>(event);
    // Characters outside Latin-1 come out of toLatin1 as '?'.
    QByteArray text = key->text().toLatin1();
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) text = "\r";
    if (key->key() == Qt::Key_Backspace) text = "\b";
    // Keys that produce no text, such as arrows, reach the widget unchanged.
    if (text.isEmpty()) return false;
    // Each character is sent on its own, so a key event carrying two characters calls userKey
    // twice.
    for (char ch : text) model_.userKey(name, ch);
    // Enter applies the field through its handler only; the toolkit must not also act on it
    // (an editable combo box would pick a matching item).
    return text == "\r";
}

}  // namespace vm::widgets
