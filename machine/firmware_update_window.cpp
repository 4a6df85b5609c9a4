// The firmware update window over the update's state machine.
#include "machine/firmware_update_window.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "controller/machine_session.h"
#include "controller/update_serial_port.h"
#include "machine/milling_window.h"
#include "platform/widgets/msgbox2.h"
#include "program/program.h"

namespace korvida {

namespace {

// Replaces the controller's firmware from a file the user picks. update_click() runs the checks in
// a fixed order: the machine at rest, the file readable and valid, the milling window closed. Only
// then does it create the port and the transfer. From there a timer drives the transfer's tick(),
// received bytes go from the port to the transfer, and each change it reports comes back through
// show_transfer(). Success turns the button into one that closes the window; a failure shows its
// reason and closes it.
const QString kTitle = QStringLiteral("Update controller");
const QString kFailed = QStringLiteral("Update fehlgeschlagen");

// The machine must stand and no job run: the update takes the controller
// off its firmware.
QString refusal(const Program& p)
{
    // A controller that does not answer is what an update may have to
    // mend: only an alarm, a job or a sequence refuses it.
    const StartVerdict v = machine_may_start(p.link);
    // Asked before the general test below, so that a running job gets its own text.
    if (v.refusal == StartRefusal::JobRunning)
        return QStringLiteral("Während ein Job läuft, ist kein Update möglich.");
    // NoController and LineLost pass on to the next test: with a dead line and no movement
    // pending, the function returns an empty string and the update may go ahead.
    if (!v.allowed() && v.refusal != StartRefusal::NoController && v.refusal != StartRefusal::LineLost)
        return start_refused_text(QStringLiteral("Update"), v);
    // Covers movement without a job: either the drive flag is set or the link still has records
    // pending.
    if (p.fraes.fahrflag || p.link.records_pending())
        return QStringLiteral("Während die Maschine fährt, ist kein Update möglich.");
    return {};
}

} // namespace

FirmwareUpdateWindow::FirmwareUpdateWindow(QWidget* owner, Program& program, QString port_name, QWidget* milling_window)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint),
      program_(program), port_name_(std::move(port_name)), milling_window_(milling_window)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(320, 130);
    status_label = new QLabel(this);
    status_label->setObjectName(QStringLiteral("update_status"));
    status_label->setGeometry(12, 12, 296, 20);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("update_progress"));
    progress->setGeometry(12, 40, 296, 20);
    progress->setRange(0, 100);
    progress->hide();
    update_button = new QPushButton(QStringLiteral("Update"), this);
    update_button->setObjectName(QStringLiteral("update_button"));
    update_button->setGeometry(12, 84, 120, 30);
    cancel_button = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_button->setObjectName(QStringLiteral("update_cancel"));
    cancel_button->setGeometry(188, 84, 120, 30);
    timer_ = new QTimer(this);
    // The timer only gets its interval here; it starts in update_click() once the transfer has
    // started.
    timer_->setInterval(1);

    connect(update_button, &QPushButton::clicked, this, [this] { update_click(); });
    connect(cancel_button, &QPushButton::clicked, this, &QWidget::close);
}

FirmwareUpdateWindow::~FirmwareUpdateWindow()
{
    // The window may be closed in the middle of a transfer. The cancel runs while the port still
    // exists; afterwards update_ goes before port_, to which it holds a reference, because members
    // are destroyed in reverse order of declaration.
    if (update_)
        update_->cancel();
}

void FirmwareUpdateWindow::message(const QString& text)
{
    MsgBox2(text, kTitle, QStringLiteral("OK"), QString(), this);
}

void FirmwareUpdateWindow::update_click()
{
    // An existing transfer is never started a second time. The button is disabled while it runs
    // and comes back as "OK !" in phase Done, when a click closes the window.
    if (update_) {
        // "OK !" after a transfer.
        if (update_->phase() == FirmwareUpdate::Phase::Done)
            close();
        return;
    }
    if (const QString why = refusal(program_); !why.isEmpty()) {
        message(why);
        return;
    }
    const QString path = choose_file();
    // Cancelling the file dialog closes the whole window, whereas an unreadable or invalid file
    // leaves it open for another try.
    if (path.isEmpty()) {
        close();
        return;
    }
    // The file is read and checked whole before the port is touched.
    QFile file(path);
    std::vector<UpdateBlock> blocks;
    QString error;
    if (!file.open(QIODevice::ReadOnly)) {
        message(QStringLiteral("Die Update-Datei lässt sich nicht lesen."));
        return;
    }
    const QByteArray text = file.readAll();
    if (!read_update_file(std::string_view(text.constData(), static_cast<size_t>(text.size())), blocks, error)) {
        message(error);
        return;
    }
    // Comes after the file check, so a bad file does not cost the user the milling window.
    if (!close_milling_window()) {
        message(QStringLiteral("Das Fräsfenster lässt sich nicht schließen: kein Update."));
        return;
    }
    update_button->setEnabled(false);
    // With the button hidden, the title bar still closes the window, and the destructor then
    // cancels the transfer.
    cancel_button->hide();
    port_ = std::make_unique<UpdateSerialPort>(port_name_);
    // Shared with the lambda below, which keeps the clock alive after this method returns. The
    // transfer gets seconds from it: 1,500,000,000 ns become 1.5.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    update_ = std::make_unique<FirmwareUpdate>(*port_, [clock] { return clock->nsecsElapsed() * 1e-9; });
    // Bytes, changes and ticks are all wired before start(), so whatever start() already sets off
    // finds its receiver.
    port_->on_bytes = [this](std::string_view b) { update_->receive(b); };
    update_->on_change = [this] { show_transfer(); };
    connect(timer_, &QTimer::timeout, this, [this] { update_->tick(); });
    if (update_->start(std::move(blocks)))
        timer_->start();
    // Runs even if start() returned false, so the status text shows how the attempt ended.
    show_transfer();
}

QString FirmwareUpdateWindow::choose_file()
{
    return QFileDialog::getOpenFileName(this, QStringLiteral("Update Datei öffnen"), QString(),
                                        QStringLiteral("Update Datei (*.upd)"));
}

bool FirmwareUpdateWindow::close_milling_window()
{
    // Null when none was given or when it has been deleted since: the QPointer clears itself.
    if (!milling_window_)
        return true;
    // The update needs the port: the milling window's stop is awaited.
    if (auto* milling = dynamic_cast<MillingWindow*>(milling_window_.data()))
        return milling->close_awaiting_stop();
    milling_window_->close();
    // A window of another kind counts as closed when it is deleted or hidden; one that ignored the
    // close event is still visible and stops the update.
    return milling_window_.isNull() || !milling_window_->isVisible();
}

void FirmwareUpdateWindow::show_transfer()
{
    const FirmwareUpdate::Phase p = update_->phase();
    status_label->setText(update_->status());
    // In other phases the bar is left alone: it stays hidden before the first block, and after a
    // failure it keeps its last value.
    if (p == FirmwareUpdate::Phase::BlockAnswer || p == FirmwareUpdate::Phase::Done) {
        progress->show();
        progress->setValue(p == FirmwareUpdate::Phase::Done ? 100 : update_->progress());
    }
    if (p == FirmwareUpdate::Phase::Done) {
        timer_->stop();
        update_button->setText(QStringLiteral("OK !"));
        update_button->setEnabled(true);
    } else if (p == FirmwareUpdate::Phase::Failed) {
        timer_->stop();
        // Put off to the event loop so that the message box does not run inside the transfer's own
        // call that reported the failure. With this as context the call is dropped if the window
        // is deleted first.
        QTimer::singleShot(0, this, [this] {
            message(kFailed + QLatin1Char('\n') + update_->failure());
            close();
        });
    }
}

QPushButton* add_update_entry(QWidget* test_page, MillingWindow* milling_window, Program& program)
{
    auto* b = new QPushButton(QStringLiteral("Controller"), test_page);
    b->setObjectName(QStringLiteral("controller_menu_button"));
    b->setGeometry(136, 8, 120, 28);
    auto* menu = new QMenu(b);
    QAction* entry = menu->addAction(kTitle);
    b->setMenu(menu);
    // The milling window is the context, so the entry's action ends with it. The program is
    // captured by reference and must outlive that window.
    QObject::connect(entry, &QAction::triggered, milling_window, [milling_window, &program] {
        // The window outlives the milling window it closes: it takes the
        // port's name with it.
        auto* w = new FirmwareUpdateWindow(milling_window->parentWidget(), program,
                                           milling_window->connection().env.port_name, milling_window);
        w->show();
    });
    return b;
}

} // namespace korvida
