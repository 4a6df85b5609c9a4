// The 13-byte motion record the controller executes, the program's mirror of
// the controller's fixed-point stepping, and the per-axis step remainder that
// carries what a record could not execute into the next one.
//
// The controller steps the lead axis n times; every other axis adds its ratio
// to a 16-bit accumulator that starts at 65535 and steps each time the sum
// passes a multiple of 65536.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvida {

inline constexpr size_t kMotionRecordSize = 13;

// Bits of the flags byte.
inline constexpr uint8_t kFlagLeadX = 1, kFlagLeadY = 2, kFlagLeadZ = 4;
inline constexpr uint8_t kFlagLastOfMove = 8;
inline constexpr uint8_t kFlagPositiveX = 16; // Y: << 1, Z: << 2

struct MotionRecord {
    uint8_t flags = 0;
    uint16_t x_ratio = 0, y_ratio = 0, z_ratio = 0;
    uint16_t lead_steps = 0;
    uint16_t braking_steps = 0;
    uint16_t timer_reload = 0;

    uint16_t ratio(int axis) const { return axis == 0 ? x_ratio : axis == 1 ? y_ratio : z_ratio; }
    // +1 when the axis runs in the positive direction, else -1.
    int direction(int axis) const { return (flags & (kFlagPositiveX << axis)) ? 1 : -1; }
    // 0 X, 1 Y, 2 Z, or -1 when the lead bits name no single axis.
    int lead_axis() const;

    // Little-endian wire image, 13 bytes.
    std::string bytes() const;
    friend bool operator==(const MotionRecord&, const MotionRecord&) = default;
};

// Decodes a 13-byte record; nothing for any other length or a long record
// with the short-form bit set.
std::optional<MotionRecord> parse_motion_record(std::string_view bytes);

inline constexpr size_t kShortRecordSize = 8;
inline constexpr uint8_t kFlagShortForm = 128;
inline constexpr int32_t kShortRecordMaxSteps = 255;

// The 8-byte form for a segment of at most 255 lead steps: one byte per
// ratio (the high byte; the controller reads it as byte x 256, the lead
// axis' 255 as 65280), one byte each for the lead and braking steps.
struct ShortMotionRecord {
    uint8_t flags = kFlagShortForm; // as MotionRecord's, plus bit 7
    uint8_t x_ratio_high = 0, y_ratio_high = 0, z_ratio_high = 0;
    uint8_t lead_steps = 0;
    uint8_t braking_steps = 0;
    uint16_t timer_reload = 0;

    uint8_t ratio_high(int axis) const { return axis == 0 ? x_ratio_high : axis == 1 ? y_ratio_high : z_ratio_high; }
    std::string bytes() const;
    friend bool operator==(const ShortMotionRecord&, const ShortMotionRecord&) = default;
};

// Decodes an 8-byte record with the short-form bit set; nothing otherwise.
std::optional<ShortMotionRecord> parse_short_motion_record(std::string_view bytes);

// Either form, widened to the 13-byte record's fields as the controller
// executes it (short ratios as byte x 256); nothing for anything else.
std::optional<MotionRecord> parse_any_motion_record(std::string_view bytes);

// Steps an axis makes in a record of n lead steps at `ratio`:
// floor((65535 + ratio * n) / 65536), exact.
int64_t controller_steps(uint32_t ratio, int64_t n);

// What the controller will execute of one record, kept between building the
// record and mirroring it.
struct RecordMirror {
    std::array<double, 3> delta {}; // the record's signed step deltas
    std::array<uint32_t, 3> ratio {};
    int64_t n = 0; // lead steps
};

// The lead axis of a record: the axis of the largest step delta; on a tie
// x before y before z.
int lead_axis_of(const std::array<double, 3>& delta);

// Sets step_remainder from the record: the signed delta less the steps the
// controller makes (in the record's direction).
void mirror_controller_steps(const RecordMirror& record, std::array<double, 3>& step_remainder);

} // namespace korvida
