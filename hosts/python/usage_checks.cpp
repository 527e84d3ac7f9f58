/*
 * Checks that a call from Python may use a container or control, and raises the matching Python
 * error if not. The three checks build on each other: thread first, then open container, then
 * membership, so the session's state is examined only on its owner's thread.
 */
#include "usage_checks.h"

#include "automation_errors.h"

#include <pybind11/pybind11.h>

namespace korvex::python {

namespace py = pybind11;

std::string currentThreadName() {
    try {
        return py::module_::import("threading")
            .attr("current_thread")()
            .attr("name")
            .cast<std::string>();
    } catch (py::error_already_set&) {
        // If Python can't give a name, the numeric identifier stands in, so the thread error can
        // still be raised.
        return "thread " + std::to_string(PyThread_get_thread_ident());
    }
}

void ensureOwnerThread(const ContainerSession& session) {
    if (session.onOwnerThread()) return;
    throwThreadError("a korvex container and its controls belong to the thread that made them ('" +
                     session.ownerName() + "'); this call came from '" + currentThreadName() +
                     "'. Hand the work to that thread (a queue.Queue, or the toolkit's signals).");
}

void ensureOpen(const ContainerSession& session) {
    ensureOwnerThread(session);
    if (session.closed())
        throwClosedError("the container is closed: its controls and their objects can no longer "
                         "be used");
}

void ensureInContainer(const ContainerSession& session, const control::ControlBase& control) {
    ensureOpen(session);
    // The control is looked up in the session, so the reference itself must still be valid when
    // this is called.
    if (session.find(control) == nullptr)
        throwClosedError("the control was removed from its container and can no longer be used");
}

} // namespace korvex::python
