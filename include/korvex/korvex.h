#pragma once
// Korvex for C++: one include for the controls.
//
//   #include <korvex/korvex.h>
//
//   korvex::Knob knob;                               // a Knob in a headless container
//   knob.pointer().setValue(3.0f);                   // typed members, by DISPID
//   knob.onKnobRotate([](float& value) { ... });     // typed events
//   knob.put("Caption", "Gain");                     // and the late-bound interface
//   knob.savePng("knob.png");
//
// The handle classes (Object, Control, Container) are in <korvex/object.h>; the typed wrapper
// of every control and sub-object is generated from the type library into <korvex/wrappers.h>.
// The eighteen analysis functions are C functions of libkorvex (qmRealFFT, ...).

#include <korvex/object.h>
#include <korvex/wrappers.h>
