/*
 * Exercises MainWindow and its ComponentModel without starting an application. It covers the fixed
 * caption and size, how panel roles map to component names, and the design-time state of each
 * panel. It also covers the model's rules: unique names, exclusive button groups, clicks refused
 * on a disabled form or in a hidden group box, up-down limits, and observers told only of changes
 * that alter a value.
 */
#include "support/TestApp.h"
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <set>

namespace vm {
namespace {

TEST(WindowModel, CaptionAndClientAreaAreFixed) {
    MainWindow w;
    EXPECT_EQ(w["FormQ"].text(),
              "   TQ-3460   Velmaren   1.04                          Developed by Dravelonix Ltd.");
    EXPECT_EQ(w["FormQ"].width(), 792);
    EXPECT_EQ(w["FormQ"].height(), 565);
    EXPECT_EQ(w.commentLine().name(), "Label41");
    EXPECT_EQ(w.commentLine().text(), "Comment:");
}

TEST(WindowModel, PanelRolesResolveToTheTableNames) {
    MainWindow w;
    // Roles resolve to the components' table names. A role a family lacks is null: S2 panels have
    // no IF label or FEC box, and QPSK panels have no auto-search box.
    EXPECT_EQ(w.qpsk(2).memo->name(), "Memo2");
    EXPECT_EQ(w.s2(1).nameEdit->name(), "Edit9");
    EXPECT_EQ(w.s2(3).powerOn->name(), "SpeedButton39");
    EXPECT_EQ(w.s2(2).readOnly->name(), "SpeedButton34");
    EXPECT_EQ(w.qpsk(4).freqBox->name(), "ComboBox14");
    EXPECT_EQ(w.s2(4).freqBox->name(), "ComboBox33");
    EXPECT_EQ(w.qpsk(3).ifLabel->name(), "Label24");
    EXPECT_EQ(w.s2(3).ifLabel, nullptr);
    EXPECT_EQ(w.s2(1).fecBox, nullptr);
    EXPECT_EQ(w.qpsk(1).autoSearch, nullptr);
}

TEST(WindowModel, InitialStateOfPanels) {
    MainWindow w;
    for (int ch = 1; ch <= 4; ++ch) {
        const ChannelPanel& q = w.qpsk(ch);
        EXPECT_EQ(q.title->text(), "QPSK Demodulator - " + std::to_string(ch));
        EXPECT_EQ(q.nameEdit->text(), "  Write your channel identifier here !");
        EXPECT_TRUE(q.memo->lines().empty());
        // The QPSK gauge runs from 0 to 255 and starts at 10, while the S2 gauge runs from -65 to
        // 0.
        EXPECT_EQ(q.gauge->minValue(), 0);
        EXPECT_EQ(q.gauge->maxValue(), 255);
        EXPECT_EQ(q.gauge->progress(), 10);
        EXPECT_EQ(q.fecBox->items().size(), 6u);
        EXPECT_EQ(q.fecBox->items()[5], "    Auto");
        EXPECT_TRUE(q.readOnly->down());
        EXPECT_FALSE(q.programming->down());
        EXPECT_TRUE(q.powerOn->down());
        EXPECT_FALSE(q.standby->down());
        EXPECT_TRUE(q.afc->checked());
        EXPECT_EQ(q.signalLabel->left(), 62);
        const ChannelPanel& s = w.s2(ch);
        EXPECT_EQ(s.title->text(), "DVB-S2 Demodulator - " + std::to_string(ch));
        // An S2 memo starts with its own name as text, Memo5 to Memo8, unlike the empty QPSK
        // memos.
        EXPECT_EQ(s.memo->text(), "Memo" + std::to_string(ch + 4));
        EXPECT_EQ(s.gauge->minValue(), -65);
        EXPECT_EQ(s.gauge->maxValue(), 0);
        EXPECT_TRUE(s.autoSearch->checked());
        EXPECT_TRUE(s.clockContinuous->checked());
        EXPECT_FALSE(s.clockPunct->checked());
        EXPECT_EQ(s.tei->text(), "TEI");
    }
    EXPECT_TRUE(w["RadioButton2"].checked());
    EXPECT_FALSE(w["RadioButton1"].checked());
    EXPECT_EQ(w["Button10"].text(), "Read from Device");
    EXPECT_EQ(w["UpDown1"].position(), 101);
    EXPECT_FALSE(w["Edit5"].visible());
    EXPECT_TRUE(w["DVBS2"].checked());  // design state; the settings read replaces it
    EXPECT_EQ(w["File1"].text(), "File     ");
    EXPECT_EQ(w.about("Label5").text(), "KT-Net Controller: ");
    EXPECT_EQ(w.about("Label3").text(), "Demodulator - 3:");
}

TEST(WindowModel, EveryNameIsUniqueAndUnknownNamesFailLoudly) {
    MainWindow w;
    std::set<std::string> names;
    for (const Component* c : w.model().all()) EXPECT_TRUE(names.insert(c->name()).second) << c->name();
    // An unknown name throws std::out_of_range instead of returning a blank component.
    EXPECT_THROW(w["NoSuchComponent"], std::out_of_range);
}

TEST(WindowModel, ExclusiveButtonGroups) {
    MainWindow w;
    ComponentModel& m = w.model();
    // Read Only / Programming of one panel are exclusive, independent of other panels.
    m.userClick("SpeedButton2");
    // Clicking SpeedButton2 puts SpeedButton1 up but leaves SpeedButton4 and SpeedButton19, which
    // belong to other panels, down.
    EXPECT_TRUE(w["SpeedButton2"].down());
    EXPECT_FALSE(w["SpeedButton1"].down());
    EXPECT_TRUE(w["SpeedButton4"].down());
    EXPECT_TRUE(w["SpeedButton19"].down());
    // A down button of a group that may not be all up stays down.
    m.userClick("SpeedButton2");
    EXPECT_TRUE(w["SpeedButton2"].down());
    // The Out group may be all up.
    m.userClick("SpeedButton14");
    m.userClick("SpeedButton15");
    EXPECT_FALSE(w["SpeedButton14"].down());
    EXPECT_TRUE(w["SpeedButton15"].down());
    m.userClick("SpeedButton15");
    EXPECT_FALSE(w["SpeedButton15"].down());
    // Radio buttons are exclusive within their group box.
    m.userClick("RadioButton1");
    EXPECT_TRUE(w["RadioButton1"].checked());
    EXPECT_FALSE(w["RadioButton2"].checked());
    // RadioButton3, in another group box, stays checked.
    EXPECT_TRUE(w["RadioButton3"].checked());
}

TEST(WindowModel, UserActionsNeedAnActionableComponent) {
    MainWindow w;
    ComponentModel& m = w.model();
    int clicks = 0;
    m.on("Button9", Event::Click, [&] { ++clicks; });
    EXPECT_TRUE(m.userClick("Button9"));
    // Disabling FormQ or hiding GroupBox1 makes userClick on Button9 return false without running
    // the handler, so only the first click is counted.
    w["FormQ"].setEnabled(false);
    EXPECT_FALSE(m.userClick("Button9"));
    w["FormQ"].setEnabled(true);
    w["GroupBox1"].setVisible(false);
    EXPECT_FALSE(m.userClick("Button9"));
    EXPECT_EQ(clicks, 1);
}

TEST(WindowModel, UpDownStepsWithoutWrapping) {
    MainWindow w;
    ComponentModel& m = w.model();
    w["UpDown1"].setPosition(255);
    // Steps stop at 255 and at 0 instead of wrapping.
    m.userUpDown("UpDown1", true);
    EXPECT_EQ(w["UpDown1"].position(), 255);
    w["UpDown1"].setPosition(0);
    m.userUpDown("UpDown1", false);
    EXPECT_EQ(w["UpDown1"].position(), 0);
}

TEST(WindowModel, ObserversSeeChangesOnce) {
    MainWindow w;
    std::vector<std::string> seen;
    w.model().addObserver([&](const Component& c, Property p) {
        if (p == Property::Text) seen.push_back(c.name());
    });
    w.commentLine().setText("x");
    // A second identical setText raises no notification, and addLine on a memo reports a Text
    // change, giving exactly two entries.
    w.commentLine().setText("x");
    w["Memo1"].addLine("a");
    EXPECT_EQ(seen, (std::vector<std::string>{"Label41", "Memo1"}));
}

}  // namespace
}  // namespace vm
