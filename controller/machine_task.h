// The machine's sequences (the job, the reference run, the tool length, the
// free run, the connection) read as straight code, but none of them waits in
// a loop of its own: a wait suspends the sequence, and the link's turns (the
// tasks' timer, a test's or the tool's own turn) resume it once its
// condition holds or its time-out passed. Nothing runs nested inside a
// window's event handler, so a click or a received byte is never handled in
// the middle of a sequence's step.
//
// A sequence is a coroutine returning MachineTask<T>. It starts at once and
// runs to its first wait; with sinks that never wait (the time estimate, the
// recorder) it runs to its end before the call returns. A sequence awaits a
// part of itself by `co_await part(...)`; a window starts one and learns of
// its end through `when_done`.
#pragma once

#include <QTimer>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvida {

class MachineTasks;

namespace task_detail {

struct PromiseBase {
    std::coroutine_handle<> continuation; // the sequence that awaits this part
    std::function<void()> on_done;        // the top sequence's end, for its owner

    std::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept
        {
            PromiseBase& p = h.promise();
            if (p.continuation)
                return p.continuation;
            // Told after the frame is suspended for good: the owner may start
            // the next sequence (or drop this one) from the notification.
            if (auto done = std::move(p.on_done))
                done();
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    // A sequence throws nothing: its faults are states and messages.
    void unhandled_exception() noexcept { std::terminate(); }
};

} // namespace task_detail

namespace task_detail {

// What a sequence ends with: a value, or nothing.
template <class T>
struct Outcome {
    std::optional<T> value;
    template <class U>
    void return_value(U&& v)
    {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct Outcome<void> {
    void return_void() {}
};

} // namespace task_detail

template <class T = void>
class [[nodiscard]] MachineTask {
public:
    struct promise_type : task_detail::PromiseBase, task_detail::Outcome<T> {
        MachineTask get_return_object() { return MachineTask(std::coroutine_handle<promise_type>::from_promise(*this)); }
    };

    MachineTask() = default;
    MachineTask(MachineTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    MachineTask& operator=(MachineTask&& other) noexcept
    {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    MachineTask(const MachineTask&) = delete;
    MachineTask& operator=(const MachineTask&) = delete;
    ~MachineTask() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    // The result of a finished sequence.
    template <class U = T>
        requires(!std::is_void_v<U>)
    const U& result() const
    {
        return *handle_.promise().value;
    }
    // Called once when the sequence ends (at once if it has ended already).
    void when_done(std::function<void()> f)
    {
        if (done())
            f();
        else
            handle_.promise().on_done = std::move(f);
    }
    // Ends the sequence where it waits: its waits are given up and its
    // locals destroyed. The machine is not stopped by this; stop it first.
    void reset()
    {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }

    bool await_ready() const noexcept { return done(); }
    void await_suspend(std::coroutine_handle<> awaiting) noexcept { handle_.promise().continuation = awaiting; }
    T await_resume()
    {
        if constexpr (!std::is_void_v<T>)
            return std::move(*handle_.promise().value);
    }

private:
    explicit MachineTask(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

// The waits of the machine's sequences, and the turns that resume them. One
// per link. drive() is one turn: each wait whose condition holds or whose
// time passed resumes, in the order the waits began. Its timer turns while
// waits exist and an event loop runs; a test or the tool without one calls
// drive() after its own turn of the controller.
class MachineTasks {
public:
    explicit MachineTasks(std::function<double()> clock);
    ~MachineTasks();
    MachineTasks(const MachineTasks&) = delete;
    MachineTasks& operator=(const MachineTasks&) = delete;

    void drive();
    // Waits that have not resumed yet.
    size_t waiting() const { return waits_.size(); }
    double now() const { return clock_(); }

    // `co_await tasks.until(cond, seconds)`: true once cond holds, false when
    // the seconds passed first (a negative time waits without end). A cond
    // that holds already does not suspend.
    class Until {
    public:
        Until(MachineTasks& tasks, std::function<bool()> cond, double seconds);
        ~Until();
        Until(const Until&) = delete;
        Until& operator=(const Until&) = delete;
        bool await_ready();
        void await_suspend(std::coroutine_handle<> h);
        bool await_resume() const { return met_; }

    private:
        friend class MachineTasks;
        MachineTasks& tasks_;
        std::function<bool()> cond_;
        double seconds_;
        double deadline_ = 0;
        bool met_ = false;
        uint64_t id_ = 0; // 0: not registered
        std::coroutine_handle<> handle_;
    };
    Until until(std::function<bool()> cond, double seconds) { return Until(*this, std::move(cond), seconds); }
    // `co_await tasks.pause(seconds)`: the sequence sleeps, the link runs on.
    Until pause(double seconds)
    {
        return Until(*this, [] { return false; }, seconds);
    }
    // `co_await tasks.next_turn()`: lets one turn of the link pass.
    Until next_turn()
    {
        return Until(*this, [asked = false]() mutable { return std::exchange(asked, true); }, -1);
    }

private:
    struct Entry {
        Until* wait;
        uint64_t id;
    };
    void add(Until& w);
    void remove(const Until& w);
    bool live(const Entry& e) const;

    std::function<double()> clock_;
    std::vector<Entry> waits_;
    uint64_t next_id_ = 1;
    QTimer timer_;
};

} // namespace korvida
