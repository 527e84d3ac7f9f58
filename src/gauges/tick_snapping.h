#pragma once
// Where a value moved "only at ticks" comes to rest, and the key step of the input gauges.
// A linear scale snaps to its minor ticks (one minor interval is the range divided by
// (major NumOfTicks + 1) * (minor NumOfTicks + 1)); a logarithmic scale snaps within the
// decade of the value: to multiples of 10 from 10 on, else to multiples of the power of ten
// below the value.

namespace korvex::gauges {

// One minor interval of a linear scale.
double minorTickInterval(float minValue, float maxValue, int majorTicks, int minorTicks);

// The minor tick nearest to v (exact halves go down), counted from minValue in steps of
// `interval`. A non-positive or non-finite interval leaves v as it is.
float snapToMinorTick(float v, float minValue, double interval);

// The tick of a logarithmic scale at or above v in its decade: 237 -> 230, 4.2 -> 5,
// 0.042 -> 0.05. A value that is not positive (or not finite) is left as it is.
float snapToLogTick(float v);

// The key step on a logarithmic scale moving "only at ticks": the value's decade (the power of
// ten at or below it), or a tenth of it when the value is that power and the key moves toward
// the minimum. 0 (no step) for a value that is not positive.
double logKeyStep(float current, bool towardMinimum);

} // namespace korvex::gauges
