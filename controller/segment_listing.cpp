// Segment listings for diagnosis.
#include "controller/segment_listing.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/number_text.h"

namespace korvida {

// Turns planned segments into text lines and keeps running totals over a marked stretch of them.
// The totals are read back from the text by fixed character columns, not from the segments, so
// they depend on the exact layout of each line. Two calls make one total: the first only stores
// the mark, the second cuts off old totals, appends new ones and frees the mark.
std::string segment_line(const PlannedSegment& s)
{
    return "va:" + std::to_string(s.entry.ramp_index) + " vs:" + std::to_string(s.peak.ramp_index) +
        " ve:" + std::to_string(s.exit.ramp_index) + " st:" + std::to_string(s.lead_steps) +
        " bs:" + std::to_string(s.braking_steps);
}

void PlannedSegmentListing::vectorinlistfeld(const PlannedSegments& segments, int32_t blen)
{
    lines.clear();
    // `blen` is the last index, not a count: 2 gives three lines if that many segments exist, and
    // a negative value leaves the list empty.
    for (int32_t i = 0; i <= blen && static_cast<size_t>(i) < segments.size(); ++i)
        lines.push_back(segment_line(segments[static_cast<size_t>(i)]));
}

namespace {

// Characters [from, from + len) of a line (from counted from 1) read as a
// number the way the listing was always read: blanks are skipped and the
// number ends at the first character that cannot continue it (so "66 ve:"
// reads 66); a decimal point or comma; 0 where no number starts.
double column_number(const std::string& line, size_t from, size_t len)
{
    // substr throws when its start lies beyond the end of the text, so a short line counts as 0.
    if (line.size() < from)
        return 0;
    std::string part = line.substr(from - 1, len);
    part.erase(std::remove(part.begin(), part.end(), ' '), part.end());
    size_t end = 0;
    if (end < part.size() && (part[end] == '-' || part[end] == '+'))
        ++end;
    bool point = false;
    auto is_point = [](char c) { return c == '.' || c == ','; };
    // A second point ends the number: "1,5.2" reads as 1.5.
    while (end < part.size() &&
           (std::isdigit(static_cast<unsigned char>(part[end])) || (is_point(part[end]) && !point))) {
        point = point || is_point(part[end]);
        ++end;
    }
    std::string number = part.substr(0, end);
    std::replace(number.begin(), number.end(), ',', '.');
    double v = 0;
    // from_chars accepts a minus but no leading plus.
    if (!number.empty() && number[0] == '+')
        number.erase(0, 1);
    std::from_chars(number.data(), number.data() + number.size(), v); // locale-free
    return v;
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
        // Columns of 3 and 4 add 5 to the distance; with a time of 2 the ratio is 2.5.
        distance += std::sqrt(a * a + b * b);
        time += column_number(line, 28, 6);
        const std::string ratio = time != 0 ? fixed_text(distance / time, 1) : std::string("0");
        line += " " + right_aligned(fixed_text(distance, 0), 6) + " " + right_aligned(fixed_text(time, 1), 5) + " " +
            right_aligned(ratio, 5);
    }
    mark = 0;
}

} // namespace korvida
