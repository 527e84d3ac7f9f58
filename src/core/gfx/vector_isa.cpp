/*
 * Picks the widest vector level an x86 processor supports, trying AVX-512 before AVX2, and keeps
 * the answer in a function-local static; other architectures get Generic.
 */
#include "core/gfx/vector_isa.h"

namespace korvex::gfx {

VectorIsa vectorIsa() {
#if defined(__x86_64__) || defined(__i386__)
    static const VectorIsa isa = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512vl"))
            return VectorIsa::Avx512;
        return __builtin_cpu_supports("avx2") ? VectorIsa::Avx2 : VectorIsa::Generic;
    }();
    return isa;
#else
    return VectorIsa::Generic;
#endif
}

} // namespace korvex::gfx
