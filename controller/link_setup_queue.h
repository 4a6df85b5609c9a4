// The parameter conversion's set-up commands into the controller link's
// command queue.
#pragma once

#include "controller/controller_link.h"
#include "params/setup_commands.h"

namespace korvida {

class LinkSetupQueue : public ControllerQueue {
public:
    explicit LinkSetupQueue(ControllerLink& link) : link_(link) { }
    void queue_message(const SetupMessage& m) override { link_.queue_message(LinkMessage {m.code, m.payload}); }
    bool controller_aktive() const override { return link_.fraes.controller_aktive.is_set(); }

private:
    ControllerLink& link_;
};

} // namespace korvida
