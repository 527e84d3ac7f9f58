#pragma once
// The tick counts of a logarithmic linear scale: the major ticks on the decades and eight
// minor ticks in each decade (on 2 to 9 times the decade). Set quietly, so the ticks do not
// notify their owner.

namespace korvex::objects {
class CLinearScale;
class CMajorTick;
class CMinorTick;
} // namespace korvex::objects

namespace korvex::gauges {

// Nothing unless the scale is logarithmic with a range of more than one.
void applyDecadeTickCounts(const objects::CLinearScale& scale, objects::CMajorTick& majorTicks,
                           objects::CMinorTick& minorTicks);

} // namespace korvex::gauges
