// Building and sending the ramp upload table.
#include "controller/ramp_upload.h"

#include <algorithm>

#include "controller/command_catalogue.h"
#include "controller/ramp_tables.h"

namespace korvida {

// Converts the ramp's speeds into step-clock reloads, packs equal neighbours into counted rows and
// sends these as frames, a few per tick. The table has to be built and stored in RampUpload before
// ticking starts; upload_row then carries the progress from tick to tick until the end row is out.
std::vector<int32_t> upload_reloads(const std::vector<int32_t>& ramp_speeds)
{
    std::vector<int32_t> reload(kUploadLastStep + 2, 0);
    reload[0] = kMaxReload;
    for (int32_t i = 1; i <= kUploadLastStep; ++i) {
        const auto k = static_cast<size_t>(i);
        // A speed below 1 never comes from a checked ramp; it is read as the
        // slowest step rather than divided by.
        const int32_t speed = k < ramp_speeds.size() ? ramp_speeds[k] : 0;
        reload[k] = speed < 1 ? kMaxReload : std::min(kStepClock / speed, kMaxReload);
    }
    return reload;
}

std::vector<RampUploadRow> build_ramp_upload_table(const std::vector<int32_t>& ramp_speeds)
{
    const std::vector<int32_t> reload = upload_reloads(ramp_speeds);
    std::vector<RampUploadRow> rows(kUploadRows);
    size_t r = 0;
    int32_t n = 1;
    // n counts the steps of the open row, which is closed when the reload changes or the count is
    // full: a run of 300 becomes rows of 255 and 45. The last row is still open after the loop and
    // is written below it.
    for (size_t k = 0; k < static_cast<size_t>(kUploadLastStep); ++k) {
        if (reload[k] == reload[k + 1] && n < kUploadRun) {
            ++n;
        } else {
            rows[r++] = {reload[k], n};
            n = 1;
        }
    }
    rows[r] = {reload[kUploadLastStep], n};
    rows[r + 1] = {0, 0};
    return rows;
}

std::string ramp_frame(const RampUploadRow& row)
{
    // Low byte first: 65534 goes out as FE FF. The braces build the string from single characters,
    // so zero bytes are kept.
    const std::string payload {static_cast<char>(row.value & 0xFF), static_cast<char>((row.value >> 8) & 0xFF),
                               static_cast<char>(row.count & 0xFF)};
    return frame_bytes(cmd::ramp_row, payload);
}

bool RampUpload::tick(std::string& bytes_to_send, bool line_has_room, double now_s)
{
    // Comes before the check for room, so a full line holds back the ramp frames but not the
    // keep-alive.
    if (++upload_keepalive_ticks > kUploadKeepaliveTicks || now_s - last_keepalive_s > kUploadKeepaliveSeconds) {
        bytes_to_send += frame_bytes(cmd::keepalive, guard_bytes(kKeepaliveGuard));
        upload_keepalive_ticks = 0;
        last_keepalive_s = now_s;
    }
    if (!line_has_room)
        return false;
    bool end_sent = false;
    // The batch is not cut short at the end row: with that in row 24, the third tick sends rows 20
    // to 29, the last five all zero.
    for (int i = 0; i < kUploadFramesPerTick; ++i) {
        const auto k = static_cast<size_t>(upload_row);
        // Past the table: what follows the end row is all zero.
        const RampUploadRow row = k < ramp_upload_table.size() ? ramp_upload_table[k] : RampUploadRow {};
        bytes_to_send += ramp_frame(row);
        ++upload_row;
        end_sent = end_sent || row.value == 0;
    }
    if (end_sent)
        upload_row = 0;
    return end_sent;
}

} // namespace korvida
