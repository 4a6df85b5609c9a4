// DXF export: the text of the file, the drawing order, the way back through
// the DXF reader, and a file that is written whole or not at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "formats/dxf_writer.h"
#include "tests/core/dxf_test_support.h"

using namespace korvida;
using korvida::test::ImportBench;

namespace {

// 40000 model units make one millimetre in the exported text: a point at kMm is written as 1.
constexpr int32_t kMm = 40000;

// Stands in for the save dialog: it returns the preset answer and keeps the arguments for the test
// to check. An answer left empty plays the cancelled dialog.
struct ScriptedSave : FilePort {
    QString answer;
    QString title, filter, proposed;
    QString open_file(const QString&, const QString&, FileDialogState&) override { return {}; }
    QString save_file(const QString& t, const QString& f, const QString& p, FileDialogState&) override
    {
        title = t;
        filter = f;
        proposed = p;
        return answer;
    }
};

std::vector<PathVector> points(std::initializer_list<std::pair<int32_t, int32_t>> xy)
{
    std::vector<PathVector> v;
    // The code is chosen before push_back adds the vector, so v is empty for the first point
    // alone; that one gets CODE_FIRST, the others CODE_FOLLOWING.
    for (const auto& [x, y] : xy)
        v.push_back({v.empty() ? CODE_FIRST : CODE_FOLLOWING, x, y, 0});
    return v;
}

// Compared byte for byte, so the blanks around codes and values count. The extents stay at 0 and
// 1000 whatever the drawing holds.
const char* const HEADER = " 999 \r\nKorvida DXF export\r\n 0 \r\nSECTION\r\n 2 \r\nHEADER\r\n 9 \r\n$ACADVER\r\n"
                           " 1 \r\nAC1009\r\n 9 \r\n$INSBASE\r\n 10 \r\n 0 \r\n 20 \r\n 0 \r\n 30 \r\n 0 \r\n"
                           " 9 \r\n$EXTMIN\r\n 10 \r\n 0 \r\n 20 \r\n 0 \r\n 9 \r\n$EXTMAX\r\n 10 \r\n 1000 \r\n"
                           " 20 \r\n 1000 \r\n 0 \r\nENDSEC\r\n 0 \r\nSECTION\r\n 2 \r\nENTITIES\r\n";
// Closes the ENTITIES section that HEADER leaves open, so HEADER + END is the whole file of an
// empty drawing.
const char* const END = " 0 \r\nENDSEC\r\n 0 \r\nEOF\r\n";

// Takes the coordinates as text, so that a test pins down how numbers are formatted and not just
// their values.
std::string vertex(const char* x, const char* y)
{
    return std::string(" 0 \r\nVERTEX\r\n 8 \r\n0\r\n 10 \r\n") + x + "\r\n 20 \r\n" + y + "\r\n 30 \r\n0\r\n";
}

// The tool number of the object goes out as the colour in group 62; group 70 is 1 for a closed
// object and 0 for an open one.
std::string polyline_head(int colour, bool closed)
{
    return " 0 \r\nPOLYLINE\r\n 8 \r\n0\r\n 66 \r\n1\r\n 10 \r\n0\r\n 20 \r\n0\r\n 30 \r\n0\r\n 62 \r\n " +
        std::to_string(colour) + " \r\n 70 \r\n" + (closed ? "1" : "0") + "\r\n";
}

} // namespace

TEST(DxfWriter, TextOfEmptyDrawingAndSquare)
{
    DrawingModel drawing;
    VectorPool pool;
    EXPECT_EQ(dxf_export_text(drawing, pool), std::string(HEADER) + END);

    // The last point repeats the first, which makes the object closed. The repeat is still
    // written, so five vertices are expected along with the closed flag.
    append_object(drawing, pool, points({{0, 0}, {kMm, 0}, {kMm, kMm}, {0, kMm}, {0, 0}}), 2, KIND_CONTOUR,
                  SlotPolicy::Reader);
    // Divided by 40000, -1000 gives -0.025, 500 gives 0.0125 and a single unit gives 0.000025,
    // which must be neither rounded away nor written with an exponent.
    append_object(drawing, pool, points({{-1000, 500}, {1, 12 * kMm + kMm / 2}}), 10, KIND_LINE, SlotPolicy::Reader);
    const std::string expected = std::string(HEADER) + polyline_head(2, true) + vertex("0", "0") + vertex("1", "0") +
        vertex("1", "1") + vertex("0", "1") + vertex("0", "0") + " 0 \r\nSEQEND\r\n" + polyline_head(10, false) +
        vertex("-0.025", "0.0125") + vertex("0.000025", "12.5") + " 0 \r\nSEQEND\r\n" + END;
    EXPECT_EQ(dxf_export_text(drawing, pool), expected);
}

TEST(DxfWriter, ObjectsFollowTheDrawingOrder)
{
    DrawingModel drawing;
    VectorPool pool;
    append_object(drawing, pool, points({{0, 0}, {kMm, 0}}), 1, KIND_LINE, SlotPolicy::Reader);
    append_object(drawing, pool, points({{0, 0}, {2 * kMm, 0}}), 3, KIND_LINE, SlotPolicy::Reader);
    // Only the order list changes; the objects stay where they were stored. Tool 3, appended
    // second, must now be written first.
    std::swap(drawing.draw_order[0], drawing.draw_order[1]);
    const std::string text = dxf_export_text(drawing, pool);
    EXPECT_LT(text.find(" 62 \r\n 3 \r\n"), text.find(" 62 \r\n 1 \r\n"));
}

namespace {

// The points of an object without repeats (the DXF reader starts a
// polyline with its first vertex twice and closes a closed one once more).
std::vector<IntPoint> distinct_points(const std::vector<PathVector>& chain)
{
    std::vector<IntPoint> v;
    // The points start at entry 1 of a chain. Only neighbouring repeats are dropped, so the
    // closing point of a contour stays, as it follows a different point.
    for (size_t i = 1; i < chain.size(); ++i)
        if (v.empty() || !(v.back() == IntPoint {chain[i].x, chain[i].y}))
            v.push_back({chain[i].x, chain[i].y});
    return v;
}

} // namespace

// Exported and read again as millimetres: the same objects with the same
// points and tools.
TEST(DxfWriter, ReimportGivesTheSamePoints)
{
    ImportBench src;
    append_object(src.drawing, src.pool, points({{0, 0}, {4 * kMm, 0}, {4 * kMm, 3 * kMm}, {0, 0}}), 2, KIND_CONTOUR,
                  SlotPolicy::Reader);
    // Odd values that need all six decimals, such as 7 / 40000 = 0.000175, show that no unit is
    // lost on the way out and back.
    append_object(src.drawing, src.pool, points({{7, -13}, {123457, 98765}, {-40001, 3}}), 5, KIND_CONTOUR,
                  SlotPolicy::Reader);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.dxf"));
    ASSERT_TRUE(write_dxf_file(path, src.drawing, src.pool, src.port));

    ImportBench back;
    // The exported header names no unit, so the reader has to be told millimetres to arrive at the
    // same model units.
    ASSERT_EQ(back.run_file(path, QStringLiteral("Millimeter")), 0);
    ASSERT_EQ(back.count(), 2);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(distinct_points(back.chain(p)), distinct_points(src.chain(p))) << p;
        EXPECT_EQ(back.object(p).tool, src.object(p).tool);
        EXPECT_EQ(back.object(p).closed, src.object(p).closed);
    }
}

TEST(DxfWriter, CancelledDialogWritesNothing)
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    // A file written under a relative name, such as the proposed one, would land in this directory
    // and show up in the listing below.
    QDir::setCurrent(dir.path());
    DrawingModel drawing;
    VectorPool pool;
    append_object(drawing, pool, points({{0, 0}, {kMm, 0}}), 1, KIND_LINE, SlotPolicy::Reader);
    ScriptedSave files;
    ScriptedUserPort port;
    EXPECT_TRUE(export_dxf(files, port, drawing, pool).isEmpty());
    EXPECT_EQ(files.title, QStringLiteral("Datei speichern"));
    EXPECT_EQ(files.proposed, QStringLiteral("Neu"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(port.messages.empty());

    files.answer = dir.filePath(QStringLiteral("a.dxf"));
    EXPECT_EQ(export_dxf(files, port, drawing, pool), files.answer);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("a.dxf")});
    // The current directory belongs to the whole process, so later tests would otherwise start in
    // the deleted temporary one.
    QDir::setCurrent(before);
}

// A file that can't be written is reported, and leaves no partial file and
// no temporary file behind.
TEST(DxfWriter, FailedWriteIsReportedAndLeavesNothing)
{
    QTemporaryDir dir;
    DrawingModel drawing;
    VectorPool pool;
    ScriptedUserPort port;
    // The directory "missing" is never created, so the file can't be opened for writing.
    EXPECT_FALSE(write_dxf_file(dir.filePath(QStringLiteral("missing/out.dxf")), drawing, pool, port));
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_TRUE(port.messages[0].text.contains(QStringLiteral("kann nicht geschrieben werden")));

    // Over an existing file: the old file stays until the new one is whole.
    const QString path = dir.filePath(QStringLiteral("keep.dxf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    // Closing flushes "old" to the disk, so the export really meets an existing file with content.
    f.close();
    ASSERT_TRUE(write_dxf_file(path, drawing, pool, port));
    QFile g(path);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_TRUE(g.readAll().startsWith(" 999 \r\n"));
    // QDir::Hidden makes the listing include temporary files whose names start with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("keep.dxf")});
}
