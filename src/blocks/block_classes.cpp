// The general blocks' entries in the module's class list and their types in the type library.
#include "blocks/compare_ctrl.h"
#include "blocks/constant_ctrl.h"
#include "blocks/formula_ctrl.h"
#include "blocks/logger_ctrl.h"
#include "blocks/moving_average_ctrl.h"
#include "blocks/scale_offset_ctrl.h"
#include "blocks/select_ctrl.h"
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"

namespace korvex::blocks {

namespace {

using automation::EventInterfaceInfo;
using automation::InterfaceInfo;
using automation::TypeLibrary;

// Derives the interface names from the block's bare name: "Compare" gives _DualCompare, _DCompare
// and _DCompareEvents. The tables passed in carry their names as separate literals
// (compareInterface says "_DCompare"), so renaming a block means changing both places.
void addBlockClass(TypeLibrary& library, const std::string& name, const InterfaceInfo& dispatch,
                   const EventInterfaceInfo& events) {
    automation::CoclassInfo coclass;
    coclass.name = name;
    coclass.help = name + " Control";
    coclass.defaultInterface = "_Dual" + name;
    coclass.dispatchInterface = "_D" + name;
    coclass.sourceInterface = "_D" + name + "Events";
    // The event table goes in by address, so callers must pass one that outlives this call;
    // compareEvents, for one, returns a function-local static.
    library.addAutomationClass(dispatch, "_Dual" + name, "Dual interface for C" + name, &events,
                               std::move(coclass));
}

// Fills in what the general blocks have in common, so an entry below gives only what differs.
// Block supplies the ProgID and the type to create, which leaves the create lambda with nothing to
// capture. registerTypes is a plain function pointer, so the lambdas passed for it must be
// captureless too.
template <class Block>
registry::ClassInfo blockClassInfo(const char* className, int order, unsigned userTypeNameId,
                                   void (*registerTypes)(TypeLibrary&)) {
    return {
        .progId = Block::kProgId,
        .className = className,
        .order = order,
        .userTypeNameId = userTypeNameId,
        .bitmapId = 0,
        .insertable = true,
        .miscStatus = registry::kMiscStatusIconic,
        .create =
            [] { return automation::Ref<control::ControlBase>(automation::makeRef<Block>()); },
        .registerTypes = registerTypes,
    };
}

// The order and the user type name id rise together through these entries, from 16 and 226 here to
// 22 and 232 for the logger. A new entry needs numbers of its own.
const registry::ClassRegistration kConstant{
    blockClassInfo<CConstantCtrl>("CConstantCtrl", 16, 226, [](TypeLibrary& library) {
        addBlockClass(library, "Constant", CConstantCtrl::constantInterface(),
                      CConstantCtrl::constantEvents());
    })};
const registry::ClassRegistration kScaleOffset{
    blockClassInfo<CScaleOffsetCtrl>("CScaleOffsetCtrl", 17, 227, [](TypeLibrary& library) {
        addBlockClass(library, "ScaleOffset", CScaleOffsetCtrl::scaleOffsetInterface(),
                      CScaleOffsetCtrl::scaleOffsetEvents());
    })};
// The 228 here is also the number compareClass passes to control::blockClass, so the two must
// change together.
const registry::ClassRegistration kCompare{
    blockClassInfo<CCompareCtrl>("CCompareCtrl", 18, 228, [](TypeLibrary& library) {
        // This block has an enumeration of its own, COMPARE_DIRECTION, which addBlockClass knows
        // nothing about. It is added separately, ahead of the class whose Direction property takes
        // its values.
        CCompareCtrl::registerTypes(library);
        addBlockClass(library, "Compare", CCompareCtrl::compareInterface(),
                      CCompareCtrl::compareEvents());
    })};
const registry::ClassRegistration kSelect{
    blockClassInfo<CSelectCtrl>("CSelectCtrl", 19, 229, [](TypeLibrary& library) {
        addBlockClass(library, "Select", CSelectCtrl::selectInterface(),
                      CSelectCtrl::selectEvents());
    })};
const registry::ClassRegistration kFormula{
    blockClassInfo<CFormulaCtrl>("CFormulaCtrl", 20, 230, [](TypeLibrary& library) {
        addBlockClass(library, "Formula", CFormulaCtrl::formulaInterface(),
                      CFormulaCtrl::formulaEvents());
    })};
const registry::ClassRegistration kMovingAverage{
    blockClassInfo<CMovingAverageCtrl>("CMovingAverageCtrl", 21, 231, [](TypeLibrary& library) {
        addBlockClass(library, "MovingAverage", CMovingAverageCtrl::movingAverageInterface(),
                      CMovingAverageCtrl::movingAverageEvents());
    })};
const registry::ClassRegistration kLogger{
    blockClassInfo<CLoggerCtrl>("CLoggerCtrl", 22, 232, [](TypeLibrary& library) {
        // As with Compare, the block's own types go in before its class, since addBlockClass adds
        // only the interfaces, the events and the coclass.
        CLoggerCtrl::registerTypes(library);
        addBlockClass(library, "Logger", CLoggerCtrl::loggerInterface(),
                      CLoggerCtrl::loggerEvents());
    })};

} // namespace

} // namespace korvex::blocks
