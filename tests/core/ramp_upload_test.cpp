// The ramp upload table and its ticks: run-length rows that expand to the
// step reloads, the end frame that always goes out, keep-alives and the
// line's back-pressure.
#include <gtest/gtest.h>

#include <algorithm>

#include "controller/command_catalogue.h"
#include "controller/ramp_tables.h"
#include "controller/ramp_upload.h"
#include "params/ramp.h"

using namespace korvida;

namespace {

std::vector<int32_t> speeds_of(const RampDefinition& ramp)
{
    RampTables t;
    QString error;
    EXPECT_TRUE(build_ramp_tables(ramp.step_frequencies, t, error)) << error.toStdString();
    return t.ramp_speeds;
}

std::vector<int32_t> expand(const std::vector<RampUploadRow>& rows)
{
    std::vector<int32_t> out;
    for (const RampUploadRow& r : rows) {
        if (r.value == 0)
            break;
        out.insert(out.end(), static_cast<size_t>(r.count), r.value);
    }
    return out;
}

// Frames of one kind in a byte string of frames.
std::vector<std::string> frames(const std::string& bytes, uint8_t code)
{
    std::vector<std::string> out;
    for (size_t pos = 0; pos < bytes.size();) {
        const size_t n = static_cast<uint8_t>(bytes[pos]) >> 4;
        if (static_cast<uint8_t>(bytes[pos + 1]) == code)
            out.push_back(bytes.substr(pos + 2, n - 2));
        pos += n;
    }
    return out;
}

} // namespace

TEST(RampUpload, RowsExpandToTheReloadsOfTheDesignRamp)
{
    const std::vector<int32_t> speeds = speeds_of(design_ramp());
    const std::vector<RampUploadRow> rows = build_ramp_upload_table(speeds);
    ASSERT_EQ(rows.size(), static_cast<size_t>(kUploadRows));
    std::vector<int32_t> reloads = upload_reloads(speeds);
    reloads.pop_back(); // the working table's last entry is not uploaded
    EXPECT_EQ(expand(rows), reloads);
    EXPECT_EQ(rows[0].value, kMaxReload);
    EXPECT_GE(rows[0].count, 2); // steps 0 and 1 share the slowest reload
    for (const RampUploadRow& r : rows)
        EXPECT_LE(r.count, 255);
}

TEST(RampUpload, LongRunsAreCutAt255)
{
    // Steps 2..601 at one speed: with steps 0 and 1 that is a row of 2, then
    // 600 equal reloads as 255, 255, 90.
    std::vector<int32_t> speeds(kRampSpeedsLast + 1, 1000);
    speeds[0] = speeds[1] = 1;
    for (size_t i = 602; i < speeds.size(); ++i)
        speeds[i] = 2000;
    const std::vector<RampUploadRow> rows = build_ramp_upload_table(speeds);
    const int32_t r1000 = kStepClock / 1000;
    EXPECT_EQ(rows[0], (RampUploadRow {kMaxReload, 2}));
    EXPECT_EQ(rows[1], (RampUploadRow {r1000, 255}));
    EXPECT_EQ(rows[2], (RampUploadRow {r1000, 255}));
    EXPECT_EQ(rows[3], (RampUploadRow {r1000, 90}));
    EXPECT_EQ(rows[4].value, kStepClock / 2000);
}

// Every row at the slowest reload: 30591 steps make 120 rows, a whole number
// of ticks. The end frame must still go out, in a tick of its own.
TEST(RampUpload, EndFrameGoesOutAlsoAfterWholeTicksOfRows)
{
    const std::vector<int32_t> speeds(kRampSpeedsLast + 1, 1);
    RampUpload upload;
    upload.ramp_upload_table = build_ramp_upload_table(speeds);
    ASSERT_EQ(upload.ramp_upload_table[119].value, kMaxReload);
    ASSERT_EQ(upload.ramp_upload_table[120].value, 0);

    std::string sent;
    int ticks = 0;
    while (!upload.tick(sent, true))
        ASSERT_LT(++ticks, 100);
    EXPECT_EQ(ticks + 1, 13);
    const std::vector<std::string> rows = frames(sent, cmd::ramp_row);
    ASSERT_EQ(rows.size(), 130u);
    EXPECT_EQ(rows[120], std::string(3, '\0')); // the end frame
    EXPECT_EQ(upload.upload_row, 0);
}

TEST(RampUpload, KeepAliveEveryTwentyFirstTickAndNoRowsWithoutRoom)
{
    RampUpload upload;
    upload.ramp_upload_table = build_ramp_upload_table(speeds_of(design_ramp()));
    std::string sent;
    for (int i = 0; i < 50; ++i)
        upload.tick(sent, i % 2 == 0);                  // every other tick the line is full
    EXPECT_EQ(frames(sent, cmd::keepalive).size(), 2u); // ticks 21 and 42
    EXPECT_EQ(frames(sent, cmd::ramp_row).size(), 250u);
    EXPECT_EQ(upload.upload_row, 250);
    // The counter runs on across uploads.
    EXPECT_EQ(upload.upload_keepalive_ticks, 8);
    EXPECT_EQ(frames(sent, cmd::keepalive)[0], guard_bytes(kKeepaliveGuard));
}

// A busy machine fires the 1 ms timer far less often: with a tick every
// 40 ms, 21 ticks would be 0,84 s. The keep-alive still comes at least every
// half second, as the link sends it.
TEST(RampUpload, KeepAliveAtLeastEveryHalfSecondWhenTicksComeLate)
{
    RampUpload upload;
    upload.ramp_upload_table = build_ramp_upload_table(speeds_of(design_ramp()));
    upload.last_keepalive_s = 100.0;
    double last = 100.0, longest = 0;
    for (int i = 1; i <= 100; ++i) {
        std::string sent;
        const double now = 100.0 + 0.04 * i;
        upload.tick(sent, true, now);
        if (!frames(sent, cmd::keepalive).empty()) {
            longest = std::max(longest, now - last);
            last = now;
        }
    }
    EXPECT_LE(longest, 0.5 + 0.04 + 1e-9);
    EXPECT_GT(last, 100.0 + 4.0 - 0.6);
}
