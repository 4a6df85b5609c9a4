// Program entry: creates the application and the main window.
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "mainwindow/about_window.h"
#include "mainwindow/form1.h"
#include "mainwindow/milling_button.h"
#include "mainwindow/qt_german.h"
#include "mainwindow/toolbar_icons.h"
#include "params/windows/frm_param.h"
#include "platform/widgets/msgbox2.h"

namespace {

// The file dialog of a developer run: always the given drawing file.
class FixedFile : public korvida::FilePort {
public:
    explicit FixedFile(QString path) : path_(std::move(path)) { }
    QString open_file(const QString&, const QString&, korvida::FileDialogState& state) override
    {
        state.file_name = path_;
        state.filter_index = korvida::kFilterDrawing;
        return path_;
    }
    QString save_file(const QString&, const QString&, const QString&, korvida::FileDialogState&) override { return {}; }

private:
    QString path_;
};

// Runs the steps one after another, each after the window had time to paint.
void run_steps(QObject* context, std::vector<std::function<void()>> steps, size_t i = 0)
{
    if (i >= steps.size())
        return;
    QTimer::singleShot(400, context, [context, steps = std::move(steps), i]() mutable {
        steps[i]();
        run_steps(context, std::move(steps), i + 1);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvida"));
    // The window system shows "Neu — Korvida": the caption is the document,
    // the display name says which program it is.
    QApplication::setApplicationDisplayName(QStringLiteral("Korvida"));
    korvida::install_qt_german(app);

    // --quit-after MS closes the program after MS milliseconds; used by the
    // start-up checks that run the program without a person in front of it.
    // --screenshot DIR [FILE] saves the main window at start (main.png),
    // after New (new.png), after opening the drawing file FILE (open.png),
    // with the parameter window (param.png, its page "Makro" makro.png) and
    // the about window (about.png) and every toolbar picture side by side
    // (icons.png) in DIR and ends (developer use).
    // In both runs nobody answers message boxes: each is answered with its
    // first button, and the first is saved as message.png in screenshot runs.
    const QStringList args = QApplication::arguments();
    const qsizetype quit = args.indexOf(QStringLiteral("--quit-after"));
    const qsizetype shot = args.indexOf(QStringLiteral("--screenshot"));
    const QDir dir(shot >= 0 && shot + 1 < args.size() ? args[shot + 1] : QString());
    // --open FILE opens the drawing file FILE once the window shows, as
    // "Öffnen" does with that file chosen (developer use: runs without a
    // person to answer the file dialog).
    const qsizetype open = args.indexOf(QStringLiteral("--open"));
    QString drawing = shot >= 0 && shot + 2 < args.size() ? args[shot + 2] : QString();
    if (open >= 0 && open + 1 < args.size())
        drawing = args[open + 1];
    QTimer answer;
    if (quit >= 0 || shot >= 0) {
        QObject::connect(&answer, &QTimer::timeout, [&dir, shot, saved = false]() mutable {
            korvida::MessageBoxDialog* box = korvida::waiting_message_box();
            if (!box)
                return;
            if (shot >= 0 && !saved)
                saved = box->grab().save(dir.filePath(QStringLiteral("message.png")));
            box->OKButton->click();
        });
        answer.start(100);
    }

    FixedFile file(drawing);
    korvida::Form1Settings settings;
    if (!drawing.isEmpty())
        settings.files = &file;
    // The program's state, owned here for the whole run; the windows show it.
    auto program = std::make_unique<korvida::Program>();
    korvida::Form1 window(*program, settings);
    korvida::install_milling_button(window);
    window.show();
    if (open >= 0 && !drawing.isEmpty())
        QTimer::singleShot(0, &window, [&window] { window.mnuOeffnen_Click(); });
    if (quit >= 0 && quit + 1 < args.size())
        QTimer::singleShot(args[quit + 1].toInt(), &window, &QWidget::close);
    if (shot >= 0) {
        auto save = [dir](QWidget* w, const char* name) {
            if (w)
                w->grab().save(dir.filePath(QString::fromLatin1(name)));
        };
        std::vector<std::function<void()>> steps = {
            [=, &window] {
                save(&window, "main.png");
                korvida::icon_sheet().save(dir.filePath(QStringLiteral("icons.png")));
            },
            [=, &window] {
                window.mnuNeu_Click();
                save(&window, "new.png");
            },
        };
        if (!drawing.isEmpty())
            steps.push_back([=, &window] {
                window.mnuOeffnen_Click();
                save(&window, "open.png");
            });
        steps.push_back([&window] { window.mnuParam_Click(); });
        steps.push_back([=, &window] {
            save(window.frmParam, "param.png");
            window.frmParam->select_page(korvida::PAGE_MAKRO);
        });
        steps.push_back([=, &window] { save(window.frmParam, "makro.png"); });
        steps.push_back([&window] { window.mnuAbout_Click(); });
        steps.push_back([=, &window] {
            save(window.frmAbout, "about.png");
            QApplication::exit(0);
        });
        run_steps(&window, std::move(steps));
    }
    return app.exec();
}
