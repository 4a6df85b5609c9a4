// The waits of the machine's sequences and the turns that resume them.
#include "controller/machine_task.h"

#include <QCoreApplication>
#include <algorithm>

namespace korvida {

MachineTasks::MachineTasks(std::function<double()> clock, std::function<HoldReading()> holds)
    : clock_(std::move(clock)), holds_(std::move(holds))
{
    // A turn every millisecond while something waits: a wait's condition is
    // seen at most a millisecond after the event that made it true.
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { drive(); });
}

MachineTasks::~MachineTasks()
{
    // Waits still registered belong to sequences that outlive the link: they
    // must not reach back into it.
    for (const Entry& e : waits_)
        e.wait->id_ = 0;
}

void MachineTasks::add(Until& w)
{
    w.id_ = next_id_++;
    waits_.push_back(Entry {&w, w.id_});
    if (!timer_.isActive() && QCoreApplication::instance())
        timer_.start();
}

void MachineTasks::remove(const Until& w)
{
    std::erase_if(waits_, [&w](const Entry& e) { return e.wait == &w && e.id == w.id_; });
    if (waits_.empty())
        timer_.stop();
}

bool MachineTasks::live(const Entry& e) const
{
    return std::any_of(waits_.begin(), waits_.end(), [&e](const Entry& x) { return x.wait == e.wait && x.id == e.id; });
}

Hold MachineTasks::hold_now(Holds allowed, int64_t stops_since) const
{
    if (!holds_)
        return Hold::None;
    const HoldReading r = holds_();
    const Holds held = r.stops != stops_since ? r.lasting | Hold::Stop : r.lasting;
    return held.ending(allowed);
}

// The holds a wait's sequence runs under: the nearest declaration from the
// waiting part up to the top sequence.
Hold MachineTasks::ending_hold(const Until& w, const HoldReading& r) const
{
    Holds allowed;
    for (const task_detail::PromiseBase* p = w.sequence_; p; p = p->awaited_by)
        if (p->rule_declared) {
            allowed = p->runs_under;
            break;
        }
    const Holds held = r.stops != w.stops_at_start_ ? r.lasting | Hold::Stop : r.lasting;
    return held.ending(allowed);
}

void MachineTasks::end_sequence(Until& w, Hold cause)
{
    remove(w);
    w.id_ = 0;
    task_detail::PromiseBase* top = w.sequence_;
    if (!top) {
        // Not one of our sequences: nobody to end; the wait gives up.
        w.met_ = false;
        w.handle_.resume();
        return;
    }
    std::vector<std::function<void(Hold)>> ends;
    for (task_detail::PromiseBase* p = top; p; p = p->awaited_by) {
        if (p->on_hold)
            ends.push_back(std::exchange(p->on_hold, {}));
        top = p;
    }
    top->ended_by = cause;
    top->end_without_value();
    // The frames stay suspended until their owner drops the task; the ends
    // and the owner may drop it, so nothing of `w` is touched from here on.
    for (auto& end : ends)
        end(cause);
    if (auto done = std::exchange(top->on_done, {}))
        done();
}

void MachineTasks::drive()
{
    // A resumed sequence may end other sequences (their waits go) or begin
    // new waits (they wait for the next turn): the turn walks a copy and
    // resumes only what is still registered.
    const std::vector<Entry> turn = waits_;
    for (const Entry& e : turn) {
        if (!live(e))
            continue;
        Until& w = *e.wait;
        // The hold first: a wait whose condition came with the hold (the
        // standstill of a limit stop) must not count as met.
        if (holds_)
            if (const Hold h = ending_hold(w, holds_()); h != Hold::None) {
                end_sequence(w, h);
                continue;
            }
        if (w.cond_())
            w.met_ = true;
        else if (w.seconds_ < 0 || clock_() < w.deadline_)
            continue;
        remove(w);
        w.id_ = 0;
        w.handle_.resume();
    }
}

MachineTasks::Until::Until(MachineTasks& tasks, std::function<bool()> cond, double seconds)
    : tasks_(tasks), cond_(std::move(cond)), seconds_(seconds)
{ }

MachineTasks::Until::~Until()
{
    // A sequence ended while it waited (its window closed): its wait goes.
    if (id_ != 0)
        tasks_.remove(*this);
}

bool MachineTasks::Until::await_ready()
{
    // While something holds, the sequence's rule decides first (in suspend,
    // which knows the sequence).
    cond_asked_ = !(tasks_.holds_ && !tasks_.holds_().lasting.empty());
    met_ = cond_asked_ && cond_();
    return met_;
}

bool MachineTasks::Until::suspend(std::coroutine_handle<> h, task_detail::PromiseBase* sequence)
{
    handle_ = h;
    sequence_ = sequence;
    stops_at_start_ = tasks_.stops();
    // A condition is asked once per look: next_turn's counts its asks.
    if (!cond_asked_ && tasks_.ending_hold(*this, tasks_.holds_()) == Hold::None && cond_()) {
        met_ = true;
        return false;
    }
    // Ended by a hold or waiting: the next turn decides.
    deadline_ = seconds_ < 0 ? 0 : tasks_.now() + seconds_;
    tasks_.add(*this);
    return true;
}

} // namespace korvida
