/*
 * Gives each Outcome its log name and sorts outcomes into two groups: those where a reply arrived,
 * and those that left the current read without a reading.
 */
#include "events/DeviceEvents.h"

#include "platform/NameTable.h"

namespace vm::events {
namespace {

constexpr NameTable<Outcome, 12> kOutcomeNames{{{
    {Outcome::SendFailed, "send_failed"},
    {Outcome::NoAnswer, "no_answer"},
    {Outcome::NoStatus, "no_status"},
    {Outcome::WrongSize, "wrong_size"},
    {Outcome::Identified, "identified"},
    {Outcome::OutputSelected, "output_selected"},
    {Outcome::TransportStreamOff, "transport_stream_off"},
    {Outcome::SelectorStored, "selector_stored"},
    {Outcome::ResetStarted, "reset_started"},
    {Outcome::ResetFinished, "reset_finished"},
    {Outcome::ProgrammingDone, "programming_done"},
    {Outcome::ProgrammingAborted, "programming_aborted"},
}}};

}  // namespace

// A value missing from the table is named "unknown".
const char* outcomeName(Outcome outcome) { return kOutcomeNames.nameOf(outcome, "unknown"); }

bool isAnswer(Outcome outcome) {
    switch (outcome) {
    // WrongSize counts as an answer because a reply did arrive, even though bringsNoReading counts
    // it as well.
    case Outcome::WrongSize:
    case Outcome::Identified:
    case Outcome::OutputSelected:
    case Outcome::TransportStreamOff:
    case Outcome::SelectorStored:
    case Outcome::ProgrammingDone:
    case Outcome::ProgrammingAborted: return true;
    default: return false;
    }
}

// ResetStarted and ResetFinished belong to neither group.
bool bringsNoReading(Outcome outcome) {
    return outcome == Outcome::SendFailed || outcome == Outcome::NoAnswer || outcome == Outcome::NoStatus ||
           outcome == Outcome::WrongSize;
}

}  // namespace vm::events
