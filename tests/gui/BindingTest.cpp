// Every model component has exactly one widget of its kind, and changes flow both ways.
#include "StartedProgram.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vm::widgets {
namespace {

// Maps each model kind to the Qt class its widget must be: Label and Image both show as a QLabel,
// Gauge and UpDown are checked with dynamic_cast against the project's own widget types, and Menu
// accepts any QWidget.
bool widgetFits(Kind k, QObject* w) {
    switch (k) {
    case Kind::Window: return qobject_cast<QWidget*>(w) != nullptr;
    case Kind::Panel: return qobject_cast<QFrame*>(w) != nullptr;
    case Kind::GroupBox: return qobject_cast<QGroupBox*>(w) != nullptr;
    case Kind::Label:
    case Kind::Image: return qobject_cast<QLabel*>(w) != nullptr;
    case Kind::Edit: return qobject_cast<QLineEdit*>(w) != nullptr;
    case Kind::Memo: return qobject_cast<QPlainTextEdit*>(w) != nullptr;
    case Kind::ComboBox: return qobject_cast<QComboBox*>(w) != nullptr;
    case Kind::Gauge: return dynamic_cast<Gauge*>(w) != nullptr;
    case Kind::CheckBox: return qobject_cast<QCheckBox*>(w) != nullptr;
    case Kind::RadioButton: return qobject_cast<QRadioButton*>(w) != nullptr;
    case Kind::SpeedButton: return qobject_cast<QToolButton*>(w) != nullptr;
    case Kind::Button: return qobject_cast<QPushButton*>(w) != nullptr;
    case Kind::UpDown: return dynamic_cast<UpDownWidget*>(w) != nullptr;
    case Kind::Menu: return qobject_cast<QMenu*>(w) != nullptr || qobject_cast<QWidget*>(w) != nullptr;
    case Kind::MenuItem: return qobject_cast<QAction*>(w) != nullptr;
    }
    // A kind value outside the listed enumerators falls through to here and fails the check.
    return false;
}

// Checks that every model component has a widget whose object name equals the component's name and
// whose class fits its kind, and that no widget is left over.
TEST(Binding, EveryComponentHasOneWidgetOfItsKindNamedAfterIt) {
    Started started;
    Program& program = started.program;
    for (const Component* c : program.app().model.all()) {
        QObject* w = program.view().widget(c->name());
        ASSERT_NE(w, nullptr) << c->name();
        EXPECT_EQ(w->objectName().toStdString(), c->name());
        EXPECT_TRUE(widgetFits(c->kind(), w)) << c->name();
        // Menu items are QActions, not QWidgets, so a QWidget search cannot find them, and the
        // main window is not among its own children.
        if (c->kind() != Kind::MenuItem && c->kind() != Kind::Menu && c->kind() != Kind::Window) {
            // The About dialog belongs to the main window, so one search covers both.
            const auto found = program.view().mainWindow()->findChildren<QWidget*>(QString::fromStdString(c->name()));
            EXPECT_EQ(found.size(), 1) << c->name();
        }
    }
    // Equal counts mean the view holds no widget beyond the model's components.
    EXPECT_EQ(program.view().widgets().size(), program.app().model.all().size());
}

TEST(Binding, ModelChangesShowAndUserEditsReachTheModel) {
    Started started;
    Program& program = started.program;
    ComponentModel& m = program.app().model;
    View& v = program.view();

    // The lines are joined with a newline and the tab inside a line stays as it is.
    m["Memo1"].setLines({"a\tb", "c"});
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(v.widget("Memo1"))->toPlainText(), "a\tb\nc");
    // The gauge receives the negative value unchanged.
    m["Gauge5"].setProgress(-30);
    EXPECT_EQ(dynamic_cast<Gauge*>(v.widget("Gauge5"))->value(), -30);
    m["Label41"].setText("hello");
    EXPECT_EQ(qobject_cast<QLabel*>(v.widget("Label41"))->text(), "hello");
    // The items go in before the index, and the combo shows the chosen item with its leading
    // space.
    m["ComboBox2"].setItems({" 1 MHz", " 2 MHz"});
    m["ComboBox2"].setItemIndex(1);
    EXPECT_EQ(qobject_cast<QComboBox*>(v.widget("ComboBox2"))->currentText(), " 2 MHz");

    // The user's click goes through the model's group rules and reaches the handler.
    int clicks = 0;
    // The handler is registered on the model, so counting one click proves the Qt click travelled
    // through the model rather than straight to the widget.
    m.on("SpeedButton14", Event::Click, [&] { ++clicks; });
    qobject_cast<QToolButton*>(v.widget("SpeedButton14"))->click();
    EXPECT_EQ(clicks, 1);
    // After the click the model's down state and the tool button's checked state must agree.
    EXPECT_TRUE(m["SpeedButton14"].down());
    EXPECT_TRUE(qobject_cast<QToolButton*>(v.widget("SpeedButton14"))->isChecked());

    // Typed text reaches the model; Enter reaches the key handler and nothing else.
    std::string keys;
    m.on("Edit1", Event::KeyPress, [&](char k) { keys += k; });
    // The output callback ignores every answer line here; only the effects on the model are
    // checked.
    Driver driver(program, started.dialogs, [](const std::string&) {});
    // In the command the backslash-r reaches the driver as two characters and arrives as a
    // carriage return key, as the expected "ab\r" shows.
    driver.run("key Edit1 ab\\r", [] {});
    EXPECT_EQ(keys, "ab\r");
    // The typed characters are appended to the edit's starting text, while the carriage return
    // reaches only the key handler.
    EXPECT_EQ(m["Edit1"].text(), "  Write your channel identifier here !ab");

    // An editable list does not pick an item on Enter by itself.
    m["ComboBox2"].setStyle(BoxStyle::EditableList);
    int picks = 0;
    m.on("ComboBox2", Event::Select, [&] { ++picks; });
    m["ComboBox2"].setText(" 1 MHz");
    // Enter on an editable list gives no Select; only the explicit choose by index fires it, once,
    // and sets the item index.
    driver.run("key ComboBox2 \\r", [] {});
    EXPECT_EQ(picks, 0);
    driver.run("choose ComboBox2 0", [] {});
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(m["ComboBox2"].itemIndex(), 0);
}

// The share of a widget's pixels on screen that have exactly this colour.
double shareOf(QWidget* w, const QColor& colour) {
    const QImage image = w->grab().toImage();
    int hits = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) hits += image.pixelColor(x, y).rgb() == colour.rgb();
    return image.isNull() ? 0.0 : double(hits) / (image.width() * image.height());
}

// Each integer colour set on the model must cover more than half of the widget in the QColor the
// test pairs with it. A carriage return in label text must become a real line break.
TEST(Binding, ColoursAndLineBreaksReachTheScreen) {
    Started started;
    ComponentModel& m = started.program.app().model;
    View& v = started.program.view();

    m["Panel5"].setColour(65280);  // a lamp lights green
    auto* lamp = qobject_cast<QWidget*>(v.widget("Panel5"));
    EXPECT_GT(shareOf(lamp, QColor(0, 255, 0)), 0.5);
    m["Panel5"].setColour(255);
    EXPECT_GT(shareOf(lamp, QColor(255, 0, 0)), 0.5);

    m["Edit1"].setColour(61680);  // yellow while typing
    EXPECT_GT(shareOf(qobject_cast<QWidget*>(v.widget("Edit1")), QColor(0xF0, 0xF0, 0x00)), 0.5);
    m["ComboBox2"].setColour(4227312);
    EXPECT_GT(shareOf(qobject_cast<QWidget*>(v.widget("ComboBox2")), QColor(0xF0, 0x80, 0x40)), 0.5);

    m["Label42"].setText("Output\rSelector");
    auto* label = qobject_cast<QLabel*>(v.widget("Label42"));
    EXPECT_EQ(label->text(), "Output\nSelector");
    // The size hint must leave room for two lines, so the carriage return really breaks the line
    // and is not drawn as one character.
    EXPECT_GE(label->sizeHint().height(), 2 * label->fontMetrics().lineSpacing());
}

// Dump answers JSON for the model state, and reports an error line instead when a widget was
// changed behind the model's back.
TEST(Binding, DumpTellsWhereTheWindowDoesNotShowTheModel) {
    Started started;
    View& v = started.program.view();
    std::string answer;
    Driver driver(started.program, started.dialogs, [&](const std::string& line) { answer = line; });

    driver.run("dump all", [] {});
    // "dump all" answers one JSON array, "dump NAME" one object that starts with the name.
    EXPECT_EQ(answer.rfind("[", 0), 0u) << answer.substr(0, 300);
    driver.run("dump Label41", [] {});
    EXPECT_EQ(answer.rfind("{\"name\":\"Label41\"", 0), 0u) << answer;

    // Writing straight to the widget bypasses the model, so the model still holds its earlier
    // text.
    qobject_cast<QLabel*>(v.widget("Label41"))->setText("stale");
    driver.run("dump Label41", [] {});
    EXPECT_EQ(answer.rfind("error: widget and model disagree: Label41 text \"", 0), 0u) << answer;
    EXPECT_NE(answer.find("shows \"stale\""), std::string::npos) << answer;

    auto* lamp = qobject_cast<QWidget*>(v.widget("Panel5"));
    // The model is set to green first, and then only the widget's Window palette role is darkened,
    // so dump compares the two and reports the palette colour.
    started.program.app().model["Panel5"].setColour(65280);
    QPalette dark = lamp->palette();
    dark.setColor(QPalette::Window, Qt::black);
    lamp->setPalette(dark);
    driver.run("dump Panel5", [] {});
    EXPECT_EQ(answer, "error: widget and model disagree: Panel5 colour #00ff00 shows #000000");

    qobject_cast<QCheckBox*>(v.widget("CheckBox2"))->setChecked(false);
    driver.run("dump all", [] {});
    // With "dump all" the mismatch is embedded in a longer answer, so it is searched for rather
    // than matched as a prefix.
    EXPECT_NE(answer.find("CheckBox2 checked true shows false"), std::string::npos) << answer;
}

// Counts the paint events one widget receives.
struct Paints : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        count += e->type() == QEvent::Paint;
        return false;
    }
};

TEST(Binding, GaugeAndPlainFieldShowTheModelAndPaintOnlyAfterTheHandler) {
    Started started;
    ComponentModel& m = started.program.app().model;
    View& v = started.program.view();
    // Drains paints still pending from startup so the counter sees only those caused by the
    // changes below.
    QApplication::processEvents();

    auto* gauge = dynamic_cast<Gauge*>(v.widget("Gauge5"));
    ASSERT_NE(gauge, nullptr);
    Paints paints;
    gauge->installEventFilter(&paints);
    m["Gauge5"].setRange(0, 100);
    m["Gauge5"].setBarColour(255);
    m["Gauge5"].setProgress(50);
    m["Gauge5"].setProgress(60);
    // Four model changes in a row paint nothing yet; at most one coalesced paint follows once the
    // event loop runs.
    EXPECT_EQ(paints.count, 0);  // nothing painted inside the handler that changed it
    QApplication::processEvents();
    EXPECT_LE(paints.count, 1);
    // 60 % of the inside of the frame is the bar.
    const double inside = double(gauge->width() - 2) * (gauge->height() - 2) / (gauge->width() * gauge->height());
    EXPECT_NEAR(shareOf(gauge, QColor(255, 0, 0)), 0.6 * inside, 0.03);

    std::string answer;
    Driver driver(started.program, started.dialogs, [&](const std::string& line) { answer = line; });
    // Changing the value straight on the widget makes the view disagree with the model, and dump
    // reports the progress first.
    gauge->setValue(10);
    driver.run("dump Gauge5", [] {});
    EXPECT_EQ(answer, "error: widget and model disagree: Gauge5 progress 60 shows 10");
    gauge->setColours(Qt::white, Qt::black);
    // With the value restored, the colour change alone is reported, so the second argument of
    // setColours is what dump reads as the bar colour.
    gauge->setValue(60);
    driver.run("dump Gauge5", [] {});
    EXPECT_EQ(answer, "error: widget and model disagree: Gauge5 barColour #ff0000 shows #000000");

    // A plain field has no drop-down button: its text field spans the box, in the model's colour.
    m["ComboBox2"].setStyle(BoxStyle::PlainField);
    m["ComboBox2"].setColour(4227312);
    auto* box = qobject_cast<QComboBox*>(v.widget("ComboBox2"));
    ASSERT_NE(box->lineEdit(), nullptr);
    // A plain field's line edit spans the box to within 6 pixels, while an editable list leaves
    // more than 10 pixels for the drop-down button.
    EXPECT_GE(box->lineEdit()->width(), box->width() - 6);
    EXPECT_GT(shareOf(box, QColor(0xF0, 0x80, 0x40)), 0.6);
    m["ComboBox2"].setStyle(BoxStyle::EditableList);
    EXPECT_LT(box->lineEdit()->width(), box->width() - 10);
    m["ComboBox2"].setColour(kDefaultColour);
    // Setting kDefaultColour must restore the application palette's base colour, not leave the
    // last custom colour behind.
    EXPECT_EQ(box->lineEdit()->palette().color(QPalette::Base), QApplication::palette(box).color(QPalette::Base));
}

}  // namespace
}  // namespace vm::widgets
