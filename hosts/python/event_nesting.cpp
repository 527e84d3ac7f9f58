/*
 * Counts the event deliveries under way on each thread and turns a refused one into a Python
 * RecursionError; the count and the mark are thread-local, so one thread's chain cannot affect
 * another's.
 */
#include "event_nesting.h"

#include <pybind11/pybind11.h>

#include <string>

namespace korvex::python {

namespace {
// Plain integers, constant-initialised: no first-use guard.
thread_local int nesting = 0;
thread_local bool exceeded = false;
} // namespace

EventNestingLevel::EventNestingLevel() : entered_(nesting < kMaxEventNesting) {
    if (nesting == 0) exceeded = false; // a new chain: nothing left over from an earlier one
    if (entered_)
        ++nesting;
    else
        exceeded = true;
}

EventNestingLevel::~EventNestingLevel() {
    // Levels 1 to 64 are counted; the 65th is refused uncounted, so counting it down would lose a
    // level still running.
    if (entered_) --nesting;
}

bool eventNestingExceeded() {
    return exceeded;
}

void raiseIfEventNestingExceeded() {
    if (!exceeded) return;
    if (nesting == 0) exceeded = false;
    const std::string message = "korvex: event delivery nested deeper than " +
                                std::to_string(kMaxEventNesting) +
                                " levels (a handler whose change fires its own event again?)";
    PyErr_SetString(PyExc_RecursionError, message.c_str());
    throw pybind11::error_already_set();
}

} // namespace korvex::python
