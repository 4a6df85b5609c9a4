// Jobs on worker threads handed over in order: every result comes in index
// order whatever order the workers finish in, one core or few jobs run
// without threads, and a consumer that stops early is not kept waiting by
// the jobs still running. A stream of items passes every item once, in
// order, through windows so small that each side waits for the other at
// nearly every step: a wake-up lost there hangs the test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/ordered_jobs.h"

using namespace korvida;

namespace {

// Later jobs finish first within each window: a consumer that took results
// as they finish would see them out of order.
void slow_early_jobs(size_t index, JobResult& result)
{
    std::this_thread::sleep_for(std::chrono::microseconds(200 * (7 - index % 8)));
    result.bytes = std::to_string(index);
    result.status = static_cast<int>(index % 5);
}

} // namespace

TEST(OrderedJobs, ResultsComeInIndexOrder)
{
    struct Case {
        size_t count;
        unsigned threads;
    };
    for (const Case c : {Case {200, 8}, Case {200, 1}, Case {2, 8}, Case {0, 8}, Case {64, 3}}) {
        OrderedJobs<> jobs(c.count, slow_early_jobs, c.threads);
        size_t next = 0;
        for (JobResult* r = jobs.take(); r; r = jobs.take(), ++next) {
            ASSERT_EQ(r->bytes, std::to_string(next)) << c.count << " jobs, " << c.threads << " threads";
            EXPECT_EQ(r->status, static_cast<int>(next % 5));
        }
        EXPECT_EQ(next, c.count);
    }
}

TEST(OrderedJobs, StoppingEarlyRunsNoFurtherJobs)
{
    std::atomic<size_t> started {0};
    {
        OrderedJobs<> jobs(
            100000,
            [&](size_t index, JobResult& result) {
                ++started;
                slow_early_jobs(index, result);
            },
            8);
        ASSERT_NE(jobs.take(), nullptr);
        ASSERT_NE(jobs.take(), nullptr);
    }
    // Only the window ahead of the consumer was ever started.
    EXPECT_LE(started.load(), 64u);
}

TEST(OrderedStream, EveryItemArrivesOnceInOrderThroughSmallWindows)
{
    struct Case {
        size_t window;
        unsigned threads;
        bool work;
    };
    constexpr int kItems = 20000;
    for (const Case c : {Case {1, 1, true}, Case {2, 3, true}, Case {3, 8, true}, Case {1, 0, false}}) {
        OrderedStream<std::vector<int>>::Work work = nullptr;
        if (c.work)
            work = [](std::vector<int>& item) { item.push_back(item.front() * 2); };
        OrderedStream<std::vector<int>> stream(work, c.window, c.threads);
        std::thread consumer([&] {
            int expected = 0;
            // Every item taken, also after a failure: the producer must not
            // be left waiting for room.
            int wrong = 0;
            for (std::vector<int> item; stream.pop(item); ++expected)
                if (item.empty() || item.front() != expected || (c.work && item.back() != 2 * expected))
                    ++wrong;
            EXPECT_EQ(wrong, 0) << "window " << c.window << ", " << c.threads << " threads";
            EXPECT_EQ(expected, kItems);
        });
        for (int k = 0; k < kItems; ++k) {
            std::vector<int> item;
            item.push_back(k);
            stream.push(item);
        }
        stream.close();
        consumer.join();
    }
}
