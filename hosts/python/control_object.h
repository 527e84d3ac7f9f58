#pragma once
// korvex.Container and korvex.Control: the headless container as a Python object, and a
// control it holds (a korvex.Dispatch with its events, pictures, input and stored forms).

#include "container_session.h"
#include "dispatch_object.h"

#include "core/gfx/bitmap.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <memory>

namespace korvex::python {

namespace py = pybind11;

struct ContainerObject {
    std::shared_ptr<ContainerSession> session;
};

struct ControlObject : DispatchObject {
    ControlObject(std::shared_ptr<ContainerSession> s, automation::Ref<control::ControlBase> c,
                  std::string id)
        : DispatchObject(c, std::move(s)), control(std::move(c)), progId(std::move(id)) {}
    // The container's thread, an open container, and the control still in it.
    void ensureUsable() const override;
    automation::Ref<control::ControlBase> control;
    std::string progId;
};

// korvex.Control and korvex.Container.
void bindContainer(py::module_& module);
void bindContainerObject(py::module_& module);

// The Python object of a control in `session`.
std::shared_ptr<ControlObject> wrapControl(const std::shared_ptr<ContainerSession>& session,
                                           const ContainerSession::Entry& entry);

// A picture as PNG bytes, and as a numpy array height x width x 3 (RGB, uint8).
py::bytes pngBytes(const gfx::Bitmap& bitmap);
py::array_t<std::uint8_t> rgbArray(const gfx::Bitmap& bitmap);

} // namespace korvex::python
