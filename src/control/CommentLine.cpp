/*
 * Turns each device outcome into the comment line's text and subscribes the comment line to the
 * event bus, so a published outcome or a decoded status reply rewrites that line.
 */
#include "control/CommentLine.h"

#include "control/CommentTexts.h"

namespace vm {

// Identified maps to the plain "Comment:" prompt, as does any value outside the listed cases
// through the return after the switch.
std::string commentFor(events::Outcome outcome) {
    using events::Outcome;
    switch (outcome) {
    case Outcome::SendFailed: return texts::kCommError;
    case Outcome::NoAnswer: return texts::kNoAnswerGeneral;
    case Outcome::NoStatus: return texts::kNoAnswerReading;
    case Outcome::WrongSize: return texts::kSizeError;
    case Outcome::Identified: return texts::kComment;
    case Outcome::OutputSelected: return "Output Selector setting process successfully !";
    case Outcome::TransportStreamOff: return "Switched off transport stream transmitting !";
    case Outcome::SelectorStored: return "Store Output Selector Position process succesfully !";
    case Outcome::ResetStarted: return "Connection brake ... OK !";
    case Outcome::ResetFinished: return "Reset process finished !";
    case Outcome::ProgrammingDone: return "Device programming process succesfully!";
    case Outcome::ProgrammingAborted: return "Device Programming process aborted !";
    }
    return texts::kComment;
}

void attachCommentLine(events::EventBus& events, Component& line) {
    // The line is captured by reference, so it must outlive the bus's listeners; any status event
    // resets it to "Comment:" whatever the status holds.
    events.device.add([&line](const events::DeviceEvent& e) { line.setText(commentFor(e.outcome)); });
    events.status.add([&line](const events::StatusEvent&) { line.setText(texts::kComment); });
}

}  // namespace vm
