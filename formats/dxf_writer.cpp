// DXF export: the text of the file and its safe writing.
#include "formats/dxf_writer.h"

#include <QSaveFile>
#include <algorithm>

#include "platform/number_text.h"

namespace korvida {

namespace {

// Builds a drawing as DXF text in memory and saves it to disk. All output is appended to one
// buffer in file order: a fixed header section, then an ENTITIES section with one POLYLINE per
// object, then EOF. export_dxf gets the path and hands it to write_dxf_file, which has the
// complete text before it opens the file.
class DxfLines {
public:
    // A group code or a number as a numeric print item: a blank or the
    // minus sign, the digits, a trailing blank.
    void number(int32_t v)
    {
        out_ += v < 0 ? "-" : " ";
        // Widened to 64 bits before negating, as -INT32_MIN does not fit in 32 bits. The sign is
        // already written, so -5 becomes "-5 " and 62 becomes " 62 ".
        out_ += std::to_string(v < 0 ? -int64_t {v} : int64_t {v});
        out_ += " \r\n";
    }
    void text(std::string_view t)
    {
        out_ += t;
        out_ += "\r\n";
    }
    void pair(int32_t code, std::string_view t)
    {
        number(code);
        text(t);
    }
    // A length in model units as millimetres, with the point as separator.
    void millimetres(int32_t code, int32_t v)
    {
        // 40000 model units are 1 mm: 40000 / 40 / 1000 = 1.
        std::string t = number_text(double(v) / 40.0 / 1000.0);
        std::replace(t.begin(), t.end(), ',', '.');
        pair(code, t);
    }
    // Moves the buffer out, so this must be the last call on the object.
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

void header(DxfLines& d)
{
    d.pair(999, "Korvida DXF export");
    d.pair(0, "SECTION");
    d.pair(2, "HEADER");
    d.pair(9, "$ACADVER");
    d.pair(1, "AC1009");
    d.pair(9, "$INSBASE");
    for (int32_t code : {10, 20, 30}) {
        d.number(code);
        d.number(0);
    }
    d.pair(9, "$EXTMIN");
    for (int32_t code : {10, 20}) {
        d.number(code);
        d.number(0);
    }
    d.pair(9, "$EXTMAX");
    // The extents are constants, 0 to 1000, and do not follow the drawing.
    for (int32_t code : {10, 20}) {
        d.number(code);
        d.number(1000);
    }
    d.pair(0, "ENDSEC");
}

void polyline(DxfLines& d, const DrawObject& o, const VectorPool& pool)
{
    d.pair(0, "POLYLINE");
    d.pair(8, "0");
    d.pair(66, "1");
    d.pair(10, "0");
    d.pair(20, "0");
    d.pair(30, "0");
    d.number(62);
    // The tool number serves as the colour; the importer's colour_tool maps 1 to 9 back unchanged.
    d.number(o.tool);
    d.pair(70, o.closed.is_set() ? "1" : "0");
    const std::vector<PathVector> chain = read_object_chain(pool, o);
    // Starts at 1: the first entry of an object is its header, which carries the tool in x and is
    // no point.
    for (size_t j = 1; j < chain.size(); ++j) {
        d.pair(0, "VERTEX");
        d.pair(8, "0");
        d.millimetres(10, chain[j].x);
        d.millimetres(20, chain[j].y);
        d.millimetres(30, chain[j].z);
    }
    d.pair(0, "SEQEND");
}

} // namespace

std::string dxf_export_text(const DrawingModel& drawing, const VectorPool& pool)
{
    DxfLines d;
    header(d);
    d.pair(0, "SECTION");
    d.pair(2, "ENTITIES");
    // The last index is inclusive; at -1 the section stays empty.
    for (int32_t p = 0; p <= drawing.last_object_index; ++p)
        polyline(d, drawing.object_at(p), pool);
    d.pair(0, "ENDSEC");
    d.pair(0, "EOF");
    return d.take();
}

bool write_dxf_file(const QString& path, const DrawingModel& drawing, const VectorPool& pool, UserPort& port)
{
    const std::string text = dxf_export_text(drawing, pool);
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, which is reached only after every byte was
    // accepted, so a failed write leaves an existing file as it was.
    const bool ok = file.open(QIODevice::WriteOnly) &&
        file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) && file.commit();
    if (!ok)
        port.message_box(
            QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden:\n%2").arg(path, file.errorString()),
            QStringLiteral("Datei als dxf exportieren"), QStringLiteral("OK"), QString());
    return ok;
}

QString export_dxf(FilePort& files, UserPort& port, const DrawingModel& drawing, const VectorPool& pool)
{
    FileDialogState dialog;
    const QString path = files.save_file(QStringLiteral("Datei speichern"), QStringLiteral("AutoCAD (*.dxf)| *.dxf;"),
                                         QStringLiteral("Neu"), dialog);
    if (path.isEmpty())
        return {};
    write_dxf_file(path, drawing, pool, port);
    return path;
}

} // namespace korvida
