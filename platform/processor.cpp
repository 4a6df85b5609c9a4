#include "platform/processor.h"

namespace korvida {

bool processor_has_avx2()
{
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
    static const bool has = [] {
        // Also when asked before the runtime's own constructors have run
        // (from the initialiser of a table of statics).
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

} // namespace korvida
