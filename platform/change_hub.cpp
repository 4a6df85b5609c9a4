// Subscribing to and telling the program's change notifications.
#include "platform/change_hub.h"

#include <algorithm>

namespace korvida {

ChangeHub::Subscription& ChangeHub::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        end();
        hub_ = other.hub_;
        id_ = other.id_;
        other.hub_ = nullptr;
    }
    return *this;
}

void ChangeHub::Subscription::end()
{
    if (!hub_)
        return;
    std::erase_if(hub_->listeners_, [id = id_](const Entry& l) { return l.id == id; });
    hub_ = nullptr;
}

ChangeHub::Subscription ChangeHub::subscribe(Change what, Listener listener)
{
    const uint64_t id = next_id_++;
    listeners_.push_back(Entry {id, what, std::move(listener)});
    return Subscription(this, id);
}

void ChangeHub::notify(Change what) const
{
    // A listener may subscribe or end subscriptions: those that subscribed
    // now wait for the next change, those ended no longer run.
    std::vector<uint64_t> ids;
    for (const Entry& l : listeners_)
        if (l.what == what)
            ids.push_back(l.id);
    for (const uint64_t id : ids) {
        const auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& l) { return l.id == id; });
        if (it == listeners_.end())
            continue;
        const Listener run = it->run; // the listener may end itself
        run();
    }
}

} // namespace korvida
