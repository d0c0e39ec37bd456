// Clearing the processor's vector registers after a secret passed through
// them. memcpy, strlen and the like move texts through these registers, and
// they keep their contents until other code happens to overwrite them: the
// dynamic linker's first, lazily bound call of a function saves all of them
// (XSAVE) onto the calling thread's stack, as does a signal's frame, where a
// password would then stay long after the buffers that held it were wiped.
#pragma once

namespace vemo {

// Zeroes every vector register this processor has (xmm, ymm and zmm 0 to 31
// on x86-64, as far as present); nothing on other processors.
void WipeVectorRegisters() noexcept;

}  // namespace vemo
