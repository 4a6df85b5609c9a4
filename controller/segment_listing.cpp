// Segment listings for diagnosis.
#include "controller/segment_listing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/number_text.h"

namespace korvida {

std::string segment_line(const PlannedSegment& s)
{
    return "va:" + std::to_string(s.entry.ramp_index) + " vs:" + std::to_string(s.peak.ramp_index) +
        " ve:" + std::to_string(s.exit.ramp_index) + " st:" + std::to_string(s.lead_steps) +
        " bs:" + std::to_string(s.braking_steps);
}

void PlannedSegmentListing::vectorinlistfeld(const PlannedSegments& segments, int32_t blen)
{
    lines.clear();
    for (int32_t i = 0; i <= blen && static_cast<size_t>(i) < segments.size(); ++i)
        lines.push_back(segment_line(segments[static_cast<size_t>(i)]));
}

namespace {

// Characters [from, from + len) of a line (from counted from 1) as a number;
// 0 where they are not one.
double column_number(const std::string& line, size_t from, size_t len)
{
    if (line.size() < from)
        return 0;
    std::string part = line.substr(from - 1, len);
    part.erase(std::remove(part.begin(), part.end(), ' '), part.end());
    const auto v = parse_number(part);
    return v ? *v : 0;
}

std::string right_aligned(const std::string& text, size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

} // namespace

void PlannedSegmentListing::sum_list_range()
{
    if (mark == 0) {
        mark = selected + 1;
        return;
    }
    const int32_t from = mark - 1;
    const auto count = static_cast<int32_t>(lines.size());
    for (int32_t i = std::max(from > 50 ? from - 50 : 0, 0); i <= std::min(selected + 50, count - 1); ++i)
        if (lines[static_cast<size_t>(i)].size() > 39)
            lines[static_cast<size_t>(i)].resize(39);
    double distance = 0, time = 0;
    for (int32_t i = from; i <= selected && i < count; ++i) {
        std::string& line = lines[static_cast<size_t>(i)];
        const double a = column_number(line, 8, 6), b = column_number(line, 15, 6);
        distance += std::sqrt(a * a + b * b);
        time += column_number(line, 28, 6);
        const std::string ratio = time != 0 ? fixed_text(distance / time, 1) : std::string("0");
        line += " " + right_aligned(fixed_text(distance, 0), 6) + " " + right_aligned(fixed_text(time, 1), 5) + " " +
            right_aligned(ratio, 5);
    }
    mark = 0;
}

} // namespace korvida
