/*
 * Clicks menu items of an application started in a temporary folder, then checks the shell calls
 * recorded by the test environment and the comment line Label41. The recording shell's results map
 * lets a test choose what a given target returns. Each launcher test therefore checks the failure
 * text first, then sets a result and checks the success text. The About test checks that clicks
 * elsewhere are refused while the dialog is shown.
 */
#include "support/TestApp.h"
#include "control/MenuCommands.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::TempFolder;
using test::TestApp;

// A new application per case. shell() exposes the recorded calls and the results map, and click
// returns whether the model accepted the click.
struct Started {
    TempFolder dir;
    TestApp t{dir.path()};
    Started() { t.app.start(); }
    RecordingShell& shell() { return t.env.shell; }
    bool click(const std::string& n) { return t.app.model.userClick(n); }
};

TEST(MenuCommands, HelpDocumentFollowsTheViewCheckMarkAndTheLanguage) {
    struct Case {
        bool s2View;
        bool magyar;
        const char* document;
        const char* failure;
    };
    // The document name is QPSKHelp_ or S2Help_ plus "a", or "m" after Magyar1. The failure
    // message shows the name with a blank where that letter goes. The QPSK document is opened
    // unless DVBS2 is clicked first.
    for (const Case& c : {Case{false, false, "QPSKHelp_a.pdf", "Cannot open: QPSKHelp_ .pdf !"},
                          Case{false, true, "QPSKHelp_m.pdf", "Cannot open: QPSKHelp_ .pdf !"},
                          Case{true, false, "S2Help_a.pdf", "Cannot open: S2Help_ .pdf !"},
                          Case{true, true, "S2Help_m.pdf", "Cannot open: S2Help_ .pdf !"}}) {
        Started s;
        if (c.s2View) s.click("DVBS2");
        if (c.magyar) s.click("Magyar1");
        s.click("TQ34602");
        // Exactly one shell call: an open of the document, with the Help folder as working folder
        // and no parameters.
        ASSERT_EQ(s.shell().calls.size(), 1u);
        const auto& call = s.shell().calls[0];
        EXPECT_EQ(call.operation, "open");
        EXPECT_EQ(call.target, s.dir.path() + "/Help/" + c.document);
        EXPECT_EQ(call.workingFolder, s.dir.path() + "/Help");
        EXPECT_EQ(call.parameters, "");
        EXPECT_EQ(s.t["Label41"].text(), c.failure);
        // With the document there the comment line is cleared.
        s.shell().results[call.target] = 42;
        // With result 42 recorded for the target, the same click leaves the comment line empty.
        s.click("TQ34602");
        EXPECT_EQ(s.t["Label41"].text(), "");
    }
}

TEST(MenuCommands, LanguageCheckMarkIsExclusive) {
    Started s;
    s.click("English1");
    EXPECT_TRUE(s.t["English1"].checked());
    EXPECT_FALSE(s.t["Magyar1"].checked());
    s.click("Magyar1");
    EXPECT_FALSE(s.t["English1"].checked());
    EXPECT_TRUE(s.t["Magyar1"].checked());
    // Changing language starts nothing in the shell.
    EXPECT_TRUE(s.shell().calls.empty());
}

TEST(MenuCommands, CompanionProgramsReportWhetherTheyStarted) {
    Started s;
    s.click("Wireshark1");
    ASSERT_EQ(s.shell().calls.size(), 1u);
    // The program is looked for at a fixed path; with no recorded result the message reports it as
    // not found.
    EXPECT_EQ(s.shell().calls[0].target, "C:\\Program Files\\Wireshark\\wireshark.exe");
    EXPECT_EQ(s.shell().calls[0].workingFolder, "C:\\Program Files\\Wireshark");
    EXPECT_EQ(s.t["Label41"].text(), "Wireshark (Wireshark.exe) software not found !");
    // With result 33 recorded for that path, the same click reports the program as running.
    s.shell().results["C:\\Program Files\\Wireshark\\wireshark.exe"] = 33;
    s.click("Wireshark1");
    EXPECT_EQ(s.t["Label41"].text(), "Wireshark software is running.");
    s.click("TQ3380ASIIPASIConverterController1");
    EXPECT_EQ(s.t["Label41"].text(), "TQ-3380 ASI to IP and IP to ASI Converter Controller software not found !");
}

TEST(MenuCommands, WebPageOpensMaximisedWithoutAComment) {
    Started s;
    const std::string before = s.t["Label41"].text();
    s.click("DravelonixLtd1");
    ASSERT_EQ(s.shell().calls.size(), 1u);
    // The page opens maximised with no working folder, and the comment line is not touched.
    EXPECT_EQ(s.shell().calls[0].mode, ShowMode::Maximised);
    EXPECT_EQ(s.shell().calls[0].workingFolder, "");
    EXPECT_EQ(s.t["Label41"].text(), before);
}

TEST(MenuCommands, AboutDialogHoldsTheMainWindowUntilClosed) {
    Started s;
    s.click("TQ34601");
    EXPECT_TRUE(s.t["AboutBox"].visible());
    // While the About box is visible, clicks on main window components are refused.
    EXPECT_FALSE(s.click("Button9"));
    EXPECT_FALSE(s.click("DVBS2"));
    // The OK button hides the box and leaves FormQ enabled.
    EXPECT_TRUE(s.click("AboutBox.OKButton"));
    EXPECT_FALSE(s.t["AboutBox"].visible());
    EXPECT_TRUE(s.t["FormQ"].enabled());
    s.click("TQ34601");
    // Closing the box without OK also restores the main window, so Button9 is clickable again.
    s.t.app.model.userClose("AboutBox");
    EXPECT_FALSE(s.t["AboutBox"].visible());
    EXPECT_TRUE(s.click("Button9"));
}

}  // namespace
}  // namespace vm
