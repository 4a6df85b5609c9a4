// The waits of the machine's sequences and the turns that resume them.
#include "controller/machine_task.h"

#include <QCoreApplication>
#include <algorithm>

namespace korvida {

MachineTasks::MachineTasks(std::function<double()> clock) : clock_(std::move(clock))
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
    return std::any_of(waits_.begin(), waits_.end(),
                       [&e](const Entry& x) { return x.wait == e.wait && x.id == e.id; });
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
{
}

MachineTasks::Until::~Until()
{
    // A sequence ended while it waited (its window closed): its wait goes.
    if (id_ != 0)
        tasks_.remove(*this);
}

bool MachineTasks::Until::await_ready()
{
    met_ = cond_();
    return met_;
}

void MachineTasks::Until::await_suspend(std::coroutine_handle<> h)
{
    handle_ = h;
    deadline_ = seconds_ < 0 ? 0 : tasks_.now() + seconds_;
    tasks_.add(*this);
}

} // namespace korvida
