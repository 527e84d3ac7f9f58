#pragma once
// Run-time choice between the AVX2/FMA kernels and the portable ones.

namespace korvex::analysis {

// True when the processor offers AVX2 and FMA and the vector paths are not disabled.
bool useVectorPaths();

// Forces the portable kernels (true) or restores the automatic choice (false). For tests and
// benchmarks that compare the two paths; not meant to be switched while transforms run.
void forcePortablePaths(bool force);

} // namespace korvex::analysis
