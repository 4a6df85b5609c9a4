// What the machine side has to tell the user. A machine step never waits on
// the user: it queues its message here and goes on, and the window that runs
// the machine shows it, in the program's message box with the same text and
// title, once the step has returned.
#pragma once

#include <QString>
#include <cstddef>
#include <deque>
#include <optional>

#include "platform/change_hub.h"

namespace korvida {

struct MachineNotice {
    QString text;
    QString title; // the box's title; its one button is "OK"
};

class MachineNotices {
public:
    // `hub` points at its owner's hub pointer, which may be set later; each
    // notice raises Change::Notice there. None: nobody is told of a notice,
    // it is only queued.
    explicit MachineNotices(const ChangeHub* const* hub = nullptr) : hub_(hub) { }
    MachineNotices(const MachineNotices&) = delete;
    MachineNotices& operator=(const MachineNotices&) = delete;

    // Queues `text` under `title` and returns at once.
    void tell(const QString& text, const QString& title);
    // The oldest notice not yet shown, taken from the queue.
    std::optional<MachineNotice> take();
    const std::deque<MachineNotice>& queued() const { return queued_; }
    // Drops what nobody showed: a window that opens does not show what the
    // machine side said before it was there.
    void clear() { queued_.clear(); }

    // Notices beyond this, with nobody taking them, are dropped.
    static constexpr size_t kMaxQueued = 64;

private:
    const ChangeHub* const* hub_;
    std::deque<MachineNotice> queued_;
};

} // namespace korvida
