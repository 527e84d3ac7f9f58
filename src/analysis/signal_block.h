#pragma once
// The base of the signal-processing blocks (FIRFilter, FFT, Statistics): block controls with no
// face at run time, whose picture is their toolbox bitmap stretched over the whole control.

#include "core/control/block_control.h"
#include "core/gfx/bitmap.h"

namespace korvex::analysis {

class SignalBlockControl : public control::BlockControl {
public:
    const gfx::Bitmap& picture() const { return picture_; }

protected:
    SignalBlockControl(const control::ControlClass& info, control::BlockLayout layout,
                       const gfx::Bitmap& picture);

    // The picture stretched over the whole control rectangle (source copy).
    void drawContent(gfx::Surface& memory, const gfx::Rect& content,
                     const gfx::Rect& bounds) override;
    bool drawsFocusInPaint() const override { return false; }

private:
    const gfx::Bitmap& picture_;
};

} // namespace korvex::analysis
