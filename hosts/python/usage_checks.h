#pragma once
// The rules of use that Python is held to: a container and its controls belong to the thread
// that made the container (no other thread may call them, korvex.ThreadError), and a control
// is used only while it is in its open container (korvex.ClosedError).

#include "container_session.h"

#include <string>

namespace korvex::python {

// The name of the calling Python thread ("MainThread", "Thread-1 (worker)").
std::string currentThreadName();

// Raises korvex.ThreadError unless the calling thread made the container.
void ensureOwnerThread(const ContainerSession& session);
// The owner thread, and an open container.
void ensureOpen(const ContainerSession& session);
// The owner thread, an open container, and `control` still in it.
void ensureInContainer(const ContainerSession& session, const control::ControlBase& control);

} // namespace korvex::python
