// Program entry: creates the application and the main window.
#include <QApplication>
#include <QTimer>

#include "mainwindow/form1.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvida"));

    // --quit-after MS closes the program after MS milliseconds; used by the
    // start-up checks that run the program without a person in front of it.
    const QStringList args = QApplication::arguments();
    const qsizetype i = args.indexOf(QStringLiteral("--quit-after"));
    korvida::Form1 window;
    window.show();
    if (i >= 0 && i + 1 < args.size())
        QTimer::singleShot(args[i + 1].toInt(), &window, &QWidget::close);
    return app.exec();
}
