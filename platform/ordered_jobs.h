// Numbered jobs run on worker threads a bounded window ahead of one consumer
// that takes their results strictly in order: the container's chunks are
// packed and expanded on every core while the file is still read and
// written front to back, with the same bytes as one chunk after the other.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvida {

// What one job leaves for the consumer: its bytes and a status code of the
// caller's choosing (0 = fine).
struct JobResult {
    std::string bytes;
    int status = 0;
};

class OrderedJobs {
public:
    // job(index, result) runs once for every index of 0..count-1, on any
    // thread; it must not throw. With `threads` 0 the machine's cores are
    // used. Few jobs, or one core, run on the consumer's thread when taken.
    using Job = std::function<void(size_t index, JobResult& result)>;
    OrderedJobs(size_t count, Job job, unsigned threads = 0);
    ~OrderedJobs();
    OrderedJobs(const OrderedJobs&) = delete;
    OrderedJobs& operator=(const OrderedJobs&) = delete;

    size_t count() const { return count_; }
    // The next job's result in index order, once it is done; it stays valid
    // until the following take(). Null after the last job.
    JobResult* take();

    // Worker threads of a run of `count` jobs (0 = run on the consumer).
    static unsigned workers_for(size_t count, unsigned threads);

private:
    enum class SlotState { Free, Running, Done };
    struct Slot {
        JobResult result;
        SlotState state = SlotState::Free;
    };

    void work();

    size_t count_;
    Job job_;
    std::vector<Slot> window_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable job_done_;
    std::condition_variable slot_free_;
    size_t next_start_ = 0; // the next index a worker takes
    size_t next_take_ = 0;  // the next index the consumer takes
    size_t released_ = 0;   // indexes below this the consumer is done with
    bool stopping_ = false;
    JobResult inline_result_;
};

} // namespace korvida
