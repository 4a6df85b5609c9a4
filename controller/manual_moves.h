// The milling window's manual operation without its widgets: jogging with
// its distance and speed choice, approaching and setting the zero point, the
// park position and the reference points R1..R4, and the hand terminal's
// keys that call them. Every move is refused, with nothing sent, while a job
// is active, the machine moves or the emergency stop is latched; the set
// operations only while a job is active.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <string>

#include "controller/controller_link.h"
#include "controller/machine_session.h"
#include "controller/motion_planner.h"
#include "params/machine_state.h"
#include "params/param_hooks.h"
#include "params/param_texts.h"

namespace korvida {

// The jog distance list as the window shows it (leading blanks included);
// the choice is read with the blanks trimmed.
const QStringList& jog_distance_entries();

// The workpiece zero follows a new drawing offset; the parameter texts keep it.
void workpiece_zero_from_offset(MachineState& machine, ParamTexts& texts);

// Drops every data record (13 or 8 bytes, low nibble of the first byte not
// 0xF) from a stream of whole frames and records, keeping the frames.
void drop_record_bytes(std::string& stream);

// The user jog distance field: what a change leaves in it. `caret` is where
// the caret stood after the change; the result's caret where it goes.
struct FieldEdit {
    QString text;
    int caret = 0;
};
FieldEdit user_distance_changed(const QString& typed, int caret, QString& last_accepted);
// Leaving the field or Enter: two decimals, and "0,00" becomes "2,50".
QString user_distance_left(const QString& text);

class ManualMoves {
public:
    enum class PointSet { Zero, Reference, Park };

    // What the manual operation tells the window that shows it.
    class View {
    public:
        // After a set operation (the window redraws by its view buttons).
        virtual void point_set(PointSet what) = 0;
        // The distance or speed choice changed from the hand terminal.
        virtual void jog_choice_changed() = 0;

    protected:
        ~View() = default;
    };

    ManualMoves(ControllerLink& link, MotionPlanner& planner, MachineState& machine, ParamStore& params);

    ControllerLink& link;
    MotionPlanner& planner;
    MachineState& machine;
    MillingState& fraes;
    ParamStore& params;
    // berechne_param_np and the dialog's park fields; none: only the machine
    // state and the stored texts follow a set operation.
    ParamFollowUp* follow_up = nullptr;
    // The window that shows the operation; none: nobody is told.
    View* view = nullptr;

    // --- jog choice (the list text trimmed, the speed button's caption, the
    // user distance text)
    QString distance = QStringLiteral("endlos");
    bool fast = true;
    QString user_distance = QStringLiteral("2,50");

    uint8_t jog_mode_byte() const;
    // Queues command 7 with the jog mode.
    void send_jog_mode();
    void select_distance(int index); // entry of jog_distance_entries, then the jog mode
    void toggle_speed();             // "Schnell" <-> "Langsam", then the jog mode
    // Distance of a jog on `axis` in direction `sign` from where the machine
    // stands: no jog runs further than the machine area's end.
    double jog_distance(int axis, int sign) const;

    // --- jog buttons 0..5: Y+, X-, Y-, X+, Z+, Z-
    bool jog_press(int index);
    void jog_release(int index);
    // The window lost the focus or was deactivated: an endless jog stops.
    void window_deactivated();
    bool endless_jog_running() const { return endless_running_ && link.stops_queued() == endless_stops_; }

    // --- points (index of the popup: 0 XYZ, 1 XY, 2 Z, 3 X, 4 Y; k 0..3 = R1..R4)
    bool approach_zero(int index);
    bool approach_park();
    bool approach_reference(int k);
    bool set_zero(int index);
    bool set_park();
    bool set_reference(int k);

    // A move is refused now: the session's verdict refuses it (told to the
    // operator), or the machine moves (or a move of ours is not yet
    // reported).
    bool moves_refused(StartScope scope = StartScope::Idle) const;
    bool sets_refused() const { return fraes.session.job_active() || fraes.session.job_running(); }

    // The stop of a jog: nothing of it still on the PC goes out, and 18
    // goes ahead of every command still queued.
    void stop_now();

private:
    double scaled(int axis, double c) const;
    // An approach plans from the reported position (see the .cpp).
    void start_from_reported_position();
    bool queue_move(const Axis3& from, const Axis3& to, double speed);
    bool approach_at_safe_height(const Axis3& from, const Axis3& to, double safe_z, bool z_target);

    bool endless_running_ = false;
    int64_t endless_stops_ = 0; // the link's stops when the endless jog began: any later one ends it
};

// The hand terminal's actions, run once the dispatcher has returned: a key
// arrives inside the message dispatcher, and a move planned there would run
// inside it. The window runs run_pending() as its next event.
class ManualKeyHooks : public MillingWindowHooks {
public:
    explicit ManualKeyHooks(ManualMoves& moves) : moves_(moves) { }

    void approach_point(Point point, int index) override;
    void set_point(Point point, int index) override;
    void select_jog_distance(int index) override;
    void set_speed_caption(bool fast) override;
    void jog_button(int index, bool pressed) override;
    bool job_button_aborts() const override { return window && window->job_button_aborts(); }
    bool job_button_enabled() const override { return window && window->job_button_enabled(); }

    // What the keys ask of the window: the job button's state, and a turn
    // for an action that waits.
    class Window {
    public:
        virtual bool job_button_aborts() const = 0;
        virtual bool job_button_enabled() const = 0;
        // An action waits: the window runs run_pending() as its next event.
        virtual void action_waiting() = 0;

    protected:
        ~Window() = default;
    };
    // None: the job button reads as neither aborting nor enabled, and the
    // actions wait for a run_pending() of their own.
    Window* window = nullptr;
    void run_pending();
    bool pending() const { return !pending_.empty(); }

private:
    // A key's action as it waits for its turn.
    struct KeyAction {
        enum class Kind { Approach, Set, Distance, Speed, Jog } kind;
        Point point = Point::Zero;
        int index = 0;
        bool on = false; // Speed: fast; Jog: pressed
    };
    void later(const KeyAction& action);
    void run(const KeyAction& action);
    ManualMoves& moves_;
    std::deque<KeyAction> pending_;
};

} // namespace korvida
