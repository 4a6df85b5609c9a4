// Program entry: creates the application and the main window.
#include <QApplication>
#include <QDir>
#include <QTimer>

#include "mainwindow/about_window.h"
#include "mainwindow/form1.h"
#include "machine/milling_button.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvida"));
    // The window system shows "Neu — Korvida": the caption is the document,
    // the display name says which program it is.
    QApplication::setApplicationDisplayName(QStringLiteral("Korvida"));

    // --quit-after MS closes the program after MS milliseconds; used by the
    // start-up checks that run the program without a person in front of it.
    // --screenshot DIR saves the main window and the about window as
    // main.png and about.png in DIR and ends (developer use).
    const QStringList args = QApplication::arguments();
    const qsizetype quit = args.indexOf(QStringLiteral("--quit-after"));
    const qsizetype shot = args.indexOf(QStringLiteral("--screenshot"));
    korvida::Form1 window;
    korvida::install_milling_button(window);
    window.show();
    if (quit >= 0 && quit + 1 < args.size())
        QTimer::singleShot(args[quit + 1].toInt(), &window, &QWidget::close);
    if (shot >= 0 && shot + 1 < args.size()) {
        const QDir dir(args[shot + 1]);
        QTimer::singleShot(500, &window, [&window, dir] {
            window.grab().save(dir.filePath(QStringLiteral("main.png")));
            window.mnuAbout_Click();
            QTimer::singleShot(300, &window, [&window, dir] {
                if (window.frmAbout)
                    window.frmAbout->grab().save(dir.filePath(QStringLiteral("about.png")));
                QApplication::quit();
            });
        });
    }
    return app.exec();
}
