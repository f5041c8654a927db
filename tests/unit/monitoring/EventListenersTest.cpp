// The program's events reach every listener alike: the same decoded readings and the same outcomes, in order,
// and the comment line, one listener among them, shows each outcome's text.
#include "unit/monitoring/MonitoringFixture.h"

#include "control/CommentLine.h"

namespace vm {
namespace {

using events::Outcome;
using test::MonitoringTest;

// What one listener saw, as text: "status 1:qpsk 2:s2 ..." or the outcome's name.
struct Seen {
    explicit Seen(events::EventBus& bus) {
        bus.status.add([this](const events::StatusEvent& e) {
            std::string line = "status";
            for (std::size_t i = 0; i < e.readings.size(); ++i)
                line += " " + std::to_string(i + 1) +
                        (std::holds_alternative<status::QpskReading>(e.readings[i]) ? ":qpsk" : ":s2");
            lines.push_back(line);
        });
        bus.device.add([this](const events::DeviceEvent& e) {
            lines.push_back(std::string(events::outcomeName(e.outcome)) + (e.identity ? " with identity" : ""));
        });
    }
    std::vector<std::string> lines;
};

TEST_F(MonitoringTest, EveryListenerSeesTheSameEventsInOrder) {
    Seen first(app.events), second(app.events);
    std::vector<std::string> comments;
    app.events.device.add([this, &comments](const events::DeviceEvent&) { comments.push_back(comment()); });
    app.events.status.add([this, &comments](const events::StatusEvent&) { comments.push_back(comment()); });

    answerWith(withMarks(200, 100, 200, 100));
    app.model.userClick("Button10");
    t.advance(300);
    peer->answer = test::StatusReply().bytes();  // a reply the identification cannot use
    peer->answer->resize(10);
    app.model.userClick("Button9");
    t.advance(300);
    peer->answer.reset();
    app.model.userClick("Button10");
    t.advance(300);

    const std::vector<std::string> want{"status 1:qpsk 2:s2 3:qpsk 4:s2", "wrong_size", "no_status"};
    EXPECT_EQ(first.lines, want);
    EXPECT_EQ(second.lines, first.lines);
    // The comment line is the first listener: later ones find its text already there.
    EXPECT_EQ(comments, (std::vector<std::string>{"Comment:", "Unknown message ! (Size Error)",
                                                  "Not found device !   Device answer not received !"}));
}

TEST(CommentLine, EachOutcomeShowsTheWindowsText) {
    const std::pair<Outcome, const char*> texts[] = {
        {Outcome::SendFailed, "Communication Error !  Check IP Address and Cable !"},
        {Outcome::NoAnswer, "Not found device !    Device answer not received !"},
        {Outcome::NoStatus, "Not found device !   Device answer not received !"},
        {Outcome::WrongSize, "Unknown message ! (Size Error)"},
        {Outcome::Identified, "Comment:"},
        {Outcome::OutputSelected, "Output Selector setting process successfully !"},
        {Outcome::TransportStreamOff, "Switched off transport stream transmitting !"},
        {Outcome::SelectorStored, "Store Output Selector Position process succesfully !"},
        {Outcome::ResetStarted, "Connection brake ... OK !"},
        {Outcome::ResetFinished, "Reset process finished !"},
        {Outcome::ProgrammingDone, "Device programming process succesfully!"},
        {Outcome::ProgrammingAborted, "Device Programming process aborted !"},
    };
    test::TempFolder folder;
    test::TestApp t(folder.path());
    for (const auto& [outcome, text] : texts) {
        t.app.events.publish(outcome);
        EXPECT_EQ(t.app.window.commentLine().text(), text) << events::outcomeName(outcome);
    }
}

}  // namespace
}  // namespace vm
