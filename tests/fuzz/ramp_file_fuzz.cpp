// Fuzz target: the ramp file reader refuses or accepts any bytes without
// crashing, and what it accepts can be computed and written again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "params/ramp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvida::RampDefinition ramp;
    QString error;
    if (korvida::parse_ramp_file(std::string_view(reinterpret_cast<const char*>(data), size), ramp, error)) {
        if (!korvida::compute_ramp(ramp))
            __builtin_trap(); // a loaded ramp must always be computable
        (void)korvida::ramp_file_bytes(ramp);
    }
    return 0;
}
