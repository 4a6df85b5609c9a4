// The firmware update against the simulated controller's boot loader over a
// pseudo-terminal: the entry, the switch to 19200 baud, the blocks with their
// sums and the end mark; a block answered "!!" sent again with its number;
// endless wrong answers and a silent loader ending in failure within the
// time-outs.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include "controller/firmware_update.h"
#include "controller/update_serial_port.h"
#include "link_rig.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::SimController;

namespace {

bool opened(SimController& sim)
{
    QString error;
    const bool ok = sim.open(&error);
    EXPECT_TRUE(ok) << error.toStdString();
    return ok;
}

struct UpdateRig {
    SimController sim;
    bool line_open = opened(sim);
    UpdateSerialPort port {sim.slave_path()};
    QElapsedTimer clock;
    FirmwareUpdate update {port, [this] { return clock.nsecsElapsed() * 1e-9; }};
    QTimer ticks;
    std::vector<UpdateBlock> blocks;

    explicit UpdateRig(int lines = 130)
    {
        clock.start();
        QString error;
        port.on_bytes = [this](std::string_view b) { update.receive(b); };
        std::string text;
        char line[8];
        for (int i = 0; i < lines; ++i) {
            std::snprintf(line, sizeof line, "%04x\n", (i * 7919) & 0xFFFF);
            text += line;
        }
        EXPECT_TRUE(read_update_file(text, blocks, error));
        update.timing.entry_pause_s = 0.05;
        update.timing.entry_answer_s = update.timing.prompt_s = update.timing.ready_s = update.timing.block_answer_s =
            10; // failure bounds only
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [this] { update.tick(); });
        ticks.start();
    }
    bool ended(int timeout_ms = 60000)
    {
        return LinkRig::wait_until(
            [&] {
                return update.phase() == FirmwareUpdate::Phase::Done || update.phase() == FirmwareUpdate::Phase::Failed;
            },
            timeout_ms);
    }
};

} // namespace

TEST(FirmwareUpdate, BlocksReachTheBootLoaderWithTheirSumsAndTheEndMark)
{
    UpdateRig r;
    bool done_before_end_mark = false;
    r.update.on_change = [&] {
        if (r.update.phase() == FirmwareUpdate::Phase::Done)
            done_before_end_mark = r.sim.boot.accepted.size() != 2;
    };
    ASSERT_TRUE(r.update.start(r.blocks));
    EXPECT_EQ(r.update.status(), QStringLiteral("Warte auf Controller"));
    ASSERT_TRUE(r.ended());
    EXPECT_EQ(r.update.status(), QStringLiteral("Übertragung beendet !")) << r.update.failure().toStdString();
    EXPECT_FALSE(done_before_end_mark);
    ASSERT_TRUE(LinkRig::wait_until([&] { return r.sim.boot.end_seen; }, 10000));
    ASSERT_EQ(r.sim.boot.accepted.size(), 2u);
    for (size_t b = 0; b < 2; ++b)
        EXPECT_EQ(r.sim.boot.accepted[b], std::string(r.blocks[b].begin(), r.blocks[b].end()));
    EXPECT_EQ(r.sim.boot.block_numbers, (std::vector<int> {0, 1}));
    EXPECT_EQ(r.sim.boot.bad_sums, 0);
    EXPECT_TRUE(r.sim.violations().empty()) << r.sim.violations().front();
}

TEST(FirmwareUpdate, ABlockAnsweredWronglyIsSentAgainWithItsNumber)
{
    UpdateRig r;
    r.sim.boot.wrong_answers = 2; // blocks 0 and 0 again get "!!"
    ASSERT_TRUE(r.update.start(r.blocks));
    ASSERT_TRUE(r.ended());
    EXPECT_EQ(r.update.phase(), FirmwareUpdate::Phase::Done) << r.update.failure().toStdString();
    EXPECT_EQ(r.sim.boot.block_numbers, (std::vector<int> {0, 0, 0, 1}));
    EXPECT_EQ(r.update.resends_made(), 2);
    ASSERT_TRUE(LinkRig::wait_until([&] { return r.sim.boot.end_seen; }, 10000));
    EXPECT_EQ(r.sim.boot.accepted.size(), 2u);
}

// A loader that never answers right, and one that falls silent: the update
// ends as failed, within its time-outs, and never says it is done.
TEST(FirmwareUpdate, EndlessWrongAnswersAndSilenceEndInFailure)
{
    for (bool silent : {false, true}) {
        UpdateRig r;
        if (silent) {
            r.sim.boot.silent = true;
            r.update.timing.prompt_s = 1; // it shows no prompt either
        } else {
            r.sim.boot.wrong_answers = -1; // every time-out stays a failure bound only
        }
        ASSERT_TRUE(r.update.start(r.blocks));
        ASSERT_TRUE(r.ended(30000)) << silent;
        EXPECT_EQ(r.update.status(), QStringLiteral("Update fehlgeschlagen")) << silent;
        EXPECT_FALSE(r.sim.boot.end_seen) << silent;
        if (!silent) {
            EXPECT_EQ(r.sim.boot.block_numbers, std::vector<int>(1 + r.update.timing.resends, 0));
        }
    }
}
