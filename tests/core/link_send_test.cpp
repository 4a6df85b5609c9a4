// Send queues, credits, keep-alive and the transmit step; the backlog bound,
// the purge on stop, acknowledgements and the watch for a silent controller.
#include <gtest/gtest.h>

#include "link_fixture.h"

using namespace korvida;
using korvida::test::bytes;
using korvida::test::LinkFixture;
using korvida::test::record13;

TEST(LinkSend, NothingIsQueuedWithoutController)
{
    LinkFixture f;
    f.fraes.controller_aktive = false;
    f.link.queue_message(record13());
    f.link.queue_message(command(cmd::stop));
    EXPECT_EQ(f.link.data_queue.count, 0);
    EXPECT_EQ(f.link.command_queue.count, 0);
}

TEST(LinkSend, CreditAnswersFromTheController)
{
    // free slots -> data credit; commands held -> command credit
    const std::pair<int, int> data[] = {{299, 0}, {300, 250}, {0, 0}, {4700, 4650}};
    for (const auto& [free, credit] : data) {
        LinkFixture f;
        f.receive(msg::data_credit, word_to_bytes(static_cast<uint16_t>(free)));
        EXPECT_EQ(f.link.data_credit, credit) << free;
    }
    const std::pair<int, int> commands[] = {{60, 0}, {50, 0}, {0, 50}, {7, 43}};
    for (const auto& [held, credit] : commands) {
        LinkFixture f;
        f.receive(msg::command_credit, bytes({held}));
        EXPECT_EQ(f.link.command_credit, credit) << held;
    }
}

TEST(LinkSend, TransmitStepOrderAndCommandCreditCycle)
{
    LinkFixture f;
    // Both credits 0 at start: the first step asks for command credit.
    f.link.transmit_tick();
    EXPECT_EQ(f.sent(), bytes({0x2F, 101}));
    EXPECT_EQ(f.link.command_credit, -1);

    // No answer yet: the 201st step asks for data credit (it is 0), but not
    // again for command credit while the first answer may still be on the
    // line: two answers would each grant the same room.
    for (int i = 0; i < 199; ++i)
        f.link.transmit_tick();
    EXPECT_EQ(f.sent(), "");
    f.link.transmit_tick();
    EXPECT_EQ(f.sent(), bytes({0x2F, 100}));
    EXPECT_EQ(f.link.command_credit, -1);
    // The answer to the later request comes first: the controller answers
    // in order, so the command-credit answer was lost and is asked for again.
    f.receive(msg::data_credit, word_to_bytes(1000));
    f.link.transmit_tick();
    EXPECT_EQ(f.sent(), bytes({0x2F, 101}));

    // One credit, one command: the command, then a new request.
    f.receive(msg::command_credit, bytes({49}));
    EXPECT_EQ(f.link.command_credit, 1);
    f.link.queue_message(command(cmd::output_on, bytes({1, 2, 3})));
    f.link.transmit_tick();
    EXPECT_EQ(f.sent(), bytes({0x5F, 33, 1, 2, 3, 0x2F, 101}));
    EXPECT_EQ(f.link.command_credit, -1);

    // After 0.5 s: keep-alive and data-credit request before any record or command.
    f.link.queue_message(record13());
    f.now += 0.6;
    f.link.transmit_tick();
    EXPECT_EQ(f.sent(), bytes({0x4F, 93, 0xA5, 0x5A, 0x2F, 100}) + record13().payload);
}

// A stop or a set-up command queued before a record goes out before it, even
// while it waits for command credit; requests that only ask let data pass.
// A stop goes ahead of every command queued before it.
TEST(LinkSend, DataNeverOvertakesAStopOrASetupCommand)
{
    LinkFixture f;
    f.link.data_credit = 100;
    f.link.queue_message(command(cmd::moving));
    f.link.queue_message(record13()); // passes the request
    f.link.queue_message(command(cmd::stop));
    f.link.queue_message(record13());
    f.link.queue_message(command(cmd::directions, bytes({1})));
    f.link.queue_message(record13());
    for (int i = 0; i < 5; ++i)
        f.link.transmit_tick(); // no command credit yet
    EXPECT_EQ(f.sent(), bytes({0x2F, 101}));
    EXPECT_EQ(f.link.records_sent(), 0); // the first one was dropped by the stop
    f.receive(msg::command_credit, bytes({0}));
    std::string out;
    for (int i = 0; i < 5; ++i) {
        f.link.transmit_tick();
        out += f.sent();
    }
    // The records after the stop wait until the controller shows it done
    // (a controller that works its stop off in turn drops what came before).
    EXPECT_EQ(out, bytes({0x2F, 18, 0x2F, 101, 0x2F, 3, 0x3F, 4, 1}));
    f.receive(msg::command_credit, bytes({0}));
    out.clear();
    for (int i = 0; i < 5; ++i) {
        f.link.transmit_tick();
        out += f.sent();
    }
    const std::string r = record13().payload;
    EXPECT_EQ(out, r + r);
}

TEST(LinkSend, AbortDiscardsRecordsAndStopPurgesThem)
{
    LinkFixture f;
    f.link.data_credit = 100;
    f.link.queue_message(record13());
    f.link.queue_message(record13());
    f.fraes.session.abort(AbortCause::Operator);
    f.link.queue_message(record13());
    EXPECT_EQ(f.link.data_queue.count, 0);
    f.link.transmit_tick();
    EXPECT_EQ(f.link.records_sent(), 0);

    // A stop also drops the motion still queued here, abort flag or not.
    f.fraes.session.confirm();
    f.link.queue_message(record13());
    f.link.queue_message(record13());
    f.link.queue_message(command(cmd::stop));
    EXPECT_EQ(f.link.data_queue.count, 0);
    EXPECT_EQ(f.link.command_queue.count, 1);
}

// Queueing never waits: what finds its ring full waits behind it on the PC,
// leaves in the order it was queued as room appears, and a stop drops the
// waiting data with the queued data.
TEST(LinkSend, FullRingsQueueBehindThemWithoutWaiting)
{
    LinkFixture f;
    f.link.pump = [] { ADD_FAILURE() << "queueing waited"; };
    const int32_t cap = MessageRing::kCapacity;
    for (int i = 0; i < cap + 5; ++i)
        f.link.queue_message(LinkMessage {0, std::string(12, static_cast<char>(i % 251))});
    for (int i = 0; i < cap + 3; ++i)
        f.link.queue_message(command(cmd::moving));
    EXPECT_EQ(f.link.data_queue.count, cap);
    EXPECT_EQ(f.link.data_pending(), cap + 5);
    EXPECT_EQ(f.link.command_queue.count, cap);
    EXPECT_EQ(f.link.commands_pending(), cap + 3);

    // Room appears: the waiting ones follow in order, the commands too.
    f.link.backlog_limit = SIZE_MAX; // no controller answers here
    f.link.data_credit = cap + 5;
    f.link.command_credit = 5;
    for (int i = 0; i < cap + 5; ++i)
        f.link.transmit_tick();
    EXPECT_EQ(f.link.records_sent(), cap + 5);
    EXPECT_EQ(f.link.data_pending(), 0);
    EXPECT_EQ(f.link.commands_pending(), cap + 3 - 5);
    const std::string out = f.sent();
    size_t at = 0;
    for (int i = cap - 2; i < cap + 5 && at != std::string::npos; ++i)
        at = out.find(std::string(12, static_cast<char>(i % 251)), at);
    EXPECT_NE(at, std::string::npos) << "the waiting records left in their order";

    // A stop drops data waiting behind a full ring as well.
    for (int i = 0; i < cap + 5; ++i)
        f.link.queue_message(record13());
    f.link.queue_message(command(cmd::stop));
    EXPECT_EQ(f.link.data_pending(), 0);
}

// The answer to a credit request counts the records sent before the request;
// records sent after it are still on the line and take room as well.
TEST(LinkSend, RecordsOnTheLineCountAgainstTheCredit)
{
    LinkFixture f;
    f.link.data_credit = 100;
    f.link.command_credit = 50;
    f.link.queue_message(command(cmd::data_credit)); // status poll's request
    for (int i = 0; i < 10; ++i)
        f.link.queue_message(record13());
    f.link.transmit_tick(); // one record, then the request
    for (int i = 0; i < 9; ++i)
        f.link.transmit_tick(); // nine records after the request
    EXPECT_EQ(f.link.records_sent(), 10);
    f.receive(msg::data_credit, word_to_bytes(1000));
    EXPECT_EQ(f.link.data_credit, 1000 - 50 - 9);
}

TEST(LinkSend, BacklogOnThePortStaysBounded)
{
    LinkFixture f;
    f.link.data_credit = 4000;
    f.link.command_credit = 50;
    for (int i = 0; i < 700; ++i)
        f.link.queue_message(record13());
    for (int i = 0; i < 700; ++i)
        f.link.transmit_tick(); // no controller answers come
    const size_t backlog = f.fraes.bytes_to_send.size();
    EXPECT_LE(backlog, f.link.backlog_limit + 13 + 16);
    EXPECT_GT(f.link.data_queue.count, 500);

    // A stop goes out in the next step, behind at most that backlog, and
    // nothing of the queued motion follows it.
    f.link.queue_message(command(cmd::stop));
    f.link.transmit_tick();
    const std::string out = f.sent();
    // Then only the question whether it is done.
    EXPECT_EQ(out.substr(out.size() - 4), bytes({0x2F, 18, 0x2F, 101}));
    EXPECT_EQ(f.link.data_queue.count, 0);
}

TEST(LinkSend, AcknowledgementsAreCountedPerCommand)
{
    LinkFixture f;
    f.receive(61); // trigger of slot 1: the dispatcher re-arms it (36, expects 55)
    ASSERT_EQ(f.queued_codes(), std::vector<uint8_t> {cmd::rearm_trigger});
    // A tool-length measurement now waits for its own step's answer.
    f.link.controller_ack = false;
    f.link.queue_message(command(cmd::switch_step, bytes({1})));
    f.receive(msg::ack); // answers the dispatcher's 36
    EXPECT_FALSE(f.link.controller_ack);
    f.receive(msg::ack);
    EXPECT_TRUE(f.link.controller_ack);
    // A stray acknowledgement is not saved up for the next wait.
    f.receive(msg::ack);
    f.link.controller_ack = false;
    f.link.queue_message(command(cmd::rearm_trigger, bytes({0})));
    EXPECT_FALSE(f.link.controller_ack);
}

// Found silent, the link tells the user once, as a notice the window shows
// after the step: the hub hears of it.
TEST(LinkSend, SilentControllerIsDetected)
{
    LinkFixture f;
    ChangeHub hub;
    int told = 0;
    const ChangeHub::Subscription heard = hub.subscribe(Change::Notice, [&] { ++told; });
    f.link.changes = &hub;
    f.fraes.session.job_begins_running();
    const auto run = [&](double seconds, bool answer) {
        for (double t = 0; t < seconds; t += 0.01) {
            f.now += 0.01;
            f.link.transmit_tick();
            if (answer && f.sent().find(bytes({0x4F, 93})) != std::string::npos)
                f.receive(msg::alive, guard_bytes(kAliveAnswer));
        }
    };
    run(5.0, true);
    EXPECT_TRUE(f.fraes.controller_aktive);
    EXPECT_TRUE(f.link.notices.queued().empty());

    // The program itself stood still for 3 s (a loaded machine): the answers
    // wait unread on the port, that is no silence of the controller.
    f.now += 3.0;
    run(0.5, true);
    EXPECT_TRUE(f.fraes.controller_aktive);
    EXPECT_TRUE(f.link.notices.queued().empty());

    f.link.queue_message(record13());
    run(2.1, false);
    EXPECT_FALSE(f.fraes.controller_aktive);
    EXPECT_EQ(f.hooks.aborts, 1);
    EXPECT_TRUE(f.fraes.session.fraes_abbruch());
    EXPECT_EQ(f.link.data_queue.count, 0);
    ASSERT_EQ(f.link.notices.queued().size(), 1u);
    EXPECT_EQ(f.link.notices.queued()[0].text, QStringLiteral("Verbindung zum Controller unterbrochen!"));
    EXPECT_EQ(f.link.notices.queued()[0].title, QStringLiteral("Fräsen"));
    run(3.0, false);
    EXPECT_EQ(f.link.notices.queued().size(), 1u); // told once
    EXPECT_EQ(told, 1);
}
