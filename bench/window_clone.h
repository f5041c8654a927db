// A copy of a built window made of plain Qt widgets: the same classes at the same places with the same
// texts, colours, fonts and states, built straight through the toolkit without the component model, the
// binder or the program's logic. Its start-up is what these widgets cost in Qt alone, the floor under
// the program's own start-up.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <vector>

namespace bench {

// One widget in a flat list. The parent is always recorded before its children, so parent is
// smaller than the widget's own index, which buildWindow relies on.
struct WidgetRecord {
    int parent = -1;  // index of the recorded parent; -1: the window's central widget
    QString className;
    QRect geometry;
    bool hidden = false, disabled = false, autoFill = false;
    // These flags are true only when the widget's palette or font was set on it directly;
    // inherited ones are not stored.
    bool hasPalette = false, hasFont = false;
    QPalette palette;
    QFont font;
    QString text;        // label, button, group box, line edit, plain text, combo box edit text
    QStringList items;   // combo box items
    int current = -1;    // combo box index
    bool checkable = false, checked = false, editable = false, readOnly = false;
    // 0 means no frame style is restored.
    int frameStyle = 0;
    QPixmap icon;
    QSize iconSize;
};

struct WindowRecord {
    QSize size;
    QString title;
    // An empty entry string stands for a separator.
    std::vector<std::pair<QString, QStringList>> menus;  // title, entries (empty: separator)
    std::vector<WidgetRecord> widgets;
};

// The field order here must match operator>> exactly, or every later field is read into the wrong
// member.
inline QDataStream& operator<<(QDataStream& s, const WidgetRecord& r) {
    return s << r.parent << r.className << r.geometry << r.hidden << r.disabled << r.autoFill << r.hasPalette
             << r.hasFont << r.palette << r.font << r.text << r.items << r.current << r.checkable << r.checked
             << r.editable << r.readOnly << r.frameStyle << r.icon << r.iconSize;
}

inline QDataStream& operator>>(QDataStream& s, WidgetRecord& r) {
    return s >> r.parent >> r.className >> r.geometry >> r.hidden >> r.disabled >> r.autoFill >> r.hasPalette >>
           r.hasFont >> r.palette >> r.font >> r.text >> r.items >> r.current >> r.checkable >> r.checked >>
           r.editable >> r.readOnly >> r.frameStyle >> r.icon >> r.iconSize;
}

// Composite widgets make their own inner widgets; those are not recorded.
inline bool isComposite(const QWidget* w) {
    // The widgets listed here create their own inner children. Recording those as well would make
    // buildWindow create them twice.
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QMenuBar*>(w);
}

// Depth-first, in child order. Non-widget objects and child windows such as dialogs are skipped.
inline void recordChildren(const QWidget* parent, int parentIndex, WindowRecord& out) {
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        WidgetRecord r;
        r.parent = parentIndex;
        r.className = w->metaObject()->className();
        r.geometry = w->geometry();
        r.hidden = w->isHidden();
        r.disabled = !w->isEnabled();
        r.autoFill = w->autoFillBackground();
        r.hasPalette = w->testAttribute(Qt::WA_SetPalette);
        r.hasFont = w->testAttribute(Qt::WA_SetFont);
        if (r.hasPalette) r.palette = w->palette();
        if (r.hasFont) r.font = w->font();
        // Labels and scroll areas are also QFrames, so they get a frame style too.
        if (auto* f = qobject_cast<const QFrame*>(w)) r.frameStyle = f->frameStyle();
        if (auto* l = qobject_cast<const QLabel*>(w)) r.text = l->text();
        if (auto* g = qobject_cast<const QGroupBox*>(w)) {
            r.text = g->title();
            r.checkable = g->isCheckable();
            r.checked = g->isChecked();
        }
        // Buttons and group boxes are distinct classes, so at most one of these blocks writes text
        // and checkable.
        if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
            r.text = b->text();
            r.checkable = b->isCheckable();
            r.checked = b->isChecked();
            // The icon is kept as a single pixmap at the button's current icon size; other sizes
            // and icon modes are lost.
            if (!b->icon().isNull()) {
                r.iconSize = b->iconSize();
                r.icon = b->icon().pixmap(b->iconSize());
            }
        }
        if (auto* e = qobject_cast<const QLineEdit*>(w)) {
            r.text = e->text();
            r.readOnly = e->isReadOnly();
        }
        if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) {
            r.text = m->toPlainText();
            r.readOnly = m->isReadOnly();
        }
        if (auto* c = qobject_cast<const QComboBox*>(w)) {
            for (int i = 0; i < c->count(); ++i) r.items << c->itemText(i);
            r.current = c->currentIndex();
            r.editable = c->isEditable();
            // currentText is needed for editable combo boxes, whose edit text can differ from
            // every item.
            r.text = c->currentText();
        }
        out.widgets.push_back(r);
        // The index just pushed becomes the parent index of this widget's children.
        if (!isComposite(w)) recordChildren(w, int(out.widgets.size()) - 1, out);
    }
}

inline WindowRecord recordWindow(const QMainWindow* window) {
    WindowRecord out;
    out.size = window->size();
    out.title = window->windowTitle();
    for (QAction* a : window->menuBar()->actions()) {
        QStringList entries;
        if (QMenu* m = a->menu())
            for (QAction* e : m->actions()) entries << (e->isSeparator() ? QString() : e->text());
        out.menus.push_back({a->text(), entries});
    }
    // Only the central widget's descendants are recorded, with parent -1. The menu bar is captured
    // separately above.
    recordChildren(window->centralWidget(), -1, out);
    return out;
}

inline bool saveWindow(const WindowRecord& r, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QDataStream s(&f);
    // Layout: size, title, menu count, menus, widget count, widgets. The counts are qsizetype, so
    // loadWindow must read the same type.
    s << r.size << r.title << qsizetype(r.menus.size());
    for (const auto& [title, entries] : r.menus) s << title << entries;
    s << qsizetype(r.widgets.size());
    for (const WidgetRecord& w : r.widgets) s << w;
    return s.status() == QDataStream::Ok;
}

// Results are appended to r without clearing it. On a truncated or corrupt file the loops stop
// early and false is returned, but the records read so far stay in r.
inline bool loadWindow(WindowRecord& r, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QDataStream s(&f);
    qsizetype menus = 0, widgets = 0;
    s >> r.size >> r.title >> menus;
    for (qsizetype i = 0; i < menus && s.status() == QDataStream::Ok; ++i) {
        QString title;
        QStringList entries;
        s >> title >> entries;
        r.menus.push_back({title, entries});
    }
    s >> widgets;
    for (qsizetype i = 0; i < widgets && s.status() == QDataStream::Ok; ++i) {
        WidgetRecord w;
        s >> w;
        r.widgets.push_back(w);
    }
    return s.status() == QDataStream::Ok;
}

inline QWidget* makeWidget(const WidgetRecord& r, QWidget* parent) {
    const QString& c = r.className;
    // Widgets are matched by substring of the class name, so a subclass whose name contains a type
    // keyword becomes that Qt class. A name matching no keyword becomes a plain QWidget.
    if (c.contains("Label")) {
        auto* l = new QLabel(r.text, parent);
        // Plain text keeps the recorded text from being rendered as rich text.
        l->setTextFormat(Qt::PlainText);
        return l;
    }
    if (c.contains("LineEdit")) {
        auto* e = new QLineEdit(r.text, parent);
        e->setReadOnly(r.readOnly);
        return e;
    }
    if (c.contains("ComboBox")) {
        auto* b = new QComboBox(parent);
        b->setEditable(r.editable);
        b->addItems(r.items);
        b->setCurrentIndex(r.current);
        // setCurrentIndex replaces the edit text with the item's text, so the recorded edit text
        // is set afterwards.
        if (r.editable) b->setEditText(r.text);
        return b;
    }
    if (c.contains("PlainTextEdit")) {
        auto* m = new QPlainTextEdit(r.text, parent);
        m->setReadOnly(r.readOnly);
        return m;
    }
    if (c.contains("GroupBox")) {
        auto* g = new QGroupBox(r.text, parent);
        g->setCheckable(r.checkable);
        // setChecked has an effect only once the widget is checkable, so the order of these two
        // calls matters; the same holds for buttons below.
        g->setChecked(r.checked);
        return g;
    }
    QAbstractButton* b = nullptr;
    if (c.contains("CheckBox")) b = new QCheckBox(parent);
    else if (c.contains("RadioButton")) b = new QRadioButton(parent);
    else if (c.contains("PushButton")) b = new QPushButton(parent);
    else if (c.contains("ToolButton")) b = new QToolButton(parent);
    if (b) {
        b->setText(r.text);
        b->setCheckable(r.checkable);
        b->setChecked(r.checked);
        if (!r.icon.isNull()) {
            b->setIcon(QIcon(r.icon));
            b->setIconSize(r.iconSize);
        }
        return b;
    }
    if (c.contains("Frame")) return new QFrame(parent);
    return new QWidget(parent);
}

// Builds the copy; the caller shows it.
inline QMainWindow* buildWindow(const WindowRecord& r) {
    // The caller owns the returned window. Every created widget is parented inside it.
    auto* window = new QMainWindow;
    window->setWindowTitle(r.title);
    for (const auto& [title, entries] : r.menus) {
        QMenu* m = window->menuBar()->addMenu(title);
        for (const QString& e : entries) e.isEmpty() ? m->addSeparator() : m->addAction(e);
    }
    auto* central = new QWidget(window);
    window->setCentralWidget(central);
    std::vector<QWidget*> made;
    made.reserve(r.widgets.size());
    for (const WidgetRecord& w : r.widgets) {
        // made[w.parent] is already filled because parents precede children in the record.
        QWidget* parent = w.parent < 0 ? central : made[std::size_t(w.parent)];
        QWidget* x = makeWidget(w, parent);
        x->setGeometry(w.geometry);
        // A style of 0 keeps the new widget's default frame.
        if (auto* f = qobject_cast<QFrame*>(x); f && w.frameStyle) f->setFrameStyle(w.frameStyle);
        if (w.hasPalette) x->setPalette(w.palette);
        if (w.hasFont) x->setFont(w.font);
        x->setAutoFillBackground(w.autoFill);
        // Enabled and shown are the defaults, so only their opposites are applied.
        if (w.disabled) x->setEnabled(false);
        if (w.hidden) x->hide();
        made.push_back(x);
    }
    window->resize(r.size);
    return window;
}

}  // namespace bench
