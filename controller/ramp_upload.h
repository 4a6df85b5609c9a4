// The ramp as the controller takes it after the connect: a run-length table
// of step-clock reloads, sent as ramp frames (code 91) straight to the port
// a few per tick, with a keep-alive every 21st tick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvida {

inline constexpr int32_t kUploadRows = 32001;     // ramp_upload_table[0..32000]
inline constexpr int32_t kUploadLastStep = 30590; // ramp steps 0..30590 are uploaded
inline constexpr int32_t kUploadRun = 255;        // longest run of one row
inline constexpr int kUploadFramesPerTick = 10;
inline constexpr int kUploadKeepaliveTicks = 20; // a keep-alive on every 21st tick
// ... and at least this often when the ticks come late (the link's own rhythm).
inline constexpr double kUploadKeepaliveSeconds = 0.5;

struct RampUploadRow {
    int32_t value = 0; // reload 1..65534; 0 ends the table
    int32_t count = 0; // consecutive ramp steps with that reload, 1..255; 0 in the end row

    friend bool operator==(const RampUploadRow&, const RampUploadRow&) = default;
};

// The reloads of ramp steps 0..30590 (30592 entries, the last one unused):
// [0] = 65534, [i] = min(floor(2303750 / ramp_speeds[i]), 65534).
std::vector<int32_t> upload_reloads(const std::vector<int32_t>& ramp_speeds);

// Run-length rows of upload_reloads, then the end row {0, 0}; every other row
// of the 32001 is {0, 0} too.
std::vector<RampUploadRow> build_ramp_upload_table(const std::vector<int32_t>& ramp_speeds);

// The five bytes of one ramp frame.
std::string ramp_frame(const RampUploadRow& row);

struct RampUpload {
    std::vector<RampUploadRow> ramp_upload_table;
    int32_t upload_row = 0;             // the row the next frame sends
    int32_t upload_keepalive_ticks = 0; // kept across uploads
    double last_keepalive_s = 0;        // steady seconds of the last keep-alive

    // One tick of Rampe_Timer: the keep-alive when due (on the 21st tick, or
    // when more than half a second went by since the last one at `now_s`:
    // a busy machine fires a 1 ms timer far less often), then, when the line
    // has room, ten frames. True once the end frame has gone out; upload_row
    // is then 0 again. The end row is always sent, also when the rows before
    // it fill whole ticks.
    bool tick(std::string& bytes_to_send, bool line_has_room, double now_s = 0);
};

} // namespace korvida
