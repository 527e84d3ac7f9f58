// What a host sees when it writes a pointer Value that is not a finite number: an infinity is
// kept and drawn at the end of the scale, a NaN is refused with the invalid-value error.
#include "core/control/offscreen_render.h"
#include "core/gfx/system_colors.h"
#include "core/host/headless_container.h"
#include "gauges/analog_meter.h"
#include "gauges/bar_meter.h"
#include "gauges/knob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace korvex::objects {
namespace {

using namespace automation;

constexpr float kInf = std::numeric_limits<float>::infinity();

template <class Control> struct InUserMode {
    InUserMode() {
        gfx::resetSysColors();
        site = container.createSite("Gauge1");
        control->setSite(site);
        control->resetState();
        container.setUserMode(true);
    }
    // Pointer 0 (the single-pointer gauges take no index).
    Ref<Dispatch> pointer() {
        const MemberInfo* member = control->interfaceInfo().find("Pointer");
        return (member->params.empty() ? control->get("Pointer")
                                       : control->get("Pointer", std::int16_t{0}))
            .dispatch();
    }
    // The picture with the pointer at `value`; the value line is off so that only the
    // indicator can differ.
    std::vector<gfx::Pixel> pictureAt(float value) {
        Ref<Dispatch> p = pointer();
        p->put("ShowValue", false);
        p->put("Value", value);
        const gfx::Bitmap b = control::renderControl(*control, control->extent());
        return {b.data(), b.data() + b.width() * b.height()};
    }

    host::HeadlessContainer container;
    std::shared_ptr<host::Site> site;
    Ref<Control> control = makeRef<Control>();
};

template <class Control> void expectInfinitiesPegAtTheScaleEnds() {
    InUserMode<Control> m;
    Dispatch& scale = *m.control->get(DispId{1}).dispatch(); // the scale, DISPID 1
    const float minV = scale.get("MinValue").r4();
    const float maxV = scale.get("MaxValue").r4();
    const auto atMax = m.pictureAt(maxV);
    EXPECT_EQ(m.pictureAt(kInf), atMax);
    const auto atMin = m.pictureAt(minV);
    EXPECT_EQ(m.pictureAt(-kInf), atMin);
    EXPECT_NE(atMin, atMax);
    m.pointer()->put("Value", kInf);
    EXPECT_EQ(m.pointer()->get("Value").r4(), kInf) << "the caller reads back what it wrote";
}

TEST(PointerValueInControls, InfinitiesShowPeggedAtTheScaleEnds) {
    expectInfinitiesPegAtTheScaleEnds<gauges::CBarMeterCtrl>();
    expectInfinitiesPegAtTheScaleEnds<gauges::CAnalogMeterCtrl>();
}

TEST(PointerValueInControls, AnInputGaugeMovesToTheEndOfItsScale) {
    InUserMode<gauges::CKnobCtrl> m;
    Dispatch& scale = *m.control->get("CircularScale").dispatch();
    scale.put("MaxValue", 50.0f);
    m.pointer()->put("Value", kInf);
    EXPECT_EQ(m.pointer()->get("Value").r4(), 50.0f);
    m.pointer()->put("Value", -kInf);
    EXPECT_EQ(m.pointer()->get("Value").r4(), scale.get("MinValue").r4());
}

TEST(PointerValueInControls, ANaNRaisesTheInvalidValueErrorAndKeepsTheValue) {
    InUserMode<gauges::CBarMeterCtrl> m;
    m.pointer()->put("Value", 0.25f);
    std::vector<Variant> args{Variant(std::nanf(""))};
    const InvokeResult r = m.pointer()->invoke(MemberRef("Value"), InvokeKind::PropertyPut, args);
    EXPECT_EQ(r.hr, CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(r.helpContext, 125u);
    EXPECT_EQ(r.description, "Pointer value must be a number.");
    EXPECT_EQ(m.pointer()->get("Value").r4(), 0.25f);

    // Wired: no error raised, the status code says what happened, the value stays.
    m.control->block().setWiredMode(true);
    m.pointer()->put("Value", std::nanf(""));
    EXPECT_EQ(m.control->get("StatusCode").i4(), static_cast<std::int32_t>(TYPE_E_TYPEMISMATCH));
    EXPECT_EQ(m.pointer()->get("Value").r4(), 0.25f);
}

} // namespace
} // namespace korvex::objects
