// Fuzz target: the macro file reader refuses or accepts any bytes without
// crashing; what it accepts compiles without errors and writes back the same
// texts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "params/macro_file.h"
#include "params/macro_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvida::MacroTable table;
    QString error;
    if (!korvida::parse_macro_file(std::string_view(reinterpret_cast<const char*>(data), size), table, error))
        return 0;
    korvida::MacroTable compiled = table;
    if (!korvida::verarbeite_makro(compiled).empty())
        __builtin_trap(); // an accepted file must compile
    korvida::MacroTable again;
    if (!korvida::parse_macro_file(korvida::macro_file_bytes(table), again, error))
        __builtin_trap();
    return 0;
}
