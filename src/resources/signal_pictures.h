#pragma once
// The toolbox pictures of the signal blocks: 16 x 16 pictures in the 16 classic colours, which
// the controls also paint, stretched, as their face.

#include "core/gfx/bitmap.h"

namespace korvex::resources {

enum SignalBitmapId : unsigned {
    kBitmapFirFilter = 239,  // an impulse response: the FIRFilter
    kBitmapStatistics = 255, // a histogram about its mean: the Statistics block
    kBitmapFft = 257,        // a spectrum: the FFT block
};

const gfx::Bitmap& firFilterPicture();
const gfx::Bitmap& statisticsPicture();
const gfx::Bitmap& fftPicture();

// The picture of bitmap resource `id`; null for a number that is not one of the above.
const gfx::Bitmap* signalPicture(unsigned id);

} // namespace korvex::resources
