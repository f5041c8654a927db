/*
 * Maps each EventKind to the name the log file uses, in both directions, through one table that
 * lists all eleven kinds.
 */
#include "history/Event.h"

#include "platform/NameTable.h"

namespace vm::history {
namespace {

constexpr NameTable<EventKind, 11> kKindNames{{{
    {EventKind::LockLost, "lock_lost"},
    {EventKind::LockRegained, "lock_regained"},
    {EventKind::NoAnswer, "no_answer"},
    {EventKind::Answering, "answering"},
    {EventKind::SizeError, "size_error"},
    {EventKind::SendFailed, "send_failed"},
    {EventKind::ProgrammingDone, "programming_done"},
    {EventKind::ProgrammingFailed, "programming_failed"},
    {EventKind::Reset, "reset"},
    {EventKind::AlarmRaised, "alarm_raised"},
    {EventKind::AlarmCleared, "alarm_cleared"},
}}};

}  // namespace

// A kind missing from the table is written as "unknown".
const char* kindName(EventKind kind) { return kKindNames.nameOf(kind, "unknown"); }

std::optional<EventKind> kindFromName(const std::string& name) { return kKindNames.valueOf(name); }

}  // namespace vm::history
