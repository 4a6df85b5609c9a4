// The link's record encoder. A straight move goes out as 13-byte records,
// one per segment. An object's segments: per segment the remainder of the
// record before is added to the axes the segment moves (a resting axis
// keeps its own), the lead step count is fitted to the whole steps the lead
// axis really goes, and the segment goes out as an 8-byte record when it
// has at most 255 lead steps, else as the 13-byte record. The live trace
// gets one entry per record (an object's: every record but the last; the
// planner adds the object's absolute end point).
#include "controller/record_encoder.h"

#include <algorithm>
#include <cmath>

#include "controller/milling_state.h"
#include "controller/move_sink.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Below this many steps a segment's delta on an axis is no move of that axis.
constexpr double kRestingSteps = 1e-6;

} // namespace

int32_t object_record_reload(int32_t peak_speed, int32_t lead_rate)
{
    const int32_t at_peak = kStepClock / std::max(peak_speed, 1);
    const int32_t at_rate = kStepClock / std::max(lead_rate, 1);
    return std::min(std::max(at_peak, at_rate), kMaxReload);
}

int32_t RecordEncoder::encode(const PlannedMove& move)
{
    std::array<double, 3>& step_remainder = s_.step_remainder;
    int32_t sent = 0;
    if (move.object) {
        if (move.last >= 0)
            sent = object_records(move);
        // Points at the end less than a step from the last one that made a
        // segment make no segment of their own; their fraction goes into the
        // remainder, so the machine still comes to the object's end.
        if (!s_.fraes.session.fraes_abbruch())
            for (size_t a = 0; a < 3; ++a)
                step_remainder[a] += move.tail[a];
        return sent;
    }
    if (move.last < 0)
        step_remainder = move.steps;
    else
        sent = straight_records(move);
    for (size_t a = 0; a < 3; ++a)
        if (move.held[a])
            step_remainder[a] = move.held_remainder[a];
    return sent;
}

void RecordEncoder::queue(const std::string& bytes)
{
    if (s_.queue_message)
        s_.queue_message(kDataRecordCode, bytes);
}

// A straight move: one record per segment, each carrying the previous
// record's remainder, entered in the trace ring, mirrored and queued.
int32_t RecordEncoder::straight_records(const PlannedMove& move)
{
    std::array<double, 3>& step_remainder = s_.step_remainder;
    RecordMirror& record = s_.record;
    const int32_t last = move.last;
    int32_t sent = 0;
    for (int32_t e = 0; e <= last; ++e) {
        PlannedSegment& s = move.segments[static_cast<size_t>(e)];
        if (e > 0)
            for (int a = 0; a < 3; ++a)
                s.delta(a) += step_remainder[static_cast<size_t>(a)];
        record.delta = {s.step_delta_x, s.step_delta_y, s.step_delta_z};
        const auto& d = record.delta;
        const int lead = lead_axis_of(d);
        s.lead_axis = static_cast<uint8_t>(lead);
        const double d_lead = d[static_cast<size_t>(lead)];

        MotionRecord r;
        // Only a move that stops at its end tells the controller so: the
        // others run into the next move.
        const bool stops = move.style == MoveStyle::Stopping;
        r.flags = static_cast<uint8_t>((1 << lead) | (stops && e == last ? kFlagLastOfMove : 0));
        for (int a = 0; a < 3; ++a) {
            const auto ua = static_cast<size_t>(a);
            if (d[ua] > 0)
                r.flags |= static_cast<uint8_t>(kFlagPositiveX << a);
            double ratio = 65535;
            if (a != lead)
                ratio = d_lead == 0 ? 0 : std::min(round_half_even(std::fabs(d[ua] * 65535 / d_lead)), 65535.0);
            record.ratio[ua] = static_cast<uint32_t>(ratio);
        }
        r.x_ratio = static_cast<uint16_t>(record.ratio[0]);
        r.y_ratio = static_cast<uint16_t>(record.ratio[1]);
        r.z_ratio = static_cast<uint16_t>(record.ratio[2]);
        const int32_t n = std::clamp(s.lead_steps, 0, 65535);
        record.n = n;
        r.lead_steps = static_cast<uint16_t>(n);
        if (s.braking_steps > 0)
            s.braking_steps -= 1;
        r.braking_steps = static_cast<uint16_t>(std::clamp(s.braking_steps, 0, n));
        // The unbraked move's reload is its rate's own, without the tick the
        // planned moves add.
        const int32_t slower = move.style == MoveStyle::Unbraked ? 0 : 1;
        r.timer_reload = static_cast<uint16_t>(std::min(kStepClock / std::max(s.lead_rate, 1) + slower, kMaxReload));

        int32_t steps[3];
        for (size_t a = 0; a < 3; ++a) {
            const auto made = static_cast<int32_t>(controller_steps(record.ratio[a], record.n));
            steps[a] = d[a] > 0 ? made : -made;
        }
        s_.trace.append(steps[0], steps[1], steps[2], -1);
        mirror_controller_steps(record, step_remainder);
        queue(r.bytes());
        ++sent;
    }
    return sent;
}

int32_t RecordEncoder::object_records(const PlannedMove& move)
{
    std::array<double, 3>& step_remainder = s_.step_remainder;
    RecordMirror& record = s_.record;
    const int32_t last = move.last;
    int32_t sent = 0;
    for (int32_t k = 0; k <= last; ++k) {
        if (s_.fraes.session.fraes_abbruch())
            break;
        PlannedSegment& s = move.segments[static_cast<size_t>(k)];
        const uint8_t last_flag = k == last ? kFlagLastOfMove : 0;
        // An axis the segment does not move (Z along a flat contour) keeps
        // its remainder for the next segment that moves it. Added here it
        // could become a step of its own: a remainder of a whole step or
        // more gets a ratio, and a fraction above what the moving axes have
        // left makes the resting axis the lead. The few rounding crumbs of
        // a flat corner arc count as resting and go into the remainder.
        std::array<bool, 3> resting {};
        std::array<double, 3> kept {};
        for (int a = 0; a < 3; ++a) {
            const auto ua = static_cast<size_t>(a);
            resting[ua] = std::fabs(s.delta(a)) < kRestingSteps;
            if (resting[ua]) {
                kept[ua] = step_remainder[ua] + s.delta(a);
                s.delta(a) = 0;
            } else {
                s.delta(a) += step_remainder[ua];
            }
        }
        record.delta = {s.step_delta_x, s.step_delta_y, s.step_delta_z};
        const auto& d = record.delta;
        int lead = lead_axis_of(d);
        if (resting[static_cast<size_t>(lead)]) // the moving axes ended at 0
            lead = !resting[0] ? 0 : !resting[1] ? 1 : 2;
        s.lead_axis = static_cast<uint8_t>(lead);
        const double d_lead = d[static_cast<size_t>(lead)];

        // The planned lead steps against the whole steps the lead axis has to
        // go once the remainder is in: fitted when the segment cruises for at
        // least three steps or brakes exactly from its peak.
        const int64_t whole = static_cast<int64_t>(std::fabs(std::trunc(d_lead)));
        const int64_t diff = int64_t {s.lead_steps} - whole;
        if (diff != 0 && diff < s.lead_steps &&
            (std::abs(int64_t {s.peak.ramp_index} - s.entry.ramp_index) + s.braking_steps <
                 int64_t {s.lead_steps} - 2 ||
             int64_t {s.peak.ramp_index} - s.exit.ramp_index == s.braking_steps))
            s.lead_steps = static_cast<int32_t>(s.lead_steps - diff);
        const int32_t n = std::clamp(s.lead_steps, 0, 65535);

        uint8_t flags = static_cast<uint8_t>((1 << lead) | last_flag);
        std::array<uint32_t, 3> ratio {};
        for (int a = 0; a < 3; ++a) {
            const auto ua = static_cast<size_t>(a);
            if (d[ua] > 0)
                flags |= static_cast<uint8_t>(kFlagPositiveX << a);
            if (a == lead)
                ratio[ua] = 65535;
            else if (std::trunc(d[ua]) != 0 && d_lead != 0)
                ratio[ua] =
                    static_cast<uint32_t>(std::min(round_half_even(std::fabs(d[ua] * 65535 / d_lead)), 65535.0));
        }
        if (s.braking_steps > 0)
            s.braking_steps -= 1;
        const int32_t braking = std::clamp(s.braking_steps, 0, n);
        const int32_t reload = object_record_reload(s_.tables.speed_at(s.peak.ramp_index), s.lead_rate);

        std::string bytes;
        if (n > kShortRecordMaxSteps) {
            MotionRecord r;
            r.flags = flags;
            r.x_ratio = static_cast<uint16_t>(ratio[0]);
            r.y_ratio = static_cast<uint16_t>(ratio[1]);
            r.z_ratio = static_cast<uint16_t>(ratio[2]);
            r.lead_steps = static_cast<uint16_t>(n);
            r.braking_steps = static_cast<uint16_t>(braking);
            r.timer_reload = static_cast<uint16_t>(reload);
            bytes = r.bytes();
            record.ratio = ratio;
        } else {
            ShortMotionRecord r;
            r.flags = static_cast<uint8_t>(flags | kFlagShortForm);
            r.x_ratio_high = static_cast<uint8_t>(ratio[0] >> 8);
            r.y_ratio_high = static_cast<uint8_t>(ratio[1] >> 8);
            r.z_ratio_high = static_cast<uint8_t>(ratio[2] >> 8);
            r.lead_steps = static_cast<uint8_t>(n);
            r.braking_steps = static_cast<uint8_t>(braking);
            r.timer_reload = static_cast<uint16_t>(reload);
            bytes = r.bytes();
            for (size_t a = 0; a < 3; ++a)
                record.ratio[a] = ratio[a] & 0xFF00u;
        }
        record.n = n;

        if (k < last) {
            int32_t steps[3];
            for (size_t a = 0; a < 3; ++a) {
                const auto made = static_cast<int32_t>(controller_steps(record.ratio[a], record.n));
                steps[a] = d[a] > 0 ? made : -made;
            }
            // The speed of the line drawn: the planners set no trace speed,
            // so every record of an object is drawn as a feed move.
            int32_t speed = 0;
            if (lead != 2 && d_lead != 0)
                speed = round_to_int32(std::fabs(s.trace_speed * std::sqrt(d[0] * d[0] + d[1] * d[1]) / d_lead));
            s_.trace.append(steps[0], steps[1], steps[2], speed);
        }
        mirror_controller_steps(record, step_remainder);
        for (size_t a = 0; a < 3; ++a)
            if (resting[a])
                step_remainder[a] = kept[a];
        queue(bytes);
        ++sent;
    }
    return sent;
}

} // namespace korvida
