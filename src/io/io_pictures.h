#pragma once
// The 16 x 16 faces of the I/O blocks, drawn once; the block adds its link lamp at paint time.

#include "core/gfx/bitmap.h"

namespace korvex::io {

const gfx::Bitmap& mqttSubscriberPicture();
const gfx::Bitmap& mqttPublisherPicture();
const gfx::Bitmap& modbusPollerPicture();
const gfx::Bitmap& modbusWriterPicture();
const gfx::Bitmap& scpiInstrumentPicture();

} // namespace korvex::io
