// Inside the DIN/ISO reader: the text helpers (lines, numbers, words) and the
// path builder that the line blocks of G0, G1, G2 and G3 drive.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/diniso_reader.h"
#include "platform/flags.h"

namespace korvida::diniso {

// Upper case, parenthesised comments (which may span lines), comments after
// ";" and lines starting with "%" become blanks; line ends outside
// comments stay.
void clean_text(std::string& text);

// The line from `start`: only the bytes 34..125 are kept (blanks, tabs, CR
// and control bytes go). Returns the position after its LF, or the length.
size_t read_diniso_line(std::string_view text, size_t start, std::string& line);

// The number run at `start` ("0".."9", "-", "+", "=", ",", "."; "=" skipped,
// "." and "," the decimal separator, later signs and separators end it). Returns
// the position after the run, or npos for an empty run (value 0).
size_t read_diniso_number(std::string_view line, size_t start, double& value);

// One word of a line: its letter, for N, M, T and G the code after it with
// the zeros at its start stripped ("G01" -> "1", "G090.1" -> "90.1"), and
// the number after the letter where there is one.
struct Word {
    char letter = 0;
    std::string_view code;
    bool has_value = false;
    double value = 0.0;
};
void split_words(std::string_view line, std::vector<Word>& words);

using Vec3 = std::array<double, 3>; // X, Y, Z in 1/40 mm

// The path being built: the open object in a work array, the objects made
// so far, the current position and the flags that decide where one object
// ends and the next begins.
class PathBuilder {
public:
    PathBuilder(const DinIsoLimits& limits, double segment_length);

    void rapid_move(const Vec3& target);
    void linear_move(const Vec3& target, double feed);
    // Centre words absolute in 1/40 mm; radius 0 = none, a negative radius
    // takes the arc of more than 180 degrees. Without centre words and
    // radius the move is straight.
    void arc_move(bool clockwise, const Vec3& target, const Vec3& centre, bool has_centre, double radius, int plane,
                  double feed);
    void select_tool(double value);
    void feed_changed() { diniso_feed_changed = Flag16::yes(); }
    // The end of the program: the open object is stored.
    void end_program();

    const Vec3& position() const { return diniso_position; }
    bool full() const { return total_points_ >= limits_.max_points; }

    ImportedDrawing imported;
    int32_t skipped_moves = 0;

private:
    bool to_model(const Vec3& v, PathVector& out, int32_t code) const;
    void append(const PathVector& p);
    void start_object(int32_t header_tool);
    void finish_diniso_object();

    DinIsoLimits limits_;
    double segment_length_;
    int64_t total_points_ = 0;

    Vec3 diniso_position {0.0, 0.0, 0.0};
    std::vector<PathVector> diniso_points;
    int32_t diniso_point_count = 0;
    int32_t diniso_last_motion = -1; // -1 none yet, 0 rapid, 1 cutting
    int32_t diniso_tool = 1;
    int32_t diniso_object_tool = 1;
    double diniso_object_feed = -1.0;
    Flag16 diniso_tool_changed;
    Flag16 diniso_feed_changed;
    Flag16 diniso_no_motion_yet = Flag16::yes();
};

} // namespace korvida::diniso
