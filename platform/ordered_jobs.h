// Numbered jobs run on worker threads a bounded window ahead of one consumer
// that takes their results strictly in order: the container's chunks are
// packed and expanded, and a program's lines read, on every core while the
// work is still taken front to back, with the same result as one job after
// the other.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/cores.h"
#include "platform/wake_signal.h"

namespace korvida {

// What a job leaves for the consumer where it is bytes: the bytes and a
// status code of the caller's choosing (0 = fine).
struct JobResult {
    std::string bytes;
    int status = 0;
};

template <typename Result = JobResult>
class OrderedJobs {
public:
    // job(index, result) runs once for every index of 0..count-1, on any
    // thread, into a result that may hold an earlier job's values (its
    // buffers are reused); it must not throw. With `threads` 0 the
    // machine's cores are used. Few jobs, or one core, run on the
    // consumer's thread when taken.
    using Job = std::function<void(size_t index, Result& result)>;
    OrderedJobs(size_t count, Job job, unsigned threads = 0) : count_(count), job_(std::move(job))
    {
        const unsigned n = workers_for(count, threads);
        if (n == 0)
            return;
        window_.resize(kWindowPerWorker * n);
        workers_.reserve(n);
        for (unsigned k = 0; k < n; ++k)
            workers_.emplace_back([this] { work(); });
    }
    ~OrderedJobs()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        slot_free_.notify_all();
        for (std::thread& t : workers_)
            t.join();
    }
    OrderedJobs(const OrderedJobs&) = delete;
    OrderedJobs& operator=(const OrderedJobs&) = delete;

    size_t count() const { return count_; }

    // The next job's result in index order, once it is done; it stays valid
    // until the following take(). Null after the last job.
    Result* take()
    {
        if (workers_.empty()) {
            if (next_take_ >= count_)
                return nullptr;
            job_(next_take_++, inline_result_);
            return &inline_result_;
        }
        std::unique_lock lock(mutex_);
        if (next_take_ > released_) {
            window_[(next_take_ - 1) % window_.size()].state = SlotState::Free;
            released_ = next_take_;
            slot_free_.notify_all();
        }
        if (next_take_ >= count_)
            return nullptr;
        Slot& slot = window_[next_take_ % window_.size()];
        job_done_.wait(lock, [&] { return slot.state == SlotState::Done; });
        ++next_take_;
        return &slot.result;
    }

    // Worker threads of a run of `count` jobs (0 = run on the consumer).
    static unsigned workers_for(size_t count, unsigned threads)
    {
        if (threads == 0)
            threads = usable_cores();
        // A job or two is done before a thread would have started.
        if (threads <= 1 || count < 3)
            return 0;
        return static_cast<unsigned>(std::min<size_t>(threads, count));
    }

private:
    // Jobs the workers may run ahead of the consumer: enough to keep every
    // worker busy while the consumer reads one result, few enough that the
    // window's buffers stay small.
    static constexpr size_t kWindowPerWorker = 4;

    enum class SlotState { Free, Running, Done };
    struct Slot {
        Result result;
        SlotState state = SlotState::Free;
    };

    void work()
    {
        for (;;) {
            size_t index = 0;
            Slot* slot = nullptr;
            {
                std::unique_lock lock(mutex_);
                // A slot is free again once the consumer has moved past the
                // result it held.
                slot_free_.wait(lock, [this] {
                    return stopping_ || next_start_ >= count_ || next_start_ < released_ + window_.size();
                });
                if (stopping_ || next_start_ >= count_)
                    return;
                index = next_start_++;
                slot = &window_[index % window_.size()];
                slot->state = SlotState::Running;
            }
            job_(index, slot->result);
            {
                const std::lock_guard lock(mutex_);
                slot->state = SlotState::Done;
            }
            job_done_.notify_all();
        }
    }

    size_t count_;
    Job job_;
    std::vector<Slot> window_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    WakeSignal job_done_;
    WakeSignal slot_free_;
    size_t next_start_ = 0; // the next index a worker takes
    size_t next_take_ = 0;  // the next index the consumer takes
    size_t released_ = 0;   // indexes below this the consumer is done with
    bool stopping_ = false;
    Result inline_result_;
};

// Items a producer hands over one after another, worked on by worker
// threads and taken by a consumer on another thread in the order they were
// handed over. At most `window` items are on their way at once: a producer
// that runs ahead waits. Items are swapped, not copied, in and out: what
// the consumer hands back with pop() comes back to the producer from
// push(), so buffers go round the window instead of being made anew.
// A side is woken only when it waits for what the other side did.
template <typename T>
class OrderedStream {
public:
    using Work = std::function<void(T& item)>;
    // With `threads` 0 the cores the process may use work on the items;
    // with no `work` there are no workers and an item is ready when pushed.
    OrderedStream(Work work, size_t window, unsigned threads = 0)
        : work_(std::move(work)), window_(std::max<size_t>(window, 1))
    {
        if (!work_)
            return;
        if (threads == 0)
            threads = usable_cores();
        workers_.reserve(threads);
        for (unsigned k = 0; k < threads; ++k)
            workers_.emplace_back([this] { run(); });
    }
    ~OrderedStream()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_queued_.notify_all();
        for (std::thread& t : workers_)
            t.join();
    }
    OrderedStream(const OrderedStream&) = delete;
    OrderedStream& operator=(const OrderedStream&) = delete;

    // Producer: the next item, swapped into the window; `item` gets back an
    // item the consumer is done with (or a new one). Waits while the window
    // is full.
    void push(T& item)
    {
        std::unique_lock lock(mutex_);
        if (pushed_ - popped_ >= window_.size()) {
            ++producer_waiting_;
            room_.wait(lock, [this] { return pushed_ - popped_ < window_.size(); });
            --producer_waiting_;
        }
        Slot& slot = window_[pushed_ % window_.size()];
        std::swap(slot.item, item);
        slot.state = work_ ? SlotState::Queued : SlotState::Done;
        ++pushed_;
        const bool wake_worker = work_ && workers_waiting_ > 0;
        const bool wake_consumer = !work_ && consumer_waiting_;
        lock.unlock();
        if (wake_worker)
            work_queued_.notify_one();
        if (wake_consumer)
            done_.notify_one();
    }
    // Producer: no more items.
    void close()
    {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
        }
        done_.notify_all();
    }

    // Consumer: the next item once it is worked on, swapped with `out` (what
    // `out` held goes back to the producer); false after the last one of a
    // closed stream.
    bool pop(T& out)
    {
        std::unique_lock lock(mutex_);
        const auto ready = [this] {
            return window_[popped_ % window_.size()].state == SlotState::Done || (closed_ && popped_ == pushed_);
        };
        if (!ready()) {
            consumer_waiting_ = true;
            done_.wait(lock, ready);
            consumer_waiting_ = false;
        }
        if (popped_ == pushed_)
            return false;
        Slot& slot = window_[popped_ % window_.size()];
        std::swap(slot.item, out);
        slot.state = SlotState::Free;
        ++popped_;
        const bool wake_producer = producer_waiting_ > 0;
        lock.unlock();
        if (wake_producer)
            room_.notify_one();
        return true;
    }

private:
    enum class SlotState { Free, Queued, Running, Done };
    struct Slot {
        T item {};
        SlotState state = SlotState::Free;
    };

    void run()
    {
        for (;;) {
            Slot* slot = nullptr;
            {
                std::unique_lock lock(mutex_);
                if (!stopping_ && next_work_ >= pushed_) {
                    ++workers_waiting_;
                    work_queued_.wait(lock, [this] { return stopping_ || next_work_ < pushed_; });
                    --workers_waiting_;
                }
                if (stopping_)
                    return;
                slot = &window_[next_work_++ % window_.size()];
                slot->state = SlotState::Running;
                // More queued than this worker takes: wake another one.
                if (next_work_ < pushed_ && workers_waiting_ > 0)
                    work_queued_.notify_one();
            }
            work_(slot->item);
            bool wake_consumer = false;
            {
                const std::lock_guard lock(mutex_);
                slot->state = SlotState::Done;
                // Only the item the consumer waits for wakes it.
                wake_consumer = consumer_waiting_ && slot == &window_[popped_ % window_.size()];
            }
            if (wake_consumer)
                done_.notify_one();
        }
    }

    Work work_;
    std::vector<Slot> window_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    WakeSignal room_;        // the producer waits for a free slot
    WakeSignal work_queued_; // workers wait for an item
    WakeSignal done_;        // the consumer waits for the next item
    size_t pushed_ = 0;
    size_t next_work_ = 0;
    size_t popped_ = 0;
    unsigned producer_waiting_ = 0;
    unsigned workers_waiting_ = 0;
    bool consumer_waiting_ = false;
    bool closed_ = false;
    bool stopping_ = false;
};

} // namespace korvida
