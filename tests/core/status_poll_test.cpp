// The status poll: the requests of a tick, the position texts with decimal
// comma and the job clock that holds during a tool change.
#include <gtest/gtest.h>

#include "controller/status_poll.h"
#include "link_fixture.h"
#include "platform/number_text.h"

using namespace korvida;
using korvida::test::LinkFixture;

// Checks the status poll by running single ticks against a scripted link and view. PollRig
// supplies both: a test sets positions, clock or flags, calls tick, then reads the queued request
// codes, the display texts and the recorded drawing calls. The first test needs no rig, since the
// text functions work on plain values. Display and clock state carry over from one tick to the
// next, so the order of ticks matters in the job clock test.
TEST(StatusPoll, PositionAndClockTexts)
{
    // 0.125 lies exactly between two hundredths and goes to the even one, 0,12; -3.456 rounds away
    // from zero to -3,46.
    const struct {
        double mm;
        const char* text;
    } positions[] = {{0.1, "0,10"}, {12, "12,00"}, {-3.456, "-3,46"}, {12.5, "12,50"}, {0.125, "0,12"}};
    for (const auto& c : positions)
        EXPECT_EQ(format_position_text(number_qtext(c.mm)), QString::fromUtf8(c.text)) << c.mm;
    // 3725 = 1 x 3600 + 2 x 60 + 5, each part padded to two digits.
    EXPECT_EQ(job_clock_text(3725), QStringLiteral("01 : 02 : 05"));
    EXPECT_EQ(job_clock_text(36000), QStringLiteral("10 : 00 : 00"));
    EXPECT_EQ(job_clock_text(3909), QStringLiteral("01 : 05 : 09"));
}

// The rig is its own view and starts with a hidden window. The fixture is a base, so link, machine
// and fraes exist before poll binds to them.
struct PollRig : LinkFixture, StatusPollView {
    StatusPoll poll {link, machine, fraes};
    bool visible = false;
    std::vector<int> marker;
    int traces = 0;
    double now_of_day = 50000;

    // The pointer refers to this very object; a copied rig would still point at the one it was
    // copied from.
    PollRig() { poll.view = this; }
    bool window_visible() override { return visible; }
    bool document_open() override { return true; }
    void draw_tool_marker(int16_t m) override { marker.push_back(m); }
    void draw_machine_trace() override { ++traces; }
    double seconds_of_day() override { return now_of_day; }
};

TEST(StatusPoll, HiddenWindowOnlyAsksAndMovesTheMarker)
{
    PollRig r;
    // Not zero, so that the empty label below shows the tick wrote no text.
    r.link.tool_position[0] = 500000;
    r.poll.tick();
    EXPECT_EQ(r.queued_codes(),
              (std::vector<uint8_t> {cmd::positions, cmd::executed_count, cmd::moving, cmd::data_credit}));
    EXPECT_TRUE(r.poll.display.label_np_x.isEmpty());
    EXPECT_EQ(r.marker, (std::vector<int> {3, 4}));
    EXPECT_EQ(r.traces, 0); // no job clock, no trace
}

TEST(StatusPoll, VisibleWindowShowsToolAndMachineCoordinates)
{
    PollRig r;
    r.visible = true;
    r.machine.zero_point = {10, 0, 0};
    r.machine.axis_scale = {2, 1, 1};
    r.machine.file_unit_factor = 40000; // drawing in mm
    r.link.tool_position[0] = 1300000;  // 32,5 mm; zero point at 20 mm
    r.link.tool_position[2] = -138240;
    r.link.machine_position[1] = 4000;
    r.poll.tick();
    const std::vector<uint8_t> codes = r.queued_codes();
    // The first four codes are the ones a hidden window asks for too; only the port requests after
    // them are checked here.
    EXPECT_EQ(std::vector<uint8_t>(codes.begin() + 4, codes.end()),
              (std::vector<uint8_t> {cmd::input_port, cmd::input_port, cmd::output_port}));
    // 1300000 / 40000 = 32.5 mm, less the zero point 10 x axis scale 2 = 20 mm, leaves 12.5.
    EXPECT_EQ(r.poll.display.label_np_x, QStringLiteral("12,50mm"));
    EXPECT_EQ(r.poll.display.label_np_z, QStringLiteral("-3,46mm"));
    EXPECT_EQ(r.poll.display.label_mr_y, QStringLiteral("0,10mm"));
    // Equals 10 x 40000, without the axis scale of 2.
    EXPECT_EQ(r.poll.wls_approach_offset, 400000);
}

TEST(StatusPoll, JobClockHoldsWhileAToolChangeWaits)
{
    PollRig r;
    // The start lies 3725 seconds before the rig's time of day. The window stays hidden
    // throughout: clock and trace do not depend on it.
    r.fraes.mess_fraeszeit = 50000 - 3725;
    r.fraes.werkzeugwechselflag = true;
    r.poll.tick();
    EXPECT_EQ(r.poll.display.job_clock, QStringLiteral("Aktuell:   01 : 02 : 05"));
    EXPECT_EQ(r.traces, 1);
    // With the flag down the clock holds, although 100 seconds pass.
    r.fraes.werkzeugwechselflag = false;
    r.now_of_day += 100;
    r.poll.tick();
    EXPECT_EQ(r.poll.display.job_clock, QStringLiteral("Aktuell:   01 : 02 : 05"));
    r.fraes.werkzeugwechselflag = true;
    r.now_of_day += 1;
    r.poll.tick();
    // One second more than before the hold, 3726 and not 3826: the 100 held seconds are not
    // counted.
    EXPECT_EQ(r.poll.display.job_clock, QStringLiteral("Aktuell:   01 : 02 : 06"));
}
