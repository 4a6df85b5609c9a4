// Main window: the readers' progress on the status bar, the frame of the
// readers behind Open, and the DXF export command.
#include "mainwindow/form1_exchange.h"

#include <QAction>
#include <QProgressBar>
#include <memory>

#include "formats/dxf_writer.h"
#include "formats/import_frame.h"
#include "mainwindow/form1.h"

namespace korvida {

namespace {

// The window's port with progress shown on the status bar's bar.
class ProgressBarPort : public UserPort {
public:
    // The port owns neither the wrapped user port nor the bar, so both must outlive it. Questions
    // go straight to the wrapped port; only progress is handled here.
    ProgressBarPort(UserPort& user, QProgressBar* bar) : user_(user), bar_(bar) { }

    int message_box(const QString& text, const QString& title, const QString& caption1,
                    const QString& caption2) override
    {
        return user_.message_box(text, title, caption1, caption2);
    }
    int message_box3(const QString& text, const QString& title, const QString& caption1, const QString& caption2,
                     const QString& caption3) override
    {
        return user_.message_box3(text, title, caption1, caption2, caption3);
    }
    int choice(const QString& title, const QString& prompt, const QStringList& options) override
    {
        return user_.choice(title, prompt, options);
    }
    void progress(int value, int maximum) override
    {
        // Without a bar progress is dropped, while the message boxes still work.
        if (!bar_)
            return;
        // A maximum of 0 or less hides the bar, which is how a reader ends its display.
        bar_->setVisible(maximum > 0);
        if (maximum > 0) {
            // The maximum must come first: QProgressBar ignores a value outside its range, so 150
            // of 200 would be lost while the old maximum is 100.
            bar_->setMaximum(maximum);
            bar_->setValue(value);
        }
    }
    void request_redraw() override { user_.request_redraw(); }

private:
    UserPort& user_;
    QProgressBar* bar_;
};

} // namespace

int32_t read_for_open(ImportTarget& target, const std::function<int32_t()>& read)
{
    ImportState& state = target.state;
    state.keep_drawing_when_empty = true;
    // Cleared before the run, so a mark left by an earlier reader cannot be taken for this one's.
    state.found_nothing = false;
    const int32_t result = read();
    // The setting holds for this one read only; other users of the same state get the usual
    // behaviour back.
    state.keep_drawing_when_empty = false;
    return state.found_nothing ? kReaderFoundNothing : result;
}

std::unique_ptr<UserPort> make_progress_port(UserPort& user, QProgressBar* bar)
{
    return std::make_unique<ProgressBarPort>(user, bar);
}

void wire_dxf_export(Form1& window, FilePort& files, UserPort& user)
{
    Program& program = window.program();
    if (QAction* a = window.menu(MenuItem::FileExportDxf)) {
        // The handler keeps references, so files, user and the program must live as long as the
        // menu entry can be triggered.
        QObject::connect(a, &QAction::triggered, &window, [&window, &files, &user, &program] {
            const QString path = export_dxf(files, user, program.drawing, program.pool);
            if (!path.isEmpty())
                window.setWindowTitle(path);
        });
    }
}

} // namespace korvida
