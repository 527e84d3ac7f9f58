#pragma once
// Renderers with their own scale objects and an indicator that draws nothing, for the tests
// of the linear and circular scale renderers.

#include "core/gfx/bitmap.h"
#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "objects/circular_scale.h"
#include "objects/circular_scale_drawer.h"
#include "objects/linear_scale.h"
#include "objects/linear_scale_drawer.h"
#include "objects/major_tick.h"
#include "objects/minor_tick.h"
#include "objects/pointer.h"

#include <array>

namespace korvex::objects::testing {

using automation::makeRef;
using automation::Ref;

inline constexpr gfx::Color kPaper = 0xFFFFFF;

template <class Drawer, class Scale> class TestDrawer : public Drawer {
public:
    TestDrawer() {
        this->bindScale(scale.get());
        this->bindTicks(major.get(), minor.get());
        for (int i = 0; i < 4; ++i) {
            pointers[static_cast<std::size_t>(i)] = makeRef<CPointer>(nullptr, i == 0);
            this->bindPointer(i, pointers[static_cast<std::size_t>(i)].get());
        }
        // The Part's examples start from hidden value texts.
        pointers[0]->setShowValue(false);
    }

    // drawScale of `rc` into a white picture of `size`.
    gfx::Bitmap draw(gfx::Size size, const gfx::Rect& rc) {
        gfx::Bitmap picture(size.cx, size.cy);
        gfx::Surface surface(picture);
        surface.fillRect(picture.bounds(), gfx::createSolidBrush(kPaper));
        surface.setBkMode(gfx::TRANSPARENT);
        this->drawScale(surface, rc);
        return picture;
    }
    gfx::Bitmap draw(gfx::Size size) { return draw(size, gfx::Rect{0, 0, size.cx, size.cy}); }

    Ref<Scale> scale = makeRef<Scale>();
    Ref<CMajorTick> major = makeRef<CMajorTick>();
    Ref<CMinorTick> minor = makeRef<CMinorTick>();
    std::array<Ref<CPointer>, 4> pointers;
};

class LinearDrawer : public TestDrawer<CLinearScaleDrawer, CLinearScale> {
public:
    void drawIndicator(gfx::Surface&, const gfx::Rect&) override {}
};

class CircularDrawer : public TestDrawer<CCircularScaleDrawer, CCircularScale> {
public:
    using CCircularScaleDrawer::enableOutlines;
    void drawIndicator(gfx::Surface&, const gfx::Rect&, int, int) override {}
};

// Whether any pixel of the rectangle differs from the paper.
inline bool inked(const gfx::Bitmap& p, const gfx::Rect& r) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (p.colorAt(x, y) != kPaper) return true;
    return false;
}

} // namespace korvex::objects::testing
