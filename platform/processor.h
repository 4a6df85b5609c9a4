// What the processor offers beyond what the build targets, asked once:
// code written for wider vectors runs only where the processor has them.
#pragma once

namespace korvida {

// True where the processor has 256-bit integer vectors (AVX2); false where
// the build cannot ask (not x86-64, or a compiler without the builtin).
bool processor_has_avx2();

} // namespace korvida
