// Inside the HPGL reader: the reader's state and its operations, shared by
// hpgl_reader.cpp (the walk over the bytes, commands and numbers) and
// hpgl_moves.cpp (the path builder, scaling, circles and arcs) only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/import_frame.h"
#include "model/records.h"
#include "platform/user_port.h"

namespace korvida::hpgl {

// The last pen point in plotter units and the pen of the path under
// construction.
struct HpglPenPoint {
    int32_t x = 0;
    int32_t y = 0;
    int32_t pen = 0;
    bool pen_taken = false;
};

// Result of reading a numeric parameter.
enum class Read { Number = 0, ListEnd = 1, TextEnd = -1 };

class HpglReader {
public:
    HpglReader(std::string_view text, int32_t smoothing_threshold);

    // Walks the whole text, then ends the last path.
    void run(UserPort& port);

    // The extents of every pen-down point in model units (plotter units
    // times 1000); meaningful once an object was made.
    Extents extents() const;

    ImportedDrawing imported;
    int32_t skipped_moves = 0; // moves to points outside the drawing's range
    // Two-byte commands the walk met: HPGL's own (those read and those
    // passed over) and the others, which text of another kind is made of.
    int64_t hpgl_commands = 0;
    int64_t other_commands = 0;

private:
    std::string_view text_;
    int64_t import_pos = 0;
    int32_t smoothing_threshold_;

    IntPoint hpgl_position;
    bool hpgl_relative = false;
    bool hpgl_pen_down = false;
    int32_t hpgl_pen = 1;
    bool hpgl_pen_lifted = false;
    bool hpgl_scaling = false;
    IntPoint hpgl_p1, hpgl_p2;
    IntPoint hpgl_user_min, hpgl_user_max;
    double hpgl_scale_x = 1.0;
    double hpgl_scale_y = 1.0;
    std::vector<PathVector> hpgl_points = std::vector<PathVector>(1024);
    int32_t hpgl_point_count = 0;
    HpglPenPoint hpgl_last_point;
    unsigned char label_terminator_ = 3; // end of a label's text (DT)

    // Import extents in plotter units.
    int64_t min_x_ = 1000000000, min_y_ = 1000000000;
    int64_t max_x_ = -1000000000, max_y_ = -1000000000;

    // The walk (hpgl_reader.cpp).
    unsigned char byte_at(int64_t pos) const;
    bool at_end() const { return import_pos >= static_cast<int64_t>(text_.size()); }
    void hpgl_dispatch(unsigned char first);
    void hpgl_skip_device_control();
    void skip_escape_sequence();
    void skip_past(unsigned char end);
    void skip_line();
    Read read_number_text(std::string_view& number);
    Read hpgl_read_integer(int32_t& value);
    Read hpgl_read_real(double& value);

    // Commands.
    void cmd_in();
    void cmd_ip();
    void cmd_sc();
    void cmd_sp();
    void cmd_pu();
    void cmd_pd();
    void cmd_pa();
    void cmd_pr();
    void cmd_aa();
    void cmd_ar();
    void cmd_ci();
    void cmd_label();
    void cmd_dt();
    void cmd_df();
    void cmd_pe();
    void cmd_sm();

    // Paths and geometry (hpgl_moves.cpp).
    void hpgl_initialize();
    void hpgl_plot_pairs(bool relative);
    bool hpgl_move(int kind, IntPoint p); // false when the point was out of range
    void flush_path();
    void take_in(int64_t x, int64_t y);
    void hpgl_circle();
    void hpgl_arc(bool relative);
    void hpgl_arc_point(double cx, double cy, double radius, double angle);
    IntPoint hpgl_user_to_plotter(IntPoint p) const;
    IntPoint hpgl_plotter_to_user(IntPoint p) const;
    void update_scales();
    void append_point(int32_t code, int64_t x, int64_t y);

    struct Command {
        char name[3];
        void (HpglReader::*run)();
    };
    static const Command COMMANDS[];
};

// The pen of a path as a tool 1..10: pens above 10 draw with tool 10, pen 0
// (no pen) and below with tool 1.
uint8_t pen_tool(int32_t pen);

// A chord angle in degrees as the circle and arc loops can use it: missing,
// zero or not finite gives the default 5, a negative one counts by its size,
// and below half a degree it is half a degree (a smaller one would make
// millions of points).
double usable_chord_angle(double degrees);

} // namespace korvida::hpgl
