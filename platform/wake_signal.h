// A wake-up for threads that wait for a change of state guarded by a mutex,
// in place of a condition variable. The C library's condition variable makes
// a thread that notifies wait until the threads it woke before have run
// again; under load, or on a virtual machine whose cores wake slowly, that
// is milliseconds, paid by the producer at every hand-over it makes. Here
// the notifier only counts and wakes (a futex underneath), and never waits.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace korvida {

class WakeSignal {
public:
    // Waits, with `lock` held on entry and on return, until `ready()` holds.
    // The state `ready` reads must change only under the lock, followed by
    // notify_one() or notify_all().
    template <typename Ready>
    void wait(std::unique_lock<std::mutex>& lock, Ready ready)
    {
        while (!ready()) {
            // Read under the lock: a change made after it counts up first,
            // so the wait below returns at once instead of missing it.
            const uint32_t seen = count_.load(std::memory_order_relaxed);
            lock.unlock();
            count_.wait(seen, std::memory_order_acquire);
            lock.lock();
        }
    }
    // After the state changed (under the lock or after it).
    void notify_one()
    {
        count_.fetch_add(1, std::memory_order_release);
        count_.notify_one();
    }
    void notify_all()
    {
        count_.fetch_add(1, std::memory_order_release);
        count_.notify_all();
    }

private:
    std::atomic<uint32_t> count_ {0};
};

} // namespace korvida
