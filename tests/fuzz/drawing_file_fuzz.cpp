// Fuzz target: a drawing file's bytes, expanded and read; an accepted file is
// put in place and its undo history walked, as the program would after Open.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "document/drawing_file.h"
#include "document/drawing_samples.h"
#include "model/check_model.h"
#include "model/container.h"

using namespace korvida;

namespace {

void use(DrawingFileContent& c)
{
    samples::OwnedDrawing d;
    d.pool = std::move(c.pool);
    d.model = std::move(c.model);
    d.undo = std::move(c.undo);
    if (!check_model(d.model, d.pool).empty())
        __builtin_trap(); // the reader let a broken drawing through
    auto ctx = d.undo_context();
    for (int k = 0; k < 12; ++k)
        perform_undo(ctx, true);
    for (int k = 0; k < 12; ++k)
        perform_redo(ctx, true);
    const std::string again = write_drawing_stream(d.targets());
    auto back = std::make_unique<DrawingFileContent>();
    read_drawing_stream(again, *back);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string raw;
    // Most mutations break the deflate streams; read the bytes as a raw stream
    // too, so the reader itself is reached.
    if (expand_container(bytes, raw) != ContainerStatus::Ok)
        raw.assign(bytes);
    auto content = std::make_unique<DrawingFileContent>();
    if (read_drawing_stream(raw, *content) == StreamStatus::Ok)
        use(*content);
    return 0;
}
