// DIN/ISO programs read on worker threads give the drawing, the report, the
// messages and the progress of the reading on one thread, to the byte: the
// comment state carried across the stretches the text is cleaned in, the
// shared position of moves whose points are built elsewhere, the objects
// split by the entry limit, and a points limit met in mid-program. A large
// program file read in pieces instead of whole gives them too.
#include <gtest/gtest.h>

#include <sched.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>

#include "tests/core/diniso_test_support.h"

using namespace korvida;
using korvida::test::DinIsoBench;

namespace {

// A program of a few MB with every kind of move and word: arcs in the three
// planes by centre and by radius (short and long way, full circles, helices,
// impossible radii), incremental stretches, tools, feeds alone and beside
// rapids, targets beyond the drawing area, inch and mm, and comments of
// every kind, one of them running over many lines across the first MB.
std::string mixed_program()
{
    std::string p = "%\nO0100 (MIXED)\nG21 G90 G17\nT1 M6\n";
    for (int shape = 0; p.size() < 2'300'000; ++shape) {
        const int x = shape % 97 * 7, y = shape / 97 % 89 * 5;
        const std::string xs = std::to_string(x), ys = std::to_string(y);
        p += "N" + std::to_string(shape) + " G0 X" + xs + " Y" + ys + " F900 ; rapid\nG1 Z-1. F" +
            std::to_string(100 + shape % 7 * 50) + "\n";
        switch (shape % 9) {
        case 0:
            p += "G2 X" + std::to_string(x + 4) + " Y" + ys + " I2 J0\nG3 X" + xs + " Y" + ys + " R2.\n";
            break;
        case 1:
            p += "G18 G2 X" + std::to_string(x + 2) + " Z-3 R-1.5\nG17\n";
            break;
        case 2:
            p += "G19 G3 Y" + std::to_string(y + 2) + " Z-2 J1 K0\nG17\n";
            break;
        case 3:
            p += "G3 I1.5 J0 Z-4.\n(full circle as a helix)\nG2 X" + std::to_string(x + 100) + " R0.1\n";
            break;
        case 4:
            p += "G91 G1 X0.5 Y0.25\nX-0.5\nG3 X1 Y1 I1 J0\nG90\n";
            break;
        case 5:
            p += "T" + std::to_string(1 + shape % 10) + "\nF250\nG1 X" + xs + "," + std::to_string(shape % 10) + " Y" +
                ys + "\n";
            break;
        case 6:
            // After a move beyond the area the path is still where it was.
            p += "G1 X99999999999 Y3\nG2 X1 Y1 I-999999999 J0\nG1 X" + xs + "\nG91 Y1\nG90\n";
            break;
        case 7:
            p += "G20 G1 X0.1 Y0.2\nG21\nG2 X" + xs + " Y" + ys + " I0 J0\n";
            break;
        default:
            p += "G1 X" + std::to_string(x + 3) + " Y" + std::to_string(y + 3) + " (one (nested ) comment)\n";
            break;
        }
        p += "G0 Z5.\n";
        // Across the first MB, where the text is cut for its cleaning.
        if (p.size() > 1'046'000 && p.size() < 1'048'000)
            p += "(a comment\nover\nmany lines\n" + std::string(4000, 'x') + "\n; % G1 X1\n)\n";
    }
    p += "M30\n%\n";
    return p;
}

// Where two drawing streams first differ, npos for none: a failure names
// the place instead of listing (and diffing) megabytes.
size_t first_difference(const std::string& got, const std::string& want)
{
    const auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    return g == got.end() && w == want.end() ? std::string::npos : static_cast<size_t>(g - got.begin());
}

struct Reading {
    std::string drawing;
    DinIsoReport report;
    std::vector<QString> messages;
    std::vector<std::pair<int, int>> progress;
};

// Keeps every progress call, not only the last.
struct ProgressLog : ScriptedUserPort {
    std::vector<std::pair<int, int>> calls;
    void progress(int value, int maximum) override
    {
        calls.emplace_back(value, maximum);
        ScriptedUserPort::progress(value, maximum);
    }
};

// What a reading left: the drawing's file stream, the messages and every
// progress call.
Reading reading_of(DinIsoBench& b, const ProgressLog& port, const DinIsoReport& report)
{
    Reading r;
    r.report = report;
    r.drawing = write_drawing_stream(b.owned.targets());
    for (const auto& m : port.messages)
        r.messages.push_back(m.text);
    r.progress = port.calls;
    return r;
}

Reading read(const std::string& program, DinIsoLimits limits, bool threads)
{
    limits.threads_from_bytes = threads ? 0 : SIZE_MAX;
    DinIsoBench b;
    ProgressLog port;
    std::string text = program;
    ImportTarget t = b.target();
    const DinIsoReport report =
        import_din_iso_text(text, QStringLiteral("test.iso"), test::millimetres(), t, port, limits);
    return reading_of(b, port, report);
}

} // namespace

TEST(DinIsoThreads, SameDrawingAsOnOneThread)
{
    const std::string program = mixed_program();
    struct Case {
        const char* what;
        DinIsoLimits limits;
    };
    DinIsoLimits few_points;
    few_points.max_points = 150'000; // met in mid-program
    DinIsoLimits short_objects;
    short_objects.max_object_entries = 7; // arcs split over objects
    const Case cases[] = {{"no limit met", {}}, {"points limit", few_points}, {"short objects", short_objects}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading one = read(program, c.limits, false);
        const Reading many = read(program, c.limits, true);
        EXPECT_EQ(first_difference(many.drawing, one.drawing), std::string::npos);
        EXPECT_EQ(many.report.skipped_moves, one.report.skipped_moves);
        EXPECT_EQ(many.report.too_long, one.report.too_long);
        EXPECT_EQ(many.messages, one.messages);
        EXPECT_EQ(many.progress, one.progress);
        // The cases meet what they are there for.
        EXPECT_GT(one.report.skipped_moves, 0);
        EXPECT_EQ(one.report.too_long, c.limits.max_points == few_points.max_points);
    }
}

TEST(DinIsoThreads, SameDrawingWhereTheObjectTableGrowsFar)
{
    // Tens of thousands of objects, a rapid and a cut each pair of lines,
    // then comments: the program is long enough for the table's room to be
    // taken at once, and the object table's next size is faulted in while
    // the objects before it are made, where the share read says it will
    // be needed. Once the objects reach past it; once they stop short of
    // it, and the faulted room stays unused.
    const auto objects = [](int pairs, size_t filler_bytes) {
        std::string p = "%\nG21 G90 G17\nT1 M6\n";
        for (int k = 0; k < pairs; ++k)
            p += "G0 X" + std::to_string(k % 200) + " Y" + std::to_string(k / 200 % 200) + "\nG1 X" +
                std::to_string(k % 200) + ".5 F100\n";
        while (p.size() < filler_bytes)
            p += "(only a comment)\n";
        return p + "M30\n";
    };
    struct Case {
        const char* what;
        std::string program;
    };
    // A large program's table has room for an entry per 64 bytes taken at
    // once: 12.7 MB give room for 196,607 entries, the size after 98,303,
    // a growth large enough to be faulted in early.
    const Case cases[] = {{"past the table", objects(55'000, 12'700'000)},
                          {"short of it", objects(45'000, 12'700'000)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading one = read(c.program, {}, false);
        const Reading many = read(c.program, {}, true);
        EXPECT_EQ(first_difference(many.drawing, one.drawing), std::string::npos);
        EXPECT_EQ(many.messages, one.messages);
    }
}

namespace {

// The calling thread, and the threads it starts, on the first `n` of the
// cores it may run on, for as long as this lives; ok() is false where it
// may run on fewer.
class OnCores {
public:
    explicit OnCores(int n)
    {
        CPU_ZERO(&before_);
        if (sched_getaffinity(0, sizeof before_, &before_) != 0)
            return;
        cpu_set_t set;
        CPU_ZERO(&set);
        int taken = 0;
        for (int c = 0; c < CPU_SETSIZE && taken < n; ++c) {
            if (CPU_ISSET(c, &before_)) {
                CPU_SET(c, &set);
                ++taken;
            }
        }
        ok_ = taken == n && sched_setaffinity(0, sizeof set, &set) == 0;
    }
    ~OnCores()
    {
        if (ok_)
            sched_setaffinity(0, sizeof before_, &before_);
    }
    OnCores(const OnCores&) = delete;
    OnCores& operator=(const OnCores&) = delete;
    bool ok() const { return ok_; }

private:
    cpu_set_t before_;
    bool ok_ = false;
};

} // namespace

TEST(DinIsoThreads, SameDrawingOnTwoAndOnFourCores)
{
    // The workers that store the objects work the arcs' chord points out
    // where they are stored, on two cores (more workers than cores) as on
    // four. An arc opens the drawing, its first chord point the object's
    // first; objects of 7 entries split arcs over objects, where the
    // builder takes the points itself.
    // The mixed program's first 400 kB hold every kind of move many times.
    std::string program = mixed_program();
    program.resize(program.rfind('\n', 400'000) + 1);
    program += "M30\n";
    program.insert(program.find("T1 M6\n") + 6, "G3 X10. Y0. I5. J0. F100.\n");
    DinIsoLimits short_objects;
    short_objects.max_object_entries = 7;
    for (const DinIsoLimits& limits : {DinIsoLimits {}, short_objects}) {
        const Reading one = read(program, limits, false);
        for (const int cores : {2, 4}) {
            SCOPED_TRACE(std::to_string(cores) + " cores, objects of " + std::to_string(limits.max_object_entries));
            const OnCores on(cores);
            if (!on.ok()) {
                std::cout << "[          ] not " << cores << " cores to run on\n";
                continue;
            }
            const Reading many = read(program, limits, true);
            EXPECT_EQ(first_difference(many.drawing, one.drawing), std::string::npos);
            EXPECT_EQ(many.messages, one.messages);
        }
    }
}

namespace {

// The file read as Open reads it, whole or in pieces of piece_bytes.
Reading read_file(const QString& path, DinIsoLimits limits, size_t piece_bytes)
{
    limits.pieces_from_bytes = piece_bytes == 0 ? UINT64_MAX : 0;
    limits.piece_bytes = piece_bytes;
    DinIsoBench b;
    ProgressLog port;
    ImportTarget t = b.target();
    import_din_iso(path, test::millimetres(), t, port, limits);
    return reading_of(b, port, {});
}

} // namespace

TEST(DinIsoPieces, SameDrawingAsTheWholeText)
{
    // Pieces far shorter than the comment over many lines and the 4000-byte
    // line; the last line without its line end.
    std::string mixed = mixed_program();
    mixed.resize(mixed.size() - 1);
    // Lines after the program's end; CR LF line ends; a comment open at
    // the end of the file.
    const std::string ended = "G1 X1 Y1 F100\r\nG2 X3 Y1 I1 J0\r\nM30\r\nG1 X50 Y50\r\n(open";
    // A subprogram called before its label, which follows the program's
    // end: read whole after all.
    const std::string calls = "G1 X1 Y1 F100\nL7\nG1 X9\nM30\nG98 L7\nG1 X2 Y3\nG3 X4 Y5 R2\nG98 L0\n";
    // Comments over lines, cleaned on threads a line or two at a time: a
    // piece that starts inside a comment closed in it leaves the next piece
    // outside. Label lines that call nothing: the table's end lines beyond
    // its 101 entries, then a label it has no room for.
    const std::string comments =
        "G1 X1 Y1 F100\n(a comment\nG1 X5\nover lines) G1 X2\nG1 X3 (another\n)\nG1 Y4\nG1 X6\n";
    std::string labels = "G1 X1 Y1 F100\n";
    for (int k = 0; k < 102; ++k)
        labels += "G98 L0\nG1 X" + std::to_string(k) + "\n";
    labels += "G098 L3\nG98 L5\nG1 X2 Y2\nG98 L0\n";
    DinIsoLimits few_points;
    few_points.max_points = 150'000; // met in mid-program
    DinIsoLimits threaded;
    threaded.threads_from_bytes = 0;
    struct Case {
        const char* what;
        const std::string& program;
        DinIsoLimits limits;
        size_t piece_bytes;
    };
    const Case cases[] = {
        {"mixed, small pieces", mixed, {}, 4096},
        {"points limit", mixed, few_points, 50'000},
        {"lines after the end", ended, {}, 7},
        {"subprogram", calls, {}, 5},
        {"comments cleaned on threads", comments, threaded, 5},
        {"label table full", labels, threaded, 64},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("program.iso"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.program.data(), static_cast<qint64>(c.program.size()));
        f.close();
        const Reading whole = read_file(path, c.limits, 0);
        // On two cores a piece's lines are read where they are carried out;
        // on more, workers read on from one piece into the next.
        for (const bool two_cores : {true, false}) {
            SCOPED_TRACE(two_cores ? "two cores" : "every core");
            std::optional<OnCores> on;
            if (two_cores && !on.emplace(2).ok()) {
                std::cout << "[          ] not 2 cores to run on\n";
                continue;
            }
            const Reading pieces = read_file(path, c.limits, c.piece_bytes);
            EXPECT_EQ(first_difference(pieces.drawing, whole.drawing), std::string::npos);
            EXPECT_EQ(pieces.messages, whole.messages);
            // The progress goes once through the file, not back.
            ASSERT_GE(pieces.progress.size(), 2u);
            EXPECT_EQ(pieces.progress.front(), std::pair(0, 100));
            EXPECT_EQ(pieces.progress.back(), std::pair(0, 0));
            if (c.program.size() > 1'000'000) {
                EXPECT_TRUE(std::is_sorted(pieces.progress.begin(), pieces.progress.end() - 1));
                if (c.limits.max_points == DinIsoLimits {}.max_points) { // read to the end
                    EXPECT_GE(pieces.progress[pieces.progress.size() - 2].first, 90);
                }
            }
        }
    }
}

TEST(DinIsoBatches, EveryCutBetweenLinesGivesTheSameDrawing)
{
    // A line of every kind, the modal state changed on the way: stretches
    // of one line each cut the program before every one of them, stretches
    // of more lines in other places; a stretch longer than the program
    // reads it in one.
    const std::vector<std::string> lines = {
        "O0100 (CUTS",
        "OVER A LINE)",
        "G21 G90 G17",
        "T3 M6",
        "F400",
        "G0 X10 Y10 F900",
        "G1 Z-1",
        "X20",
        "G2 X30 Y20 I5 J0",
        "Y30 R5",
        "G3 X20 Y30 R-5 Z-2",
        "G91",
        "G1 X1 Y1",
        "G2 X2 Y0 I1 J0",
        "G90 G91.1",
        "G3 X30 Y30 I0 J-2",
        "G90.1 G18",
        "G2 X40 Z-3 I35 K-2",
        "G19 G3 Y40 Z-1 R4",
        "G17",
        "G20 G1 X1 Y1",
        "G21",
        "T5",
        "G1 X1 Y1",
        "; only a comment",
        "",
        "G98 L0",
        "G1 X99999999999 Y3",
        "X5",
        "L7",
        "G0 Z5",
        "G4 P1",
        "M30",
        "G1 X50 Y50",
        "%",
    };
    DinIsoLimits one_thread;
    one_thread.threads_from_bytes = SIZE_MAX;
    QTemporaryDir dir;
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::Message() << "line end " << (eol[0] == '\n' ? "LF" : eol[1] ? "CR LF" : "CR"));
        std::string program;
        for (const std::string& line : lines)
            program += line + eol;
        DinIsoBench b;
        b.run_program(program, test::millimetres(), one_thread);
        const std::string whole = write_drawing_stream(b.owned.targets());
        ASSERT_GT(b.count(), 0);
        for (const size_t batch_bytes :
             {size_t {1}, size_t {2}, size_t {5}, size_t {13}, size_t {64}, size_t {1} << 16}) {
            SCOPED_TRACE(testing::Message() << "stretches of " << batch_bytes << " bytes");
            DinIsoLimits cut;
            cut.threads_from_bytes = 0;
            cut.batch_bytes = batch_bytes;
            DinIsoBench threads;
            threads.run_program(program, test::millimetres(), cut);
            EXPECT_EQ(first_difference(write_drawing_stream(threads.owned.targets()), whole), std::string::npos);
            // The file read in pieces of a few lines, each cut in stretches.
            cut.pieces_from_bytes = 0;
            cut.piece_bytes = 3 * batch_bytes;
            const QString path = dir.filePath(QStringLiteral("cuts.iso"));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(program.data(), static_cast<qint64>(program.size()));
            f.close();
            DinIsoBench pieces;
            ImportTarget t = pieces.target();
            import_din_iso(path, test::millimetres(), t, pieces.port, cut);
            EXPECT_EQ(first_difference(write_drawing_stream(pieces.owned.targets()), whole), std::string::npos);
        }
    }
}
