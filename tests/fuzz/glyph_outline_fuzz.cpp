// Random word buffers through the text tool's outline parser: no crash, no
// read outside the buffer (the address sanitizer watches a copy of exactly
// the buffer's size), whatever the sizes, types and counts say.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "construct/glyph_outline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvida;
    const size_t n = size / 4;
    const std::unique_ptr<int32_t[]> words(new int32_t[n == 0 ? 1 : n]);
    if (n > 0)
        std::memcpy(words.get(), data, n * 4);
    ViewState view;
    view.view_scale = 100.0;
    view.canvas_height = 300.0f;
    DrawingModel model;
    VectorPool pool;
    ScriptedUserPort user;
    glyph_outline_to_objects(std::span<const int32_t>(words.get(), n), 1200, 3000, view, model, pool, user);
    return 0;
}
