// The blocks' faces: their pictures stretched over the whole control. The test also writes
// signals-faces.png to the build folder for a person to look at.
#include "analysis/fft_ctrl.h"
#include "analysis/fir_filter_ctrl.h"
#include "analysis/statistics_ctrl.h"
#include "core/control/offscreen_render.h"
#include "core/gfx/png.h"
#include "core/window/desktop.h"
#include "core/window/window.h"
#include "resources/signal_pictures.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using namespace automation;
using namespace analysis;

TEST(SignalsFaceTest, PicturesStretchOverTheWholeControl) {
    struct Case {
        Ref<control::ControlBase> block;
        const gfx::Bitmap& picture;
    };
    const Case cases[] = {
        {makeRef<CFIRFilterCtrl>(), resources::firFilterPicture()},
        {makeRef<CFFTCtrl>(), resources::fftPicture()},
        {makeRef<CStatisticsCtrl>(), resources::statisticsPicture()},
    };
    gfx::Bitmap sheet(3 * 68, 68, 0xffffffffu);
    int left = 0;
    for (const Case& c : cases) {
        ASSERT_EQ(c.picture.size(), (gfx::Size{16, 16}));
        const gfx::Bitmap native = control::renderControl(*c.block, {16, 16});
        const gfx::Bitmap large = control::renderControl(*c.block, {64, 64});
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                ASSERT_EQ(native.colorAt(x, y), c.picture.colorAt(x, y)) << x << "," << y;
                // Each picture pixel covers a 4 x 4 block of the stretched face.
                ASSERT_EQ(large.colorAt(4 * x, 4 * y), c.picture.colorAt(x, y));
                ASSERT_EQ(large.colorAt(4 * x + 3, 4 * y + 3), c.picture.colorAt(x, y));
            }
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                sheet.setPixel(left + 2 + x, 2 + y, large.pixel(x, y));
        left += 68;
    }
    EXPECT_TRUE(gfx::writePng(sheet, KORVEX_BINARY_DIR "/signals-faces.png"));
    EXPECT_EQ(resources::signalPicture(257), &resources::fftPicture());
    EXPECT_EQ(resources::signalPicture(1), nullptr);
}

// The filter's window gets the raised border and keeps the icon size whatever it is given.
TEST(SignalsFaceTest, FilterWindowIsRaisedAndIconSized) {
    window::Desktop desktop;
    window::WindowCreation creation;
    creation.rect = {10, 10, 110, 90};
    window::Window& win = desktop.createWindow(creation);
    Ref<CFIRFilterCtrl> filter = makeRef<CFIRFilterCtrl>();
    filter->attachWindow(&win);
    EXPECT_NE(win.exStyle() & window::WS_EX_DLGMODALFRAME, 0u);
    EXPECT_EQ(win.windowRect(), (gfx::Rect{10, 10, 42, 42}));
    win.setWindowPos(window::HWND_TOP, 0, 0, 200, 150, window::SWP_NOMOVE | window::SWP_NOZORDER);
    EXPECT_EQ(win.windowRect(), (gfx::Rect{10, 10, 42, 42}));
    EXPECT_EQ(filter->extent(), (gfx::Size{32, 32}));
    filter->attachWindow(nullptr);
}

} // namespace
} // namespace korvex::testing
