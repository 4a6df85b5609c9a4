// The change notifications: order of listeners, the end of a subscription,
// and listeners that subscribe or unsubscribe while a change is told.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/change_hub.h"

using namespace korvida;

TEST(ChangeHub, ListenersRunInOrderUntilTheirSubscriptionEnds)
{
    ChangeHub hub;
    std::string log;
    std::optional<ChangeHub::Subscription> b;
    ChangeHub::Subscription a = hub.subscribe(Change::Document, [&] { log += 'a'; });
    b = hub.subscribe(Change::Document, [&] { log += 'b'; });
    const ChangeHub::Subscription u = hub.subscribe(Change::Undo, [&] { log += 'u'; });
    hub.notify(Change::Document);
    hub.notify(Change::Undo);
    hub.notify(Change::View); // nobody listens
    EXPECT_EQ(log, "abu");

    // A listener that ends a later listener's subscription and adds one:
    // the ended one no longer runs, the new one waits for the next change.
    log.clear();
    b.reset();
    ChangeHub::Subscription late;
    ChangeHub::Subscription c = hub.subscribe(Change::Document, [&] {
        log += 'c';
        b.reset();
        late = hub.subscribe(Change::Document, [&] { log += 'l'; });
    });
    b = hub.subscribe(Change::Document, [&] { log += 'b'; });
    hub.notify(Change::Document);
    EXPECT_EQ(log, "ac");
    log.clear();
    c.end();
    hub.notify(Change::Document);
    EXPECT_EQ(log, "al");

    // A moved subscription still ends its listener, once.
    log.clear();
    ChangeHub::Subscription moved = std::move(a);
    a.end();
    hub.notify(Change::Document);
    EXPECT_EQ(log, "al");
    moved.end();
    late.end();
    hub.notify(Change::Document);
    EXPECT_EQ(log, "al");
}
