// The program's change notifications: the core says what changed (the
// document, the objects, the selection, the view, the machine, the undo steps, the job,
// the command state, the side windows' lists, the parameters),
// and the windows that subscribed show it again. A notification carries no
// values; a listener reads what it shows from the program's state.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace korvida {

enum class Change : uint8_t {
    Document,  // the document was replaced or its state changed (open, name, modified)
    Objects,   // objects were restored: the canvas rebuilds extents and pick list
    Selection, // objects were restored or their selection changed
    View,      // the windows show the drawing anew
    Machine,   // the machine state changed
    Undo,      // the undo steps changed
    Job,       // the link or the job changed
    Commands,  // the command state changed: input bars shown, canvas cursor, labels
    // What the side windows and the tool buttons show of the drawing:
    ObjectList,      // objects came, went or changed their entries: the object list refills
    ObjectMarks,     // only the objects' selection changed: the object list updates its marks
    SavedSelections, // the saved-selection tree changed
    ToolsInUse,      // the tools the drawing uses changed: the tool buttons show them
    Modified,        // an in-place edit changed the modified state: the caption shows it
    Parameters,      // the parameters were applied: the canvas shows the drawing in them
    MillingOrder,    // the milling-order window's lists, read-outs or flags changed
    Notice,          // the machine side queued a message for the user (controller/machine_notices.h)
};

class ChangeHub {
public:
    using Listener = std::function<void()>;

    // Ends its listener when it goes; move it into the subscriber's lifetime.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(ChangeHub* hub, uint64_t id) : hub_(hub), id_(id) { }
        Subscription(Subscription&& other) noexcept : hub_(other.hub_), id_(other.id_) { other.hub_ = nullptr; }
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { end(); }
        void end();

    private:
        ChangeHub* hub_ = nullptr;
        uint64_t id_ = 0;
    };

    ChangeHub() = default;
    ChangeHub(const ChangeHub&) = delete;
    ChangeHub& operator=(const ChangeHub&) = delete;

    // Listeners of one change run in the order they subscribed.
    [[nodiscard]] Subscription subscribe(Change what, Listener listener);
    void notify(Change what) const;

private:
    struct Entry {
        uint64_t id;
        Change what;
        Listener run;
    };
    std::vector<Entry> listeners_;
    uint64_t next_id_ = 1;
};

// Tells `hub` of a change; nothing without a hub (nobody listens).
inline void notify(const ChangeHub* hub, Change what)
{
    if (hub)
        hub->notify(what);
}

} // namespace korvida
