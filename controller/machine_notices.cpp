// The queue of the machine side's messages to the user.
#include "controller/machine_notices.h"

namespace korvida {

void MachineNotices::tell(const QString& text, const QString& title)
{
    if (queued_.size() >= kMaxQueued)
        return;
    // A key held or pressed again while the same refusal waits to be shown
    // says nothing new.
    for (const MachineNotice& n : queued_)
        if (n.text == text && n.title == title)
            return;
    queued_.push_back({text, title});
    if (hub_)
        notify(*hub_, Change::Notice);
}

std::optional<MachineNotice> MachineNotices::take()
{
    if (queued_.empty())
        return std::nullopt;
    MachineNotice n = std::move(queued_.front());
    queued_.pop_front();
    return n;
}

} // namespace korvida
