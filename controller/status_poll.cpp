// The status poll and the position display.
#include "controller/status_poll.h"

#include "controller/command_catalogue.h"
#include "model/units.h"
#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Each tick queues a fresh set of questions for the controller, provided the previous set was
// answered or timed out, and then displays the state the link holds at that moment. The label
// texts are written into the display struct and announced through the link's change hub, while the
// tool marker, trace and I/O panel are drawn through the view. Without a view, a substitute with
// default answers takes its place, so no step has to test for null.
QString mm_text(double units)
{
    return format_position_text(number_qtext(units / kModelUnitsPerMm)) + QStringLiteral("mm");
}

QString two_digits(int32_t v)
{
    return v < 10 ? QStringLiteral("0%1").arg(v) : QString::number(v);
}

} // namespace

QString format_position_text(const QString& text)
{
    return text_dblformat(text);
}

QString job_clock_text(int32_t seconds)
{
    // The hours are not capped or wrapped at a day. For 3725 seconds h is 1, m is 125 / 60 = 2 and
    // s is 5, giving "01 : 02 : 05".
    const int32_t h = seconds / 3600;
    const int32_t m = (seconds - 3600 * h) / 60;
    const int32_t s = seconds - 3600 * h - 60 * m;
    return two_digits(h) + QStringLiteral(" : ") + two_digits(m) + QStringLiteral(" : ") + two_digits(s);
}

StatusPollView& StatusPoll::view_or_none()
{
    struct NoWindow final : StatusPollView { };
    static NoWindow none;
    return view ? *view : none;
}

bool StatusPoll::last_cycle_done() const
{
    // Order 0 means no cycle was asked yet, so the first tick asks at once. A cycle asked at 10.0
    // with a time-out of 1.0 and still unanswered counts as done from 11.0 on.
    return cycle_order_ == 0 || link.asks_answered_up_to(cycle_order_) ||
        link.clock() - cycle_asked_at_ >= answer_timeout_s;
}

void StatusPoll::tick()
{
    StatusPollView& v = view_or_none();
    // Without any window (korvida-tool) nothing else watches the machine:
    // the ports are asked all the same, so that an emergency stop or a limit
    // switch the controller does not report by itself still ends a job.
    const bool visible = v.window_visible();
    if (last_cycle_done()) {
        link.queue_message(command(cmd::positions, std::string(1, '\xFF')));
        link.queue_message(command(cmd::executed_count));
        link.queue_message(command(cmd::moving));
        link.queue_message(command(cmd::data_credit));
        if (visible || !view) {
            link.queue_message(command(cmd::input_port, std::string(1, '\0')));
            link.queue_message(command(cmd::input_port, std::string(1, '\1')));
            link.queue_message(command(cmd::output_port));
        }
        // Taken after the last question is queued, whichever that is with the ports left out, so
        // the cycle counts as answered only when all of it is.
        cycle_order_ = link.last_queued_order();
        cycle_asked_at_ = link.clock();
    }

    if (v.document_open() && !v.redraw_busy()) {
        // The marker is erased before the trace is extended and drawn again afterwards, so the new
        // lines do not run across a marker still on the canvas.
        v.draw_tool_marker(3);
        if (fraes.mess_fraeszeit > 0)
            v.draw_machine_trace();
        v.draw_tool_marker(4);
    }

    if (visible) {
        wls_approach_offset = 400000;
        show_positions();
    }

    if (fraes.mess_fraeszeit > 0)
        run_job_clock();
    v.refresh_io_panel();
}

void StatusPoll::show_positions()
{
    QString* np[3] = {&display.label_np_x, &display.label_np_y, &display.label_np_z};
    QString* mr[3] = {&display.label_mr_x, &display.label_mr_y, &display.label_mr_z};
    for (size_t a = 0; a < 3; ++a) {
        // The zero point is kept in drawing units and has to be brought to tool units before it is
        // subtracted.
        const double zero = machine.file_unit_factor * machine.zero_point[a] * machine.axis_scale[a];
        *np[a] = mm_text(link.tool_position[a] - zero);
        *mr[a] = mm_text(link.machine_position[a]);
    }
    notify(link.changes, Change::Machine);
}

// The clock holds while a tool change waits: its start moves forward.
void StatusPoll::run_job_clock()
{
    const double now = view_or_none().seconds_of_day();
    if (fraes.werkzeugwechselflag)
        job_elapsed_s = round_to_int32(now - fraes.mess_fraeszeit);
    else
        fraes.mess_fraeszeit = round_to_int32(now - job_elapsed_s);
    display.job_clock = QStringLiteral("Aktuell:   ") + job_clock_text(job_elapsed_s);
    notify(link.changes, Change::Job);
}

} // namespace korvida
