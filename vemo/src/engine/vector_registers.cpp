/*
 * Zeroes the vector registers with inline assembly chosen at run time for the widest extension an
 * x86-64 processor offers. The first call of WipeVectorRegisters detects that extension and keeps
 * it in a static; each call then switches on it to one of three wipers. On other architectures the
 * function is empty.
 */
#include "engine/vector_registers.h"

namespace vemo {

#if defined(__x86_64__)
namespace {

enum class VectorUnit { kSse, kAvx, kAvx512 };

// Widest first: a processor with AVX-512 reports AVX too, so the other order would choose kAvx
// there and leave zmm16-31 as they were. kSse needs no test, since SSE2 belongs to x86-64 itself.
VectorUnit DetectVectorUnit() noexcept {
    __builtin_cpu_init();  // the library may run before libgcc's constructor did
    if (__builtin_cpu_supports("avx512f")) return VectorUnit::kAvx512;
    if (__builtin_cpu_supports("avx")) return VectorUnit::kAvx;
    return VectorUnit::kSse;
}

// vzeroall clears ymm0-15 and, with AVX-512, the upper halves of zmm0-15;
// zmm16-31, which glibc's string functions prefer there, need their own.
[[gnu::target("avx512f")]] void WipeAvx512() noexcept {
    // Being volatile, the statement stays although nothing reads a result from it; the clobber
    // list tells the compiler that values it kept in these registers are gone.
    asm volatile(
        "vpxord %%zmm16, %%zmm16, %%zmm16\n\tvpxord %%zmm17, %%zmm17, %%zmm17\n\t"
        "vpxord %%zmm18, %%zmm18, %%zmm18\n\tvpxord %%zmm19, %%zmm19, %%zmm19\n\t"
        "vpxord %%zmm20, %%zmm20, %%zmm20\n\tvpxord %%zmm21, %%zmm21, %%zmm21\n\t"
        "vpxord %%zmm22, %%zmm22, %%zmm22\n\tvpxord %%zmm23, %%zmm23, %%zmm23\n\t"
        "vpxord %%zmm24, %%zmm24, %%zmm24\n\tvpxord %%zmm25, %%zmm25, %%zmm25\n\t"
        "vpxord %%zmm26, %%zmm26, %%zmm26\n\tvpxord %%zmm27, %%zmm27, %%zmm27\n\t"
        "vpxord %%zmm28, %%zmm28, %%zmm28\n\tvpxord %%zmm29, %%zmm29, %%zmm29\n\t"
        "vpxord %%zmm30, %%zmm30, %%zmm30\n\tvpxord %%zmm31, %%zmm31, %%zmm31\n\t"
        "vzeroall" ::
            : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9",
              "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "xmm16", "xmm17", "xmm18",
              "xmm19", "xmm20", "xmm21", "xmm22", "xmm23", "xmm24", "xmm25", "xmm26", "xmm27",
              "xmm28", "xmm29", "xmm30", "xmm31");
}

// The attribute enables AVX for this function alone. Without AVX, vzeroall is an illegal
// instruction, so the call must stay behind the detection.
[[gnu::target("avx")]] void WipeAvx() noexcept {
    asm volatile("vzeroall" ::
                     : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8",
                       "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
}

// This form of pxor clears the low 128 bits and leaves the upper half of a ymm register unchanged,
// so it suffices just where AVX is absent.
void WipeSse() noexcept {
    asm volatile(
        "pxor %%xmm0, %%xmm0\n\tpxor %%xmm1, %%xmm1\n\tpxor %%xmm2, %%xmm2\n\t"
        "pxor %%xmm3, %%xmm3\n\tpxor %%xmm4, %%xmm4\n\tpxor %%xmm5, %%xmm5\n\t"
        "pxor %%xmm6, %%xmm6\n\tpxor %%xmm7, %%xmm7\n\tpxor %%xmm8, %%xmm8\n\t"
        "pxor %%xmm9, %%xmm9\n\tpxor %%xmm10, %%xmm10\n\tpxor %%xmm11, %%xmm11\n\t"
        "pxor %%xmm12, %%xmm12\n\tpxor %%xmm13, %%xmm13\n\tpxor %%xmm14, %%xmm14\n\t"
        "pxor %%xmm15, %%xmm15" ::
            : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9",
              "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
}

}  // namespace

void WipeVectorRegisters() noexcept {
    // Initialized once, even when several threads make the first call together.
    static const VectorUnit unit = DetectVectorUnit();
    switch (unit) {
        case VectorUnit::kAvx512:
            WipeAvx512();
            break;
        case VectorUnit::kAvx:
            WipeAvx();
            break;
        case VectorUnit::kSse:
            WipeSse();
            break;
    }
}
#else
void WipeVectorRegisters() noexcept {}
#endif

}  // namespace vemo
