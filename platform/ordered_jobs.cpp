// The worker threads and the in-order hand-over of OrderedJobs.
#include "platform/ordered_jobs.h"

#include <algorithm>

namespace korvida {

namespace {

// Jobs a worker may run ahead of the consumer: enough to keep every worker
// busy while the consumer reads one result, few enough that the window's
// buffers stay small.
constexpr size_t kWindowPerWorker = 4;

} // namespace

unsigned OrderedJobs::workers_for(size_t count, unsigned threads)
{
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    // A job or two is done before a thread would have started.
    if (threads <= 1 || count < 3)
        return 0;
    return static_cast<unsigned>(std::min<size_t>(threads, count));
}

OrderedJobs::OrderedJobs(size_t count, Job job, unsigned threads) : count_(count), job_(std::move(job))
{
    const unsigned n = workers_for(count, threads);
    if (n == 0)
        return;
    window_.resize(kWindowPerWorker * n);
    workers_.reserve(n);
    for (unsigned k = 0; k < n; ++k)
        workers_.emplace_back([this] { work(); });
}

OrderedJobs::~OrderedJobs()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    slot_free_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

void OrderedJobs::work()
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
        slot->result.status = 0;
        job_(index, slot->result);
        {
            const std::lock_guard lock(mutex_);
            slot->state = SlotState::Done;
        }
        job_done_.notify_all();
    }
}

JobResult* OrderedJobs::take()
{
    if (workers_.empty()) {
        if (next_take_ >= count_)
            return nullptr;
        inline_result_.status = 0;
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

} // namespace korvida
