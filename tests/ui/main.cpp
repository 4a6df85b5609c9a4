// Entry of the widget tests: one QApplication for all of them.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/widgets/msgbox2.h"

int main(int argc, char** argv)
{
    // Widget tests run offscreen unless told otherwise (screenshots run under Xvfb).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);

    // A message box that no test answers would wait for ever: after a few
    // seconds it fails the test that opened it and is closed.
    QTimer watchdog;
    QPointer<korvida::MessageBoxDialog> seen;
    QElapsedTimer since;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        korvida::MessageBoxDialog* box = korvida::waiting_message_box();
        if (box != seen) {
            seen = box;
            since.start();
        } else if (box && since.elapsed() > 5000) {
            ADD_FAILURE() << "message box left unanswered: " << box->message_text->text().toStdString();
            box->close();
        }
    });
    watchdog.start(250);
    return RUN_ALL_TESTS();
}
