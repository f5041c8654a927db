/*
 * Compares each model component with the widget or action that shows it and lists every property
 * that differs. disagreements picks the checks by widget type and gathers them in a Collector.
 * Each line reads "name property model shows shown". shownBackground reads the colour a widget
 * actually paints from its polished palette, so the colour check sees what the style applied.
 */
#include "widgets/WidgetCheck.h"

#include "widgets/Colour.h"
#include "widgets/ModelWidgets.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace vm::widgets {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Backslashes are doubled first, so those added for quotes and line ends are not doubled again.
// A"b plus a newline becomes "A\"b\n", keeping each report on one line.
std::string quoted(const QString& s) {
    QString t = s;
    t.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', "\\r").replace('\n', "\\n");
    return "\"" + t.toStdString() + "\"";
}

struct Collector {
    const Component& c;
    std::vector<std::string> out;
    // Each of the three adds a line only when the two values differ.
    void text(const QString& model, const QString& shown) {
        if (model != shown) out.push_back(c.name() + " text " + quoted(model) + " shows " + quoted(shown));
    }
    void flag(const char* what, bool model, bool shown) {
        if (model != shown)
            out.push_back(c.name() + " " + what + " " + (model ? "true" : "false") + " shows " + (shown ? "true" : "false"));
    }
    void number(const char* what, int model, int shown) {
        if (model != shown)
            out.push_back(c.name() + " " + what + " " + std::to_string(model) + " shows " + std::to_string(shown));
    }
};

// Only these kinds have their background colour compared; any other kind yields no colour.
bool paintsOwnBackground(Kind k) {
    return k == Kind::Edit || k == Kind::Memo || k == Kind::ComboBox || k == Kind::Panel || k == Kind::Label;
}

// Items are compared as one '|'-joined list. An editable box checks text and index. A pick list
// checks its text only when that text is one of its items, since it cannot show any other.
void checkCombo(Collector& col, QComboBox* cb) {
    const Component& c = col.c;
    QStringList items;
    for (const std::string& i : c.items()) items << qs(i);
    QStringList shownItems;
    for (int i = 0; i < cb->count(); ++i) shownItems << cb->itemText(i);
    if (items != shownItems)
        col.out.push_back(c.name() + " items " + quoted(items.join('|')) + " show " + quoted(shownItems.join('|')));
    if (cb->isEditable()) {
        col.text(qs(c.text()), cb->currentText());
        col.number("itemIndex", c.itemIndex(), cb->currentIndex());
    } else if (items.contains(qs(c.text()))) {
        col.text(qs(c.text()), cb->currentText());  // a pick list shows its text as the chosen item
    }
}

}  // namespace

// CRLF is replaced before lone CR; in the other order CRLF would turn into two line breaks.
QString shownCaption(const std::string& text) {
    QString t = qs(text);
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return t;
}

// Polishing first lets the style set the palette before it is read. An editable combo box reads
// its line edit's Base. A pick list reads Button, and edits and memos read Base. Panels and labels
// count only when they fill their background; otherwise the colour is invalid.
QColor shownBackground(const Component& c, QObject* widget) {
    auto* w = qobject_cast<QWidget*>(widget);
    if (!w || !paintsOwnBackground(c.kind())) return {};
    w->ensurePolished();
    if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->lineEdit()) {
        cb->lineEdit()->ensurePolished();
        return cb->lineEdit()->palette().color(QPalette::Base);
    }
    if (c.kind() == Kind::Edit || c.kind() == Kind::Memo || c.kind() == Kind::ComboBox)
        return w->palette().color(c.kind() == Kind::ComboBox ? QPalette::Button : QPalette::Base);
    if (!w->autoFillBackground()) return {};
    return w->palette().color(w->backgroundRole());
}

std::vector<std::string> disagreements(const Component& c, QObject* widget) {
    Collector col{c, {}};
    // Menu actions: separators are skipped, and checked is compared only on checkable actions.
    if (auto* a = qobject_cast<QAction*>(widget)) {
        if (a->isSeparator()) return {};
        col.text(qs(c.text()), a->text());
        col.flag("visible", c.visible(), a->isVisible());
        col.flag("enabled", c.enabled(), a->isEnabled());
        if (a->isCheckable()) col.flag("checked", c.checked(), a->isChecked());
        return col.out;
    }
    auto* w = qobject_cast<QWidget*>(widget);
    if (!w || c.kind() == Kind::Menu) {
        if (auto* m = qobject_cast<QMenu*>(widget)) col.text(qs(c.text()), m->title());
        return col.out;
    }
    // Windows: only the two named ones compare a title, and only the About box its visibility.
    if (c.kind() == Kind::Window) {
        if (c.name() == "FormQ" || c.name() == "AboutBox") col.text(qs(c.text()), w->windowTitle());
        if (c.name() == "AboutBox") col.flag("visible", c.visible(), !w->isHidden());
        return col.out;
    }
    // isHidden and WA_ForceDisabled reflect the widget's own setting, not one inherited from a
    // hidden or disabled parent, so they match the component's own flag.
    col.flag("visible", c.visible(), !w->isHidden());
    col.flag("enabled", c.enabled(), !w->testAttribute(Qt::WA_ForceDisabled));

    if (auto* l = qobject_cast<QLabel*>(w); l && c.kind() == Kind::Label) col.text(shownCaption(c.text()), l->text());
    else if (auto* e = qobject_cast<QLineEdit*>(w)) col.text(qs(c.text()), e->text());
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        QStringList lines;
        for (const std::string& line : c.lines()) lines << qs(line);
        col.text(lines.join('\n'), m->toPlainText());
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) checkCombo(col, cb);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) col.text(qs(c.text()), g->title());
    else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !dynamic_cast<UpDownWidget*>(w)) {
        col.text(qs(c.text()), b->text());
        if (b->isCheckable()) col.flag("checked", c.checked(), b->isChecked());
    } else if (auto* g = dynamic_cast<Gauge*>(w)) {
        col.number("progress", c.progress(), g->value());
        // A model with no bar colour is compared against this fallback colour.
        const QColor bar = toQColor(c.barColour(), QColor(0x8C, 0x8C, 0xFF));
        if (g->barColour() != bar)
            col.out.push_back(c.name() + " barColour " + bar.name().toStdString() + " shows " +
                              g->barColour().name().toStdString());
    }

    // Only a colour the model sets on a kind that paints its own background is checked. RGB is
    // compared without alpha; a widget with no colour reports "none".
    if (c.colour() != kDefaultColour && paintsOwnBackground(c.kind())) {
        const QColor model = toQColor(c.colour(), QColor());
        const QColor shown = shownBackground(c, w);
        if (!shown.isValid() || shown.rgb() != model.rgb())
            col.out.push_back(c.name() + " colour " + model.name().toStdString() + " shows " +
                              (shown.isValid() ? shown.name().toStdString() : std::string("none")));
    }
    return col.out;
}

}  // namespace vm::widgets
