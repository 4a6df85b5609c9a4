// Diagnostic listings of the planned segments: one line per segment with
// its ramp positions, lead steps and braking steps, and running totals over
// a marked range of such lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controller/planned_segment.h"

namespace korvida {

// "va:<entry> vs:<peak> ve:<exit> st:<lead steps> bs:<braking steps>"
std::string segment_line(const PlannedSegment& s);

// A list of text lines with a selected line, and the range mark kept
// between two totals (0: no mark; else the marked line + 1).
struct PlannedSegmentListing {
    std::vector<std::string> lines;
    int32_t selected = 0;
    int32_t mark = 0;

    // Clears the list and adds the lines of segments 0..blen.
    void vectorinlistfeld(const PlannedSegments& segments, int32_t blen);
    // First call: marks the selected line. Second call: appends to each line
    // from the mark to the selected one the running distance, time and
    // their ratio, and clears the mark.
    void sum_list_range();
};

} // namespace korvida
