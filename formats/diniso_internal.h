// Inside the DIN/ISO reader: the text helpers (lines, numbers, words) and the
// path builder that the line blocks of G0, G1, G2 and G3 drive.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/diniso_reader.h"
#include "platform/flags.h"

namespace korvida::diniso {

// Upper case, parenthesised comments (which may span lines), comments after
// ";" and lines starting with "%" become blanks; line ends outside
// comments stay. With more than one thread, stretches of the text are
// cleaned at once. A text read in pieces is cleaned a piece of whole lines
// at a time, from a line start in a comment or not; returns whether its end
// is in a comment.
bool clean_text(char* text, size_t size, unsigned threads, bool in_comment);
inline void clean_text(std::string& text, unsigned threads = 1)
{
    clean_text(text.data(), text.size(), threads, false);
}

// Whether a line as it stands in the cleaned text holds binary data rather
// than program text (random bytes after a program's first lines): it holds
// a control byte other than tab and CR, or a byte from 0x80 up, and either
// looks binary as a file's start would (look_at_text) or has two letters
// side by side among the bytes a line keeps. Such a line is not read; a
// program line with a stray control or high byte among its words still is.
bool binary_line(std::string_view line);

// The line from `start`: only the bytes 34..125 are kept (blanks, tabs, CR
// and control bytes go). Returns the position after its LF, or the length.
size_t read_diniso_line(std::string_view text, size_t start, std::string& line);

// The number run at `start` ("0".."9", "-", "+", "=", ",", "."; "=" skipped,
// "." and "," the decimal separator, later signs and separators end it). Returns
// the position after the run, or npos for an empty run (value 0).
size_t read_diniso_number(std::string_view line, size_t start, double& value);

// One word of a line: its letter, for N, M, T and G the code after it with
// the zeros at its start stripped ("G01" -> "1", "G090.1" -> "90.1"), and
// the number after the letter where there is one. 16 bytes: a large
// program has tens of millions of words. The code is held in the word; one
// longer than every code the reader acts on is only known as longer.
struct Word {
    static constexpr size_t kCodeBytes = 5;
    double value = 0.0;
    char letter = 0;
    bool has_value = false;

    bool code_is(std::string_view code) const
    {
        return code.size() == code_size_ && code.size() <= kCodeBytes && std::string_view(code_, code.size()) == code;
    }
    // The code where it fits (a longer one gives its first kCodeBytes).
    std::string_view code() const { return {code_, std::min<size_t>(code_size_, kCodeBytes)}; }
    void set_code(std::string_view code)
    {
        code_size_ = static_cast<uint8_t>(std::min<size_t>(code.size(), 255));
        for (size_t k = 0; k < kCodeBytes && k < code.size(); ++k)
            code_[k] = code[k];
    }

private:
    uint8_t code_size_ = 0; // 255: 255 bytes or more
    char code_[kCodeBytes] {};
};
static_assert(sizeof(Word) == 16);
void split_words(std::string_view line, std::vector<Word>& words);

// Whether a line, as read_diniso_line keeps it, is a label line: its first
// G has the code "98" as written. Then `number` is the number after the
// line's first L (0: the end of a subprogram body).
bool label_line(std::string_view line, double& number);

// What one line does, worked out from its words alone, as the main pass
// carries a line out: the words that change modal state, the tool and feed
// words, the last value of each axis word and the line's end and call
// words. The modal state the line reads (unit, incremental, plane, the
// motion of lines before, the position) is left to the pass that carries
// the lines out one after the other: a line's block is made anywhere.
struct LineBlock {
    // Bits of `given`: the axis words with a value.
    static constexpr uint8_t kX = 1, kY = 2, kZ = 4, kI = 8, kJ = 16, kK = 32, kR = 64;
    static constexpr uint8_t kCoordinates = kX | kY | kZ;
    std::array<double, 7> axes {}; // X Y Z I J K R
    double feed = 0.0;             // the last F of 0 or more
    double tool = 0.0;             // the last T with a value
    double label = 0.0;            // the value of the line's first L
    size_t end = 0;                // the read position after the line
    uint8_t given = 0;
    int8_t motion = -1;              // the last of G0..G3 (0..3), -1 none
    int8_t incremental = -1;         // G90 (0) / G91 (1), the last; -1 none
    int8_t incremental_centres = -1; // G90.1 (0) / G91.1 (1)
    int8_t plane = -1;               // G17, G18, G19 (0..2)
    int8_t unit = -1;                // the last of G20 (0) and G21 (1)
    bool inch_word = false;          // a G20 in the line
    bool mm_word = false;            // a G21 in the line
    bool has_feed = false;
    bool has_tool = false;
    bool ends = false;      // M2 or M30
    bool any_word = false;  // a line without words is passed over
    bool end_line = false;  // a G98 line: only the words before its G98 and its L count
    bool may_call = false;  // no G, M or T word: its L calls
    bool has_label = false; // its first L has a value
    bool binary = false;    // binary data, not read (binary_line): no word
};
// The block of a line's words.
void reduce_line(std::span<const Word> words, LineBlock& block);

// The lines of a stretch of the text, read and made blocks as the main
// pass reads them one at a time: a stretch is read on a worker while the
// lines before it are carried out. Its label lines are found there too.
// A batch's buffers are kept for the next stretch it reads.
struct LineBatch {
    struct LabelLine {
        size_t line = 0; // in `lines`
        double number = 0.0;
    };
    std::vector<LineBlock> lines;
    std::vector<LabelLine> label_lines;
    std::vector<Word> words; // of the line being read
    std::string kept;        // the kept bytes of the line being split
    bool read = false;       // false: a worker could not read it
};
void read_line_batch(std::string_view text, size_t begin, size_t end, LineBatch& batch);

// Line starts that cut the text into stretches of about `bytes` bytes: the
// first is 0, the last the text's length.
std::vector<size_t> line_batch_bounds(std::string_view text, size_t bytes);

using Vec3 = std::array<double, 3>; // X, Y, Z in 1/40 mm

// round_half_even of a value of at most 2^31 in size, to a whole number:
// the whole part cut off and the rest compared, with no call into the
// maths library (this runs for every coordinate of every point).
inline int64_t round_half_even_small(double x)
{
    const auto whole = static_cast<int64_t>(x);         // towards zero
    const double rest = x - static_cast<double>(whole); // exact below 2^52
    if (rest > 0.5 || (rest == 0.5 && (whole & 1) != 0))
        return whole + 1;
    if (rest < -0.5 || (rest == -0.5 && (whole & 1) != 0))
        return whole - 1;
    return whole;
}

// One coordinate in model units (1/1000 of the file's 1/40 mm); false for
// one outside the 32-bit range.
inline bool to_model_coordinate(double v, int32_t& out)
{
    const double x = v * 1000.0;
    // NaN, the infinities and values beyond the range fail here.
    if (!(std::fabs(x) <= 2147483648.0))
        return false;
    const int64_t r = round_half_even_small(x);
    if (r > 2147483647 || r < -2147483647)
        return false;
    out = static_cast<int32_t>(r);
    return true;
}

// A point in model units; false for one outside the 32-bit range. Inline:
// it runs for every chord point.
inline bool to_model(const Vec3& v, PathVector& out, int32_t code)
{
    int32_t m[3];
    for (size_t i = 0; i < 3; ++i)
        if (!to_model_coordinate(v[i], m[i]))
            return false;
    out = PathVector {code, m[0], m[1], m[2]};
    return true;
}

// Whether to_model takes the point: every coordinate rounds to a whole
// number inside the 32-bit range (2^31 - 0.5 itself rounds to the even
// 2^31). Without the rounding, for where only that is asked.
inline bool inside_model(const Vec3& v)
{
    constexpr double kEdge = 2147483647.5;
    return std::fabs(v[0] * 1000.0) < kEdge && std::fabs(v[1] * 1000.0) < kEdge && std::fabs(v[2] * 1000.0) < kEdge;
}

// An arc move worked out from where it starts: what becomes of it and, for
// a real arc, its centre, radius, angles and chords. The chord points
// themselves (arc_chords) depend on nothing else, so they can be computed
// anywhere before the arc is added to the path.
struct ArcPlan {
    enum class Kind : uint8_t {
        Nothing,  // a full circle by its radius: no move
        Straight, // no arc described or no angle to sweep: a straight cut
        Skipped,  // beyond the drawing area
        Arc,
    };
    Kind kind = Kind::Nothing;
    Vec3 target {};
    double feed = 0.0;
    double centre_a = 0.0, centre_b = 0.0, radius = 0.0;
    double t0 = 0.0, t1 = 0.0, signed_step = 0.0;
    double normal0 = 0.0, rise = 0.0;
    int32_t n = 0;
    int pa = 0, pb = 1, pn = 2;
    bool increasing = false;
    PathVector closing {};
};
ArcPlan plan_arc(const Vec3& from, bool clockwise, const Vec3& target, const Vec3& centre, bool has_centre,
                 double radius, int plane, double feed, double segment_length, int32_t max_object_entries);
// The chord points of an arc in order, those beyond the drawing area left
// out; appended to out.
void arc_chords(const ArcPlan& plan, std::vector<PathVector>& out);
// The same written from `out` on, where arc_chord_count knew their number.
void arc_chords(const ArcPlan& plan, PathVector* out);
// How many chord points arc_chords gives for a real arc that surely lies
// inside the drawing area, without working them out; -1 for any other.
int32_t arc_chord_count(const ArcPlan& plan);

// What the program's lines drive: the path builder itself, or a pipeline
// that builds the path on another thread.
class PathSink {
public:
    virtual ~PathSink() = default;
    virtual void rapid_move(const Vec3& target) = 0;
    virtual void linear_move(const Vec3& target, double feed) = 0;
    // Centre words absolute in 1/40 mm; radius 0 = none, a negative radius
    // takes the arc of more than 180 degrees. Without centre words and
    // radius the move is straight.
    virtual void arc_move(bool clockwise, const Vec3& target, const Vec3& centre, bool has_centre, double radius,
                          int plane, double feed) = 0;
    virtual void select_tool(double value) = 0;
    virtual void feed_changed() = 0;
    virtual const Vec3& position() const = 0;
    virtual bool full() = 0;
};

// Where the builder's objects go instead of straight into its drawing.
// The open object's chain (entry 0 the header) is written into room the
// sink holds for it, where the finished chain will be stored: it is never
// copied on the way.
class ObjectSink {
public:
    virtual ~ObjectSink() = default;
    // Room for at least `entries` entries of the open object's chain, with
    // the first `kept` entries written so far where they were; it stays
    // valid until the next call or take().
    virtual std::span<PathVector> chain_room(size_t entries, size_t kept) = 0;
    // The chain's first `count` entries finished: the object, with its tool
    // and feed.
    virtual void take(int32_t count, int32_t object_tool, double feed) = 0;
    // An arc's `count` chord points (arc_chord_count) left for the sink to
    // work out into entries at..at + count - 1 of the open chain before it
    // is stored, the first as an object's first point where `first`.
    virtual void defer_chords(const ArcPlan& plan, size_t at, int32_t count, bool first) = 0;
    // The open chain's deferred points written into its room now.
    virtual void write_deferred() = 0;
};

// A finished object into the drawing, as the builder stores it.
void store_path_object(ImportedDrawing& imported, std::span<const PathVector> chain, int32_t object_tool,
                       double feed);

// The path being built: the open object in a work array, the objects made
// so far, the current position and the flags that decide where one object
// ends and the next begins.
class PathBuilder : public PathSink {
public:
    PathBuilder(const DinIsoLimits& limits, double segment_length);

    // Room in the drawing's tables for what a program of `bytes` bytes is
    // likely to make, taken before the first object: the object table and
    // the pool then grow into it instead of copying themselves at every
    // doubling, which for a large program costs more in fresh pages than
    // the parsing. Room never written costs address space only.
    void reserve_for_program(uint64_t bytes);

    PathBuilder(const PathBuilder&) = delete;
    PathBuilder& operator=(const PathBuilder&) = delete;

    // Objects are made in `sink`'s room and go to it when finished (null:
    // made in the builder's own array, into `imported` at once). They reach
    // the drawing in the order they were finished; an open object moves
    // with the change.
    void set_object_sink(ObjectSink* sink);

    void rapid_move(const Vec3& target) override;
    void linear_move(const Vec3& target, double feed) override;
    void arc_move(bool clockwise, const Vec3& target, const Vec3& centre, bool has_centre, double radius, int plane,
                  double feed) override;
    // An arc planned from the current position: the object sink works its
    // chord points out where they are stored, where there is one; the
    // builder otherwise.
    void planned_arc(const ArcPlan& plan);
    void select_tool(double value) override;
    void feed_changed() override { diniso_feed_changed = true; }
    // The end of the program: the open object is stored.
    void end_program();

    const Vec3& position() const override { return diniso_position; }
    bool full() override { return total_points_ >= limits_.max_points; }
    int64_t total_points() const { return total_points_; }
    const DinIsoLimits& limits() const { return limits_; }
    double segment_length() const { return segment_length_; }

    ImportedDrawing imported;
    int32_t skipped_moves = 0;

private:
    void append(const PathVector& p);
    // The same as appending each point.
    void append_run(std::span<const PathVector> points);
    // Room for `entries` entries of the open object's chain.
    void make_room(size_t entries)
    {
        if (entries > chain_room_)
            grow_room(entries);
    }
    void grow_room(size_t entries);
    void start_object(int32_t header_tool);
    void finish_diniso_object();
    // An arc's way into the path before and after its chord points; false
    // where it adds no points.
    bool begin_arc(const ArcPlan& plan);
    void end_arc(const ArcPlan& plan);

    DinIsoLimits limits_;
    double segment_length_;
    int64_t total_points_ = 0;
    ObjectSink* object_sink_ = nullptr;
    int32_t objects_made_ = 0; // in the drawing or on their way to it

    Vec3 diniso_position {0.0, 0.0, 0.0};
    // The open object's chain: in the sink's room, or in diniso_points
    // without a sink.
    std::vector<PathVector> diniso_points;
    PathVector* chain_ = nullptr;
    size_t chain_room_ = 0;
    std::vector<PathVector> chords_; // of an arc worked out here
    int32_t diniso_point_count = 0;
    int32_t diniso_last_motion = -1; // -1 none yet, 0 rapid, 1 cutting
    int32_t diniso_tool = 1;
    int32_t diniso_object_tool = 1;
    double diniso_object_feed = -1.0;
    bool diniso_tool_changed = false;
    bool diniso_feed_changed = false;
    bool diniso_no_motion_yet = true;
};

} // namespace korvida::diniso
