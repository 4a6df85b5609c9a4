// The milling window ("Fräsen"; its object name is the old id "Fraes"): its
// load connects to the controller, its position frames show the status poll's
// values, and closing it stops a moving machine first. The job, jogging and
// point pages come with the milling run; their frames are here as the
// connection shows and hides them.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "controller/job_link.h"
#include "controller/manual_moves.h"
#include "controller/milling_connection.h"

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace korvida {

class WindowUserPort;
class CanvasRenderer;
class JobOptionsPages;
class MillingManualControls;
class IoPanel;
class ReferencePage;
struct Program;

// Where the window connects; empty texts take the program's own settings.
struct MillingWindowSettings {
    QString port_name;          // empty: KORVIDA_COM_PORT, else the parameter setting
    QString ramp_path;          // empty: "default.rmp" in the program folder
    QString settings_file;      // empty: the program's options file
    QString options_write_file; // empty: the program's options file as it is written
    UserPort* user = nullptr;   // empty: the program's message box
};

class MillingWindow : public QWidget, private JobPrompts, private ManualMoves::View, private ManualKeyHooks::Window {
public:
    // The window runs the link and the job of `program`; the canvas shows
    // the tool and the trace through `canvas`.
    MillingWindow(QWidget* owner, Program& program, CanvasRenderer& canvas, const MillingWindowSettings& settings);
    ~MillingWindow() override;

    // The load: starts the connection. False when it failed at once and the
    // window closed again; a connection that fails later closes it then.
    bool load_window();

    MillingConnection& connection() { return *connection_; }
    // Closes the window as its close button does and, when the close waits
    // for the machine's stop, awaits that here (bounded by the stop's wait):
    // for a caller that needs the port free before it goes on. True when the
    // window closed.
    bool close_awaiting_stop();

    // The window's controls: member, old control id, caption.
    std::array<QLabel*, 4> label_np {};             // label_np_x, _y, _z, _u: tool coordinates
    std::array<QLabel*, 4> label_mr {};             // label_mr_x, _y, _z, _u: machine coordinates
    QPushButton* start_button = nullptr;            // Command14 "Frässtart"
    QPushButton* contour_button = nullptr;          // Command7 "selektierte Kontur Fräsen"
    std::array<QCheckBox*, 3> job_option_checks {}; // Check1..Check3 "An- und Abbögen berücksichtigen", ...
    QFrame* jog_frame = nullptr;                    // Frame1: jogging
    QFrame* reference_frame = nullptr;              // Frame3: approach and set R1..R4
    QFrame* point_frame = nullptr;                  // Frame10 "Fahre zu Punkt" / "Setze Punkt"
    QLabel* job_clock = nullptr;                    // Label20 "Aktuell:"
    // The alarm frame: what happened, and the button to move off the
    // switches or confirm ("Freifahren" / "OK").
    QFrame* alarm_frame = nullptr;       // Frame11
    QLabel* alarm_text = nullptr;        // Label16
    QPushButton* alarm_button = nullptr; // Command5 "OK"
    // The controller's messages ("Meldungen") and the credit display:
    // executed records, the rate bar and the buffer fill of the controller.
    QListWidget* message_list = nullptr;   // List3
    QLabel* executed_records = nullptr;    // Label30
    QLabel* rate_value = nullptr;          // Label31
    QFrame* rate_bar = nullptr;            // Shape3: grey, the full range
    std::array<QFrame*, 2> rate_halves {}; // Shape6(0..1): red below, green above the middle
    QFrame* rate_centre_mark = nullptr;    // Line1
    QFrame* fill_bar_back = nullptr;       // Shape5
    QFrame* fill_bar = nullptr;            // Shape4: the controller's buffer fill
    // The job's controls (milling_window_job.cpp): the pages under the tab strip, the
    // time frame and the button that hides the window.
    std::unique_ptr<JobOptionsPages> job_pages;
    QFrame* time_frame = nullptr;            // Frame12
    QLabel* total_time = nullptr;            // Label19 "Gesamtzeit:"
    QPushButton* time_ok_button = nullptr;   // Command8 "OK"
    QPushButton* hide_button = nullptr;      // Command3 "Ausblenden"
    QFrame* infeed_frame = nullptr;          // Frame15 "manuelle Zustellung" / "Bitte bestätigen"
    QPushButton* infeed_ok_button = nullptr; // Command12 "OK"

    // The milling job the window runs (milling_window_job.cpp).
    MillingJob& job() { return *job_; }
    // The job button: starts a job, or aborts the running one ("Abbrechen").
    void start_or_abort_job();
    // "Fräszeit berechnen": the job without machine, for its time.
    void estimate_click();
    // "selektierte Kontur Fräsen": the job of the selected objects.
    void contour_click();
    // "Ausblenden": stores the window's place and hides it.
    void hide_click();
    // Shows the hidden window again at its stored place.
    void show_at_stored_place();
    // Jogging, the points and the I/O panel (children of the window).
    MillingManualControls* manual = nullptr;
    IoPanel* io_panel = nullptr;
    ReferencePage* reference_page = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void create_controls();
    void create_link_display();
    void show_display();
    void show_link_display();
    void load_finished(bool connected);
    void upload_finished();
    void show_notices();
    void Form_Activate();
    void draw_tool_marker(int16_t mode);
    void create_manual_controls();
    bool ask_abort_job(const QString& text);
    void create_job_controls();
    void connect_job();
    // The job's prompts as the window's messages.
    void tool_change(const QString& tool_name) override;
    void message(const QString& text) override;
    void show_manual_infeed(bool shown) override;
    // The manual operation's redraw after a set operation and its jog choice
    // from the hand terminal; the hand terminal's view of the job button.
    void point_set(ManualMoves::PointSet what) override;
    void jog_choice_changed() override;
    bool job_button_aborts() const override;
    bool job_button_enabled() const override;
    void action_waiting() override;
    void show_job_state();
    JobSettings job_settings() const;
    // What follows the job's end: the total time, the window's look, the
    // canvas, the note when nothing was milled.
    void job_ended(bool simulation, bool selected_only);
    // The closing window ends its job: the link is closed, so each of the
    // job's waits ends at its next turn and the end steps run.
    void end_job_on_close();

    // What the status poll asks of this window and the canvas.
    struct PollView final : StatusPollView {
        explicit PollView(MillingWindow& w) : window(w) { }
        bool window_visible() override;
        bool document_open() override;
        bool redraw_busy() override;
        void draw_tool_marker(int16_t mode) override { window.draw_tool_marker(mode); }
        void draw_machine_trace() override;
        void refresh_io_panel() override;
        double seconds_of_day() override;
        MillingWindow& window;
    };

    Program& program_;
    CanvasRenderer& canvas_;
    std::unique_ptr<WindowUserPort> window_port_;
    UserPort* user_ = nullptr;
    PollView poll_view_ {*this};
    std::unique_ptr<MillingConnection> connection_;
    MillingWindowHooks* hooks_before_ = nullptr;
    QTimer* exit_watch_ = nullptr;
    bool loaded_ = false;
    bool loading_ = false;
    bool closing_ = false;
    bool stopping_ = false;        // closing: the machine's stop is awaited first
    bool open_for_work_ = false;   // the upload was through and the window took input
    bool notices_due_ = false;     // show_notices is queued
    bool showing_notices_ = false; // a notice's box waits
    std::vector<ChangeHub::Subscription> subscriptions_;
    QString options_file_; // where "Ausblenden" and the job options write
    std::unique_ptr<LinkJobPort> job_port_;
    std::unique_ptr<MillingJob> job_;
    MachineTask<void> running_job_; // ends before the job and its port go
    bool shown_running_ = false;
    // The connection's load, and the stop before the window closes.
    MachineTask<bool> load_task_;
    MachineTask<bool> stop_task_;
};

// The main window's milling button: shows the milling window and keeps it in
// `window`, the owner's one, or brings the one already open to the front.
// `window` is null again once the window has closed.
MillingWindow* open_milling_window(QPointer<MillingWindow>& window, QWidget* owner, Program& program,
                                   CanvasRenderer& canvas, const MillingWindowSettings& settings = {});

} // namespace korvida
