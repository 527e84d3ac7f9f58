#pragma once
// Registers the scale, tick and pointer objects in the type library: for each its dispatch
// interface (ILinearScale ...), its dual interface (_DualLinearScale ...) and its class,
// which only an owner creates. Registering twice is harmless.

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::objects {

void registerScaleObjectTypes(automation::TypeLibrary& library);

} // namespace korvex::objects
