// Encoding of motion records and the mirror of the controller's stepping.
#include "controller/motion_record.h"

#include <cmath>

namespace korvida {

namespace {

// Turns motion records into their wire bytes and back, and works out how many steps the controller
// makes of each record. Encoders and parsers share one field order and the two byte helpers, so a
// layout change has to be made on both sides. The step mirror then leaves the part of a move that
// was not executed.
void put16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

uint16_t get16(std::string_view b, size_t i)
{
    // Bytes pass through uint8_t because char may be signed: 0xFF would otherwise widen to -1 and
    // fill the high byte. The parsers check the length before they call.
    return static_cast<uint16_t>(static_cast<uint8_t>(b[i]) | (static_cast<uint8_t>(b[i + 1]) << 8));
}

} // namespace

int MotionRecord::lead_axis() const
{
    switch (flags & 7) {
    case kFlagLeadX:
        return 0;
    case kFlagLeadY:
        return 1;
    case kFlagLeadZ:
        return 2;
    default:
        return -1;
    }
}

std::string MotionRecord::bytes() const
{
    std::string out;
    out.reserve(kMotionRecordSize);
    out.push_back(static_cast<char>(flags));
    for (uint16_t v : {x_ratio, y_ratio, z_ratio, lead_steps, braking_steps, timer_reload})
        put16(out, v);
    return out;
}

std::optional<MotionRecord> parse_motion_record(std::string_view b)
{
    if (b.size() != kMotionRecordSize || (static_cast<uint8_t>(b[0]) & 0x80) != 0)
        return std::nullopt;
    MotionRecord r;
    r.flags = static_cast<uint8_t>(b[0]);
    r.x_ratio = get16(b, 1);
    r.y_ratio = get16(b, 3);
    r.z_ratio = get16(b, 5);
    r.lead_steps = get16(b, 7);
    r.braking_steps = get16(b, 9);
    r.timer_reload = get16(b, 11);
    return r;
}

std::string ShortMotionRecord::bytes() const
{
    std::string out;
    out.reserve(kShortRecordSize);
    for (uint8_t v : {flags, x_ratio_high, y_ratio_high, z_ratio_high, lead_steps, braking_steps})
        out.push_back(static_cast<char>(v));
    put16(out, timer_reload);
    return out;
}

std::optional<ShortMotionRecord> parse_short_motion_record(std::string_view b)
{
    if (b.size() != kShortRecordSize || (static_cast<uint8_t>(b[0]) & kFlagShortForm) == 0)
        return std::nullopt;
    ShortMotionRecord r;
    r.flags = static_cast<uint8_t>(b[0]);
    r.x_ratio_high = static_cast<uint8_t>(b[1]);
    r.y_ratio_high = static_cast<uint8_t>(b[2]);
    r.z_ratio_high = static_cast<uint8_t>(b[3]);
    r.lead_steps = static_cast<uint8_t>(b[4]);
    r.braking_steps = static_cast<uint8_t>(b[5]);
    r.timer_reload = get16(b, 6);
    return r;
}

std::optional<MotionRecord> parse_any_motion_record(std::string_view b)
{
    if (const auto s = parse_short_motion_record(b)) {
        MotionRecord r;
        // The short-form bit stays in the flags, so parse_motion_record would turn down this
        // widened record's bytes(). A ratio byte of 128 becomes 32768.
        r.flags = s->flags;
        r.x_ratio = static_cast<uint16_t>(s->x_ratio_high * 256);
        r.y_ratio = static_cast<uint16_t>(s->y_ratio_high * 256);
        r.z_ratio = static_cast<uint16_t>(s->z_ratio_high * 256);
        r.lead_steps = s->lead_steps;
        r.braking_steps = s->braking_steps;
        r.timer_reload = s->timer_reload;
        return r;
    }
    return parse_motion_record(b);
}

int lead_axis_of(const std::array<double, 3>& delta)
{
    // Strict comparisons leave a tie to the earlier axis: {3, -5, 5} picks 1, and an all-zero
    // delta picks 0.
    int lead = 0;
    if (std::fabs(delta[1]) > std::fabs(delta[0]))
        lead = 1;
    if (std::fabs(delta[2]) > std::fabs(delta[0]) && std::fabs(delta[2]) > std::fabs(delta[1]))
        lead = 2;
    return lead;
}

int64_t controller_steps(uint32_t ratio, int64_t n)
{
    // Starting at 65535 makes any non-zero ratio step on the first lead step: ratio 32768 gives 1,
    // 1 and 2 steps for n = 1, 2 and 3.
    return (65535 + int64_t {ratio} * n) / 65536;
}

void mirror_controller_steps(const RecordMirror& record, std::array<double, 3>& step_remainder)
{
    for (size_t a = 0; a < 3; ++a) {
        const auto s = static_cast<double>(controller_steps(record.ratio[a], record.n));
        // The remainder is overwritten, not added to, so delta must already contain the previous
        // one. A delta of -10.4 with 10 steps made leaves -0.4.
        step_remainder[a] = record.delta[a] > 0 ? record.delta[a] - s : record.delta[a] + s;
    }
}

} // namespace korvida
