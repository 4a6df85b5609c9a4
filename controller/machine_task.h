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
//
// Every hold of the machine session (a stop, the emergency stop, a limit
// switch, the lost line, the program's end) ends every sequence at its next
// wait: the turn that finds the hold does not resume the sequence, it ends it
// with the hold as its cause. A sequence never sees the hold in a wait and so
// cannot carry on past it. What a sequence must do on such an end (stop the
// machine, say why) and the holds it runs under (the free run under the limit
// switch it clears, the job under all, which its own abort winds down) it
// declares at its start with `co_await holds_end_this(...)`.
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

// What holds the machine, as the sequences' waits see it.
enum class Hold : uint8_t {
    None = 0,
    Stop = 1,          // a stop asked during the wait, or an abort the operator has not lifted
    EmergencyStop = 2, // until the operator confirms it
    LimitSwitch = 4,   // until the free run
    LineLost = 8,      // until a new connect
    ProgramEnd = 16,
};

class Holds {
public:
    constexpr Holds() = default;
    constexpr Holds(Hold h) : bits_(static_cast<uint8_t>(h)) { }
    static constexpr Holds all() { return Holds(0x1F); }
    constexpr Holds operator|(Holds o) const { return Holds(static_cast<uint8_t>(bits_ | o.bits_)); }
    constexpr bool has(Hold h) const { return (bits_ & static_cast<uint8_t>(h)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    // The hold that ends a sequence running under `allowed`: the gravest
    // first, so the cause told is the one the operator must deal with.
    constexpr Hold ending(Holds allowed) const
    {
        for (Hold h : {Hold::ProgramEnd, Hold::LineLost, Hold::EmergencyStop, Hold::LimitSwitch, Hold::Stop})
            if (has(h) && !allowed.has(h))
                return h;
        return Hold::None;
    }

private:
    constexpr explicit Holds(uint8_t bits) : bits_(bits) { }
    uint8_t bits_ = 0;
};

constexpr Holds operator|(Hold a, Hold b)
{
    return Holds(a) | b;
}

// The session's holds at a moment: the lasting ones, and the stops asked so
// far (each one asked while a wait waits holds that wait's sequence).
struct HoldReading {
    Holds lasting;
    int64_t stops = 0;
};

namespace task_detail {

struct PromiseBase {
    std::coroutine_handle<> continuation; // the sequence that awaits this part
    std::function<void()> on_done;        // the top sequence's end, for its owner
    PromiseBase* awaited_by = nullptr;    // the part's sequence, while it awaits this part
    // Declared by holds_end_this: the holds this part (and what it awaits)
    // runs under, and what it does when another one ends it.
    bool rule_declared = false;
    Holds runs_under;
    std::function<void(Hold)> on_hold;
    // The top sequence was ended by this hold: it is done, never resumed.
    Hold ended_by = Hold::None;

    virtual ~PromiseBase() = default;
    // An ended sequence's result: what a sequence that did not get through
    // returns (false, nothing).
    virtual void end_without_value() { }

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
        void await_resume() const noexcept { }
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
    void default_value()
    {
        if constexpr (std::is_default_constructible_v<T>)
            value.emplace();
    }
};

template <>
struct Outcome<void> {
    void return_void() { }
    void default_value() { }
};

// The promise of the sequence `h`, when it is one of ours.
template <class P>
PromiseBase* promise_of(std::coroutine_handle<P> h)
{
    if constexpr (std::is_base_of_v<PromiseBase, P>)
        return &h.promise();
    else
        return nullptr;
}

} // namespace task_detail

template <class T = void>
class [[nodiscard]] MachineTask {
public:
    struct promise_type : task_detail::PromiseBase, task_detail::Outcome<T> {
        MachineTask get_return_object()
        {
            return MachineTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        void end_without_value() override { this->default_value(); }
    };

    MachineTask() = default;
    MachineTask(MachineTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) { }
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
    // Ended: run to its end, or ended by a hold where it waited.
    bool done() const { return !handle_ || handle_.done() || handle_.promise().ended_by != Hold::None; }
    // The hold that ended the sequence; None when it ran to its end.
    Hold ended_by() const { return handle_ ? handle_.promise().ended_by : Hold::None; }
    // The result of a finished sequence.
    template <class U = T>
    requires(!std::is_void_v<U>) const U& result() const { return *handle_.promise().value; }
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
    template <class P>
    void await_suspend(std::coroutine_handle<P> awaiting) noexcept
    {
        handle_.promise().continuation = awaiting;
        handle_.promise().awaited_by = task_detail::promise_of(awaiting);
    }
    T await_resume()
    {
        if constexpr (!std::is_void_v<T>)
            return std::move(*handle_.promise().value);
    }

private:
    explicit MachineTask(std::coroutine_handle<promise_type> h) : handle_(h) { }
    std::coroutine_handle<promise_type> handle_;
};

// The waits of the machine's sequences, and the turns that resume them. One
// per link. drive() is one turn: each wait whose condition holds or whose
// time passed resumes, in the order the waits began. Its timer turns while
// waits exist and an event loop runs; a test or the tool without one calls
// drive() after its own turn of the controller.
class MachineTasks {
public:
    // `holds` reads the session's holds; none: nothing ever holds.
    explicit MachineTasks(std::function<double()> clock, std::function<HoldReading()> holds = {});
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
    //
    // A hold the sequence does not run under ends it in the wait instead
    // (see the top of this file): the wait never resumes then.
    class Until {
    public:
        Until(MachineTasks& tasks, std::function<bool()> cond, double seconds);
        ~Until();
        Until(const Until&) = delete;
        Until& operator=(const Until&) = delete;
        bool await_ready();
        template <class P>
        bool await_suspend(std::coroutine_handle<P> h)
        {
            return suspend(h, task_detail::promise_of(h));
        }
        bool await_resume() const { return met_; }

    private:
        friend class MachineTasks;
        bool suspend(std::coroutine_handle<> h, task_detail::PromiseBase* sequence);
        MachineTasks& tasks_;
        std::function<bool()> cond_;
        double seconds_;
        double deadline_ = 0;
        bool met_ = false;
        bool cond_asked_ = false;
        uint64_t id_ = 0; // 0: not registered
        std::coroutine_handle<> handle_;
        task_detail::PromiseBase* sequence_ = nullptr; // the waiting sequence, when it is one of ours
        int64_t stops_at_start_ = 0;
    };
    Until until(std::function<bool()> cond, double seconds) { return Until(*this, std::move(cond), seconds); }
    // `co_await tasks.pause(seconds)`: the sequence sleeps, the link runs on.
    Until pause(double seconds)
    {
        return Until(
            *this, [] { return false; }, seconds);
    }
    // `co_await tasks.next_turn()`: lets one turn of the link pass.
    Until next_turn()
    {
        return Until(
            *this, [asked = false]() mutable { return std::exchange(asked, true); }, -1);
    }

    // The hold that would end a sequence running under `allowed` now (a stop
    // counts from `stops_since`).
    Hold hold_now(Holds allowed, int64_t stops_since) const;
    int64_t stops() const { return holds_ ? holds_().stops : 0; }

private:
    struct Entry {
        Until* wait;
        uint64_t id;
    };
    Hold ending_hold(const Until& w, const HoldReading& r) const;
    // Ends the sequence that waits in `w` with `cause`: its declared ends
    // run, innermost first, and its owner is told.
    void end_sequence(Until& w, Hold cause);
    void add(Until& w);
    void remove(const Until& w);
    bool live(const Entry& e) const;

    std::function<double()> clock_;
    std::function<HoldReading()> holds_;
    std::vector<Entry> waits_;
    uint64_t next_id_ = 1;
    QTimer timer_;
};

// `co_await holds_end_this(runs_under, on_hold)` at a sequence's start: the
// holds it runs under, and what it does when another hold ends it (called
// once, in the turn that ends it; the sequence is not resumed). It does not
// suspend. A sequence that declares nothing is ended by every hold.
class HoldRule {
public:
    HoldRule(Holds runs_under, std::function<void(Hold)> on_hold)
        : runs_under_(runs_under), on_hold_(std::move(on_hold))
    { }
    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h)
    {
        task_detail::PromiseBase& p = h.promise();
        p.rule_declared = true;
        p.runs_under = runs_under_;
        p.on_hold = std::move(on_hold_);
        return false;
    }
    void await_resume() const noexcept { }

private:
    Holds runs_under_;
    std::function<void(Hold)> on_hold_;
};

inline HoldRule holds_end_this(Holds runs_under, std::function<void(Hold)> on_hold = {})
{
    return HoldRule(runs_under, std::move(on_hold));
}

} // namespace korvida
