#pragma once
// Which vector instructions the drawing kernels may use, asked of the processor once.
//
// A kernel is compiled in clones ([[gnu::target]]) and picks one at its first call rather
// than through an ifunc, whose resolver would run while the dynamic loader relocates the
// library, before a sanitizer's runtime is ready.

namespace korvex::gfx {

enum class VectorIsa {
    Generic, // the compiler's baseline (SSE2 on x86-64, NEON on AArch64)
    Avx2,
    Avx512, // AVX-512 F, BW and VL
};

VectorIsa vectorIsa();

} // namespace korvex::gfx
