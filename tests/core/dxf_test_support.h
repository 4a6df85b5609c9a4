// Helpers of the DXF reader tests: DXF text from compact pair lists and an
// import into tables of the test's own.
#pragma once

#include <string>
#include <string_view>

#include "formats/dxf_reader.h"
#include "model/check_model.h"
#include "tests/support/import_rig.h"

namespace korvida::test {

// "0;LINE;10;1" -> lines "0", "LINE", "10", "1" inside an ENTITIES section.
inline std::string entities(std::string_view pairs, std::string_view eol = "\r\n")
{
    std::string text = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    std::string body(pairs);
    size_t start = 0;
    while (start <= body.size()) {
        const size_t end = std::min(body.find(';', start), body.size());
        text += body.substr(start, end - start);
        text += "\r\n";
        start = end + 1;
    }
    text += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    if (eol != "\r\n") {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 2, "\r\n") == 0) {
                out += eol;
                ++i;
            } else {
                out += text[i];
            }
        }
        return out;
    }
    return text;
}

// A drawing, its pool and the state around them, all the test's own.
struct ImportBench : ImportRig {
    DrawingModel& drawing = owned.model;
    VectorPool& pool = owned.pool;
    ToolLayers& layers = owned.tool_layers;
    DocumentState& document = owned.document;
    MachineState& machine = owned.machine;

    int run(std::string_view text, double unit_factor = 40.0)
    {
        ImportTarget t = target();
        return import_dxf_text(text, QStringLiteral("test.dxf"), unit_factor, t, port);
    }
    int run_file(const QString& path, const QString& unit = QStringLiteral("Millimeter"),
                 const QString& user_value = QStringLiteral("25,4"))
    {
        ImportTarget t = target();
        const DxfUnitChoice choice {unit, user_value};
        return import_dxf(path, choice, t, port);
    }

    int count() const { return drawing.object_count(); }
    const DrawObject& object(int p) const { return drawing.object_at(p); }
    std::vector<PathVector> chain(int p) const { return read_object_chain(pool, object(p)); }
    const CircleShape& shape(int p) const { return drawing.circle_shapes[static_cast<size_t>(object(p).shape_index)]; }
    bool model_ok() const { return check_model(drawing, pool).empty(); }
};

} // namespace korvida::test
