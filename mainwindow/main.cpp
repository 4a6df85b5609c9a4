// Program entry: creates the application and the main window.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "controller/signal_stop.h"
#include "mainwindow/about_window.h"
#include "mainwindow/machine_windows.h"
#include "mainwindow/main_window.h"
#include "mainwindow/milling_button.h"
#include "mainwindow/milling_order_window.h"
#include "mainwindow/option_dialog.h"
#include "mainwindow/qt_german.h"
#include "mainwindow/simulation_entries.h"
#include "mainwindow/toolbar_icons.h"
#include "params/param_conversion.h"
#include "params/windows/param_window.h"
#include "platform/widgets/msgbox2.h"

namespace {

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
    // after New (new.png), after Open (open.png: the drawing file FILE; without
    // FILE the file dialog comes up and is saved as file_dialog.png and
    // cancelled), each page of the parameter window (param_1.png ...
    // param_10.png), the option window (option.png), the close prompt of a
    // changed drawing and the program's longest message, the about window
    // (about.png) and every toolbar picture side by side (icons.png) in DIR,
    // and ends (developer use).
    // In both runs nobody answers message boxes: each is answered with the
    // button that changes nothing (the last one), and in screenshot runs the
    // boxes are saved as message_1.png, message_2.png, ...
    const QStringList args = QApplication::arguments();
    const qsizetype quit = args.indexOf(QStringLiteral("--quit-after"));
    const qsizetype shot = args.indexOf(QStringLiteral("--screenshot"));
    const QDir dir(shot >= 0 && shot + 1 < args.size() ? args[shot + 1] : QString());
    // --open FILE opens the drawing file FILE once the window shows, as
    // "Datei öffnen" does with that file chosen; the file dialogs work as
    // ever after it.
    const qsizetype open = args.indexOf(QStringLiteral("--open"));
    const QString opened = open >= 0 && open + 1 < args.size() ? args[open + 1] : QString();
    const QString shot_drawing = shot >= 0 && shot + 2 < args.size() ? args[shot + 2] : QString();
    QTimer answer;
    if (quit >= 0 || shot >= 0) {
        QObject::connect(&answer, &QTimer::timeout, [&dir, shot, saved = 0]() mutable {
            if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                if (shot >= 0)
                    files->grab().save(dir.filePath(QStringLiteral("file_dialog.png")));
                files->reject();
                return;
            }
            korvida::MessageBoxDialog* box = korvida::waiting_message_box();
            if (!box)
                return;
            if (shot >= 0)
                box->grab().save(dir.filePath(QStringLiteral("message_%1.png").arg(++saved)));
            QPushButton* last = box->CancelButton->isVisible() ? box->CancelButton : box->OKButton;
            last->click();
        });
        answer.start(100);
    }

    // The program's state, owned here for the whole run; the windows show it.
    auto program = std::make_unique<korvida::Program>();
    korvida::MainWindow window(*program);
    korvida::install_milling_button(window);
    korvida::install_simulation_entries(window);
    korvida::install_machine_windows(window);
    korvida::install_milling_order_window(window);
    const auto end_signals = korvida::stop_machine_on_signals(window);
    window.show();
    if (!opened.isEmpty())
        QTimer::singleShot(0, &window, [&window, opened] { window.open_drawing_file(opened); });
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
                window.new_drawing();
                save(&window, "new.png");
            },
        };
        steps.push_back([=, &window] {
            if (shot_drawing.isEmpty())
                window.open_drawing();
            else
                window.open_drawing_file(shot_drawing);
            save(&window, "open.png");
        });
        steps.push_back([&window] { window.show_parameters(); });
        for (int page = 1; page <= 10; ++page)
            steps.push_back([=, &window] {
                window.param_window->select_page(page);
                QTimer::singleShot(200, &window, [=, &window] {
                    save(window.param_window, QStringLiteral("param_%1.png").arg(page).toLatin1().constData());
                });
            });
        steps.push_back([&window] {
            window.param_window->hide();
            window.show_options();
        });
        steps.push_back([=, &window] {
            save(window.options_window, "option.png");
            window.options_window->hide();
            // A changed drawing asks before the window closes.
            window.program().document.document_modified = true;
            window.close();
            window.program().document.document_modified = false;
        });
        steps.push_back([&window] {
            korvida::MsgBox2(korvida::job_refused_message(), QStringLiteral("Parameter"), QStringLiteral("OK"),
                             QString(), &window);
        });
        steps.push_back([&window] { window.show_about(); });
        steps.push_back([=, &window] {
            save(window.about_window, "about.png");
            QApplication::exit(0);
        });
        run_steps(&window, std::move(steps));
    }
    return app.exec();
}
