// The milling window's connection wired to the simulated controller over a
// pseudo-terminal: the program's link, planner and connection on one side,
// the simulated controller on the other, with the design ramp as the ramp file.
#pragma once

#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "controller/command_catalogue.h"
#include "controller/link_setup_queue.h"
#include "controller/milling_connection.h"
#include "link_rig.h"
#include "params/setup_commands.h"

namespace korvida::test {

using korvida::sim::ReportOrder;
using korvida::sim::SimController;
using korvida::sim::SimOptions;

// The reloads a ramp file's upload must expand to, computed apart from the
// program's tables: steps 0 and 1 at 1 step/s, step i at ramp entry i - 1.
inline std::vector<int32_t> reloads_of(const RampDefinition& ramp)
{
    std::vector<int32_t> r;
    for (size_t i = 0; i <= 30590; ++i) {
        const int64_t speed = i < 2 ? 1 : ramp.step_frequencies[i - 1];
        r.push_back(static_cast<int32_t>(std::min<int64_t>(2303750 / speed, 65534)));
    }
    return r;
}

// The parameter conversion's set-up commands, as the program queues them.
struct SetupFollowUp final : ParamFollowUp {
    explicit SetupFollowUp(const MachineState& m, LinkSetupQueue& q) : machine(m), setup(q) { }
    void update_param() override { }
    void process_param() override
    {
        setup.queue_message(direction_message(machine));
        for (const SetupMessage& m : trigger_messages(machine))
            setup.queue_message(m);
    }
    void verarbeite_makro() override { }
    void berechne_param_np() override { }
    const MachineState& machine;
    LinkSetupQueue& setup;
};

// The milling window as the poll sees it: `visible`, and what a test adds.
struct RigPollView final : StatusPollView {
    explicit RigPollView(const bool& v) : visible(v) { }
    bool window_visible() override { return visible; }
    bool document_open() override { return document_is_open; }
    void draw_tool_marker(int16_t mode) override
    {
        if (on_marker)
            on_marker(mode);
    }
    const bool& visible;
    bool document_is_open = false;
    std::function<void(int16_t)> on_marker;
    std::function<void()> on_display; // the labels got new texts
};

struct ConnectRig {
    QTemporaryDir dir;
    SimController sim;
    MillingState fraes;
    MachineState machine;
    ScriptedUserPort user;
    ChangeHub changes;
    ControllerLink link {fraes, machine};
    MotionPlanner planner {machine, fraes};
    LinkSetupQueue setup {link};
    SetupFollowUp follow_up {machine, setup};
    std::unique_ptr<MillingConnection> conn;
    bool visible = true;
    RigPollView poll_view {visible};
    std::vector<ChangeHub::Subscription> display_follows;
    // Runs the moment the ramp upload ends and the link starts.
    std::function<void()> on_upload_finished;
    bool upload_seen = false;
    PositionDisplay shown_display;

    // The simulated controller sends a trigger and the port report that
    // shows its input in `order`.
    explicit ConnectRig(ReportOrder order, SimOptions o = {}) : ConnectRig(korvida::sim::in_order(order, o)) { }
    explicit ConnectRig(SimOptions o = {}, bool write_ramp = true) : sim(o)
    {
        link.changes = &changes;
        // The milling window's part: what the machine side tells the user
        // reaches the user's message box.
        display_follows.push_back(changes.subscribe(Change::Notice, [this] {
            while (const std::optional<MachineNotice> n = link.notices.take())
                user.message_box(n->text, n->title, QStringLiteral("OK"), QString());
        }));
        display_follows.push_back(changes.subscribe(Change::Job, [this] {
            if (conn && conn->upload_complete() && !upload_seen) {
                upload_seen = true;
                if (on_upload_finished)
                    on_upload_finished();
            }
        }));
        // on_display sees each new text of the poll's labels.
        for (Change what : {Change::Machine, Change::Job})
            display_follows.push_back(changes.subscribe(what, [this] {
                if (!conn || conn->poll.display == shown_display)
                    return;
                shown_display = conn->poll.display;
                if (poll_view.on_display)
                    poll_view.on_display();
            }));
        machine.steps_per_unit = {0.01, 0.01, 0.01}; // 1 step = 100 units
        machine.direction_flags = {1, 0, 1};
        QString error;
        EXPECT_TRUE(sim.open(&error)) << error.toStdString();
        if (write_ramp) {
            EXPECT_TRUE(save_ramp_file(ramp_path(), design_ramp(), error)) << error.toStdString();
        }
        MillingConnectionEnv env;
        env.ramp_path = ramp_path();
        env.port_name = sim.slave_path();
        env.settings_file = dir.filePath(QStringLiteral("korvida.ini"));
        env.params = &follow_up;
        conn = std::make_unique<MillingConnection>(link, planner, machine, env);
        planner.queue_message = [this](uint8_t code, const std::string& payload) {
            link.queue_message(LinkMessage {code, payload});
        };
        conn->upload_line_rate = 0; // as fast as the pty carries it
        conn->poll.view = &poll_view;
    }
    QString ramp_path() const { return dir.filePath(QStringLiteral("default.rmp")); }

    // Codes the controller received, without the link's own traffic.
    std::vector<uint8_t> commands() const
    {
        std::vector<uint8_t> out;
        for (uint8_t c : sim.commands_received())
            if (c != cmd::keepalive && c != cmd::data_credit && c != cmd::command_credit && c != cmd::ramp_row)
                out.push_back(c);
        return out;
    }
};

} // namespace korvida::test
