// Reading a drawing file for the tool's commands: the container and the raw
// stream, with the reason when either is refused.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdio>
#include <string>

#include "document/drawing_file.h"
#include "model/container.h"
#include "params/default_params.h"
#include "state/tool_layers.h"

namespace korvida::tool {

// Expands and parses the file; prints the reason to stderr on failure.
inline bool read_drawing_for_tool(const std::string& path, std::string& raw, DrawingFileContent& content,
                                  int* chunks = nullptr)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot open\n", path.c_str());
        return false;
    }
    const QByteArray bytes = file.readAll();
    const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
    const ContainerStatus status = expand_container(view, raw);
    if (status != ContainerStatus::Ok) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), container_message(status).toUtf8().constData());
        return false;
    }
    if (chunks)
        *chunks = static_cast<int>((raw.size() + kChunkRawSize - 1) / kChunkRawSize);
    std::string why;
    if (read_drawing_stream(raw, content, &why) != StreamStatus::Ok) {
        std::fprintf(stderr, "%s: refused: %s\n", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

// Reads the file and gives the machine its own tools on the built-in values,
// with every tool the drawing uses switched on, as opening the file leaves
// them; prints the reason to stderr on failure.
inline bool open_drawing_for_tool(const std::string& path, DrawingFileContent& content, MachineState& machine,
                                  ToolLayers& layers)
{
    std::string raw;
    if (!read_drawing_for_tool(path, raw, content))
        return false;
    ParamStore params;
    QString why;
    if (!builtin_params_with_drawing(content.params, content.version, params, machine, &why)) {
        std::fprintf(stderr, "%s\n", why.toUtf8().constData());
        return false;
    }
    layers.update_tool_buttons(content.model, true);
    return true;
}

} // namespace korvida::tool
