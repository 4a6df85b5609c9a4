// The milling window's job: the job button (start, and the abort while a job
// runs), the time estimate, the run of the selected objects, the tool-change
// prompt, the time frame, and the window's look while a job runs, which
// follows the job's notifications. The job itself is the widget-free
// MillingJob on the window's link: the click starts its task and returns,
// the job waits by suspending, so a second click reaches the abort, and the
// task's end brings the window back to idle.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "canvas/render/canvas_renderer.h"
#include "controller/job_report.h"
#include "controller/machine_session.h"
#include "machine/firmware_update_window.h"
#include "machine/job_options_page.h"
#include "machine/milling_manual_controls.h"
#include "machine/milling_window.h"
#include "machine/motor_test_window.h"
#include "params/job_choices.h"
#include "platform/private_profile.h"
#include "program/program.h"
#include "state/options.h"

namespace korvida {

namespace {

const QString kAbortCaption = QStringLiteral("Abbrechen");
const QString kStartCaption = QStringLiteral("Frässtart");
const QString kTotalPrefix = QStringLiteral("Gesamtzeit:   ");
const QString kRunningColour = QStringLiteral("background-color: rgb(255, 17, 34)");
const QString kIdleColour = QStringLiteral("background-color: rgb(0, 192, 0)");

} // namespace

void MillingWindow::create_job_controls()
{
    auto* page = findChild<QFrame*>(QStringLiteral("job_options_page"));
    job_pages =
        std::make_unique<JobOptionsPages>(this, QRect(8, 226, 320, 100), page, job_option_checks, options_file_);
    add_motor_test_button(job_pages->pages[3], this, program_);
    add_update_entry(job_pages->pages[3], this, program_);

    time_frame = new QFrame(this);
    time_frame->setObjectName(QStringLiteral("time_frame"));
    time_frame->setFrameShape(QFrame::StyledPanel);
    // Wider than the old layout's frame, into the free room on its right:
    // "Gesamtzeit:" with the "--- : ---- : ---" of no run or a total of
    // hours did not fit the old width.
    time_frame->setGeometry(316, 232, 220, 90);
    total_time = new QLabel(kTotalPrefix + program_.document.job_time_text, time_frame);
    total_time->setObjectName(QStringLiteral("total_time"));
    total_time->setGeometry(6, 6, 208, 20);
    job_clock->setParent(time_frame);
    job_clock->setGeometry(6, 30, 208, 20);
    time_ok_button = new QPushButton(QStringLiteral("OK"), time_frame);
    time_ok_button->setObjectName(QStringLiteral("time_ok_button"));
    time_ok_button->setGeometry(160, 56, 52, 26);
    time_frame->hide();

    // The prompt of a manual infeed: the operator feeds Z by hand (the
    // hand terminal's jog keys act meanwhile) and confirms with OK, the
    // space key or the hand terminal's START.
    infeed_frame = new QFrame(this);
    infeed_frame->setObjectName(QStringLiteral("infeed_frame"));
    infeed_frame->setFrameShape(QFrame::Box);
    // Over the time frame, as wide: none of the times shows beside it.
    infeed_frame->setGeometry(time_frame->geometry());
    auto* infeed_title = new QLabel(QStringLiteral("manuelle Zustellung"), infeed_frame);
    infeed_title->setGeometry(6, 6, 208, 20);
    auto* infeed_ask = new QLabel(QStringLiteral("Bitte bestätigen"), infeed_frame);
    infeed_ask->setGeometry(6, 30, 208, 20);
    infeed_ok_button = new QPushButton(QStringLiteral("OK"), infeed_frame);
    infeed_ok_button->setObjectName(QStringLiteral("infeed_ok_button"));
    infeed_ok_button->setGeometry(time_ok_button->geometry());
    infeed_frame->hide();
    connect(infeed_ok_button, &QPushButton::clicked, this, [this] { program_.fraes.warte_OK = true; });

    hide_button = new QPushButton(QStringLiteral("Ausblenden"), this);
    hide_button->setObjectName(QStringLiteral("hide_button"));
    // In the frame "Meldungen", under its list.
    hide_button->setGeometry(480 + 192 - 8 - 88, 8 + 80, 88, 22);

    connect(start_button, &QPushButton::clicked, this, [this] { start_or_abort_job(); });
    connect(contour_button, &QPushButton::clicked, this, [this] { contour_click(); });
    connect(job_pages->estimate_button, &QPushButton::clicked, this, [this] { estimate_click(); });
    connect(time_ok_button, &QPushButton::clicked, time_frame, &QFrame::hide);
    connect(hide_button, &QPushButton::clicked, this, [this] { hide_click(); });
    // "Bohren mit Spanbrechen" counts from the next drill point on, also
    // during a job; the other two are taken at the job's start.
    connect(job_option_checks[2], &QCheckBox::toggled, this, [this](bool on) {
        if (job_)
            job_->settings.chip_breaking = on;
    });
}

// The job and its port on the window's link. The port takes the link's
// alarms while a job runs and hands the rest to the window's hooks.
void MillingWindow::connect_job()
{
    ControllerLink& link = program_.link;
    job_port_ = std::make_unique<LinkJobPort>(link);
    job_ = std::make_unique<MillingJob>(program_.machine, program_.fraes, program_.planner, program_.params.macro_table,
                                        ObjectSource {&program_.drawing, &program_.pool, false, 4000}, *job_port_);
    job_->changes = &program_.changes;
    job_port_->job = job_.get();
    job_port_->window = &manual->key_hooks();
    job_port_->prompts = this;
    link.hooks = job_port_.get();
    // New and Open start the total time over.
    subscriptions_.push_back(program_.changes.subscribe(Change::Document, [this] {
        if (job_->active())
            return;
        job_->set_job_time_text(program_.document.job_time_text);
        total_time->setText(kTotalPrefix + program_.document.job_time_text);
    }));
}

void MillingWindow::tool_change(const QString& tool_name)
{
    const QString text = QStringLiteral("Werkzeugwechsel\n\nBitte Werkzeug\n%1\neinlegen").arg(tool_name);
    // The second button is the job button's abort, which the prompt would
    // otherwise keep out of reach.
    if (user_->message_box(text, QStringLiteral("Werkzeugwechsel"), QStringLiteral("OK"), kAbortCaption) != 1)
        start_or_abort_job();
}

void MillingWindow::show_manual_infeed(bool shown)
{
    infeed_frame->setVisible(shown);
    if (shown) {
        infeed_frame->raise();
        infeed_ok_button->setFocus();
    }
}

void MillingWindow::message(const QString& text)
{
    // The closing window ends its job with it: a box from the job's last
    // steps would wait over a window that is going, with the main window
    // held disabled behind it.
    if (closing_)
        return;
    user_->message_box(text, windowTitle(), QStringLiteral("OK"), QString());
}

JobSettings MillingWindow::job_settings() const
{
    JobSettings s;
    s.tool_change = stored_tool_change(program_.params.param_texts);
    s.end_position = stored_end_position(program_.params.param_texts);
    s.lead_arcs = job_option_checks[0]->isChecked();
    s.drill_approach = job_option_checks[1]->isChecked();
    s.chip_breaking = job_option_checks[2]->isChecked();
    s.ignore_speed = program_.options.ignore_speed;
    s.tool_enabled = program_.tool_layers.tool_enabled;
    return s;
}

void MillingWindow::start_or_abort_job()
{
    if (start_button->text() == kAbortCaption) {
        // The abort returns at once; the running job finds the flag, runs
        // its end steps and brings the window back to idle.
        start_button->setEnabled(false);
        job_->abort();
        return;
    }
    if (job_->active() || !start_button->isEnabled())
        return;
    MillingState& fraes = program_.fraes;
    const bool simulation = fraes.simulationsflag;
    // The estimate sends nothing; a run on the machine starts only when the
    // session lets the machine start, and the operator learns why not.
    if (!simulation) {
        if (const StartVerdict v = machine_may_start(program_.link); !v.allowed()) {
            message(start_refused_text(kStartCaption, v));
            return;
        }
    }
    fraes.session.job_becomes_active();
    const bool selected_only = fraes.sel_fraes_flag;
    job_->settings = job_settings();
    const double segment = program_.options.arc_segment_length;
    job_->source = ObjectSource {&program_.drawing, &program_.pool, false, segment > 0 ? segment : 4000};
    job_->diniso_document = program_.document.diniso_document;
    job_->set_job_time_text(simulation ? QStringLiteral("berechne") : program_.document.job_time_text);
    job_port_->begin();
    if (simulation) {
        // The estimate runs the same job into a sink that sends nothing and
        // never waits: it has ended when run returns.
        EstimateSink estimate(program_.planner);
        const MachineTask<void> run = job_->run(estimate);
        job_ended(true, selected_only);
        return;
    }
    running_job_ = job_->run();
    running_job_.when_done([this, selected_only] { job_ended(false, selected_only); });
}

void MillingWindow::job_ended(bool simulation, bool selected_only)
{
    MillingState& fraes = program_.fraes;
    program_.document.job_time_text = job_->job_time_text();
    show_job_state();
    if (!simulation && program_.document.document_open)
        canvas_.redraw_canvas(false);
    fraes.session.job_becomes_idle();
    // A run over switched-off layers is the run the settings ask for, but
    // its 00 : 00 : 00 alone would not say that nothing was milled.
    if (const QString note = nothing_milled_note(*job_, selected_only, simulation); !note.isEmpty())
        message(note);
}

void MillingWindow::estimate_click()
{
    if (start_button->text() != kStartCaption || !start_button->isEnabled())
        return;
    program_.fraes.simulationsflag = true;
    start_or_abort_job();
    program_.fraes.simulationsflag = false; // also when the job did not start
}

void MillingWindow::contour_click()
{
    if (job_->active())
        return;
    program_.fraes.sel_fraes_flag = true;
    start_or_abort_job();
    // A running job keeps it until its end clears it.
    if (!job_->active())
        program_.fraes.sel_fraes_flag = false;
}

void MillingWindow::end_job_on_close()
{
    // Bounded: every wait of the job ends on a closed link within a turn or
    // two; a job that would not end is dropped with its waits.
    for (int turn = 0; turn < 1000 && !running_job_.done(); ++turn)
        program_.link.tasks.drive();
    running_job_.reset();
}

void MillingWindow::hide_click()
{
    OptionValues& o = program_.options;
    o.fraes_form_posx = static_cast<int32_t>(std::lround(x() * 15.0));
    o.fraes_form_posy = static_cast<int32_t>(std::lround(y() * 15.0));
    // Every key of the options is written, as the options window saves
    // them; the lines of others stay.
    PrivateProfile file = PrivateProfile::read_file(options_file_);
    write_options(o, file);
    file.write_file(options_file_);
    hide();
    setEnabled(false);
}

void MillingWindow::show_at_stored_place()
{
    const OptionValues& o = program_.options;
    move(static_cast<int>(std::lround(o.fraes_form_posx / 15.0)),
         static_cast<int>(std::lround(o.fraes_form_posy / 15.0)));
    show();
    if (open_for_work_)
        setEnabled(true);
}

// The window's look follows the job: running (the abort button in red, the
// time frame up, jogging, points and pages hidden) or idle.
void MillingWindow::show_job_state()
{
    if (!job_ || !job_pages)
        return;
    const bool running = job_->active();
    if (running) {
        total_time->setText(kTotalPrefix + job_->job_time_text());
        if (shown_running_)
            return;
        shown_running_ = true;
        start_button->setText(kAbortCaption);
        start_button->setStyleSheet(kRunningColour);
        contour_button->hide();
        jog_frame->hide();
        reference_frame->hide();
        point_frame->hide();
        job_pages->hide_all();
        time_frame->show();
        time_ok_button->hide();
        job_clock->setText(QStringLiteral("Aktuell:"));
        return;
    }
    if (!shown_running_)
        return;
    shown_running_ = false;
    total_time->setText(kTotalPrefix + job_->job_time_text());
    time_ok_button->show();
    start_button->setText(kStartCaption);
    start_button->setEnabled(true);
    contour_button->setEnabled(true);
    start_button->setStyleSheet(kIdleColour);
    contour_button->setStyleSheet(kIdleColour);
    contour_button->show();
    jog_frame->show();
    reference_frame->show();
    point_frame->show();
    job_pages->show_selected();
}

} // namespace korvida
