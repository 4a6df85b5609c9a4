// The program's message box: answers, closing, and the windows it holds off.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <functional>

#include "platform/widgets/msgbox2.h"
#include "tests/support/event_wait.h"

using namespace korvida;

namespace {

// Runs `act` on the waiting box as soon as one waits.
void when_waiting(std::function<void(MessageBoxDialog*)> act)
{
    QTimer::singleShot(0, [act] {
        if (MessageBoxDialog* box = waiting_message_box())
            act(box);
        else
            when_waiting(act);
    });
}

} // namespace

TEST(MsgBox2, ButtonsAndClosing)
{
    when_waiting([](MessageBoxDialog* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Titel"));
        EXPECT_EQ(box->message_text->text(), QStringLiteral("Text"));
        EXPECT_FALSE(box->CancelButton->isVisible()); // no second caption
        box->close();
    });
    EXPECT_EQ(MsgBox2(QStringLiteral("Text"), QStringLiteral("Titel"), QStringLiteral("OK"), QString(), nullptr), 2);

    when_waiting([](MessageBoxDialog* box) { box->CancelButton->click(); });
    EXPECT_EQ(MsgBox2(QStringLiteral("t"), QStringLiteral("t"), QStringLiteral("Ja"), QStringLiteral("Nein"), nullptr),
              2);
    when_waiting([](MessageBoxDialog* box) { box->OKButton->click(); });
    EXPECT_EQ(MsgBox2(QStringLiteral("t"), QStringLiteral("t"), QStringLiteral("Ja"), QStringLiteral("Nein"), nullptr),
              1);

    // Three answers: closing is the last one, the one that changes nothing.
    when_waiting([](MessageBoxDialog* box) {
        EXPECT_EQ(box->MiddleButton->text(), QStringLiteral("Verwerfen"));
        box->close();
    });
    EXPECT_EQ(MsgBox3(QStringLiteral("t"), QStringLiteral("t"), QStringLiteral("Speichern"),
                      QStringLiteral("Verwerfen"), QStringLiteral("Abbrechen"), nullptr),
              3);
    when_waiting([](MessageBoxDialog* box) { box->MiddleButton->click(); });
    EXPECT_EQ(MsgBox3(QStringLiteral("t"), QStringLiteral("t"), QStringLiteral("Speichern"),
                      QStringLiteral("Verwerfen"), QStringLiteral("Abbrechen"), nullptr),
              2);
}

TEST(MsgBox2, HoldsOffWindowsAndGivesBackTheirState)
{
    QWidget main_window, off_window;
    main_window.show();
    off_window.setEnabled(false);
    register_blocked_window(&main_window);
    register_blocked_window(&off_window);

    int inner = 0;
    when_waiting([&](MessageBoxDialog* outer) {
        EXPECT_FALSE(main_window.isEnabled());
        // A box opened while another waits answers only itself.
        when_waiting([](MessageBoxDialog* box) { box->OKButton->click(); });
        inner = MsgBox2(QStringLiteral("innen"), QStringLiteral("t"), QStringLiteral("OK"), QString(), &main_window);
        EXPECT_EQ(waiting_message_box(), outer);
        EXPECT_FALSE(main_window.isEnabled()); // the outer box still waits
        outer->CancelButton->click();
    });
    EXPECT_EQ(MsgBox2(QStringLiteral("aussen"), QStringLiteral("t"), QStringLiteral("OK"), QStringLiteral("Nein"),
                      &main_window),
              2);
    EXPECT_EQ(inner, 1);
    EXPECT_TRUE(main_window.isEnabled());
    EXPECT_FALSE(off_window.isEnabled()); // was off before, stays off
    unregister_blocked_window(&main_window);
    unregister_blocked_window(&off_window);
}

// The side windows dock inside the main window and the milling window is a
// window of its own above it; both register after the main window. While the
// main window is off they report disabled too, yet each must get back the
// state it had before the box, and take clicks again.
TEST(MsgBox2, WindowsInsideTheMainWindowTakeClicksAgainAfterABox)
{
    QWidget main_window;
    auto* side_window = new QWidget(&main_window);
    auto* milling_window = new QWidget(&main_window, Qt::Window);
    auto* off_side_window = new QWidget(&main_window);
    off_side_window->setEnabled(false);
    auto* side_button = new QPushButton(QStringLiteral("Objekt"), side_window);
    auto* banner_ok = new QPushButton(QStringLiteral("OK"), milling_window);
    main_window.show();
    milling_window->show();
    for (QWidget* w : {&main_window, side_window, milling_window, off_side_window})
        register_blocked_window(w);

    when_waiting([](MessageBoxDialog* box) { box->OKButton->click(); });
    EXPECT_EQ(MsgBox2(QStringLiteral("Die Datei bleibt unverändert."), QStringLiteral("t"), QStringLiteral("OK"),
                      QString(), &main_window),
              1);

    EXPECT_TRUE(side_window->isEnabled());
    EXPECT_TRUE(milling_window->isEnabled());
    EXPECT_FALSE(off_side_window->isEnabled());
    int clicks = 0;
    QObject::connect(side_button, &QPushButton::clicked, [&] { ++clicks; });
    QObject::connect(banner_ok, &QPushButton::clicked, [&] { ++clicks; });
    side_button->click();
    banner_ok->click();
    EXPECT_EQ(clicks, 2);
    for (QWidget* w : {&main_window, side_window, milling_window, off_side_window})
        unregister_blocked_window(w);
}

// A window that watches a child of its own through an event filter (the main
// window watches its canvas so) learns of no mouse or key event for it while
// a box waits; once the box is answered, the events reach the filter again.
TEST(MsgBox2, NoInputReachesAFilterOnAHeldWindow)
{
    struct Watcher : QObject {
        int input = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            const QEvent::Type t = e->type();
            if (t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease ||
                t == QEvent::KeyPress || t == QEvent::Wheel)
                ++input;
            return false;
        }
    } watcher;
    QWidget main_window;
    auto* canvas = new QWidget(&main_window);
    canvas->resize(200, 100);
    canvas->installEventFilter(&watcher);
    main_window.show();
    register_blocked_window(&main_window);

    const auto send_input = [canvas] {
        const QPointF at(50, 40);
        for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease}) {
            QMouseEvent m(t, at, canvas->mapToGlobal(at), Qt::LeftButton,
                          t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
            QCoreApplication::sendEvent(canvas, &m);
        }
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &k);
        QWheelEvent w(at, canvas->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas, &w);
    };
    when_waiting([&](MessageBoxDialog* box) {
        send_input();
        box->MiddleButton->click();
    });
    EXPECT_EQ(MsgBox3(QStringLiteral("Soll die geänderte Datei gespeichert werden?"), QStringLiteral("t"),
                      QStringLiteral("Speichern"), QStringLiteral("Verwerfen"), QStringLiteral("Abbrechen"),
                      &main_window),
              2);
    EXPECT_EQ(watcher.input, 0);
    send_input();
    EXPECT_EQ(watcher.input, 5);
    unregister_blocked_window(&main_window);
}

// A window manager raises and activates a window clicked on, a window the
// box holds off too: the click then brings the box back to the front, so it
// never waits hidden behind a window that takes no input.
TEST(MsgBox2, AClickOnAHeldWindowBringsTheBoxBackToTheFront)
{
    QWidget main_window;
    main_window.resize(300, 200);
    main_window.show();
    register_blocked_window(&main_window);

    bool behind = false, in_front_again = false;
    when_waiting([&](MessageBoxDialog* box) {
        main_window.raise();
        main_window.activateWindow();
        behind = wait_until([&] { return QApplication::activeWindow() == &main_window; }, 5000);
        const QPointF at(20, 20);
        QMouseEvent press(QEvent::MouseButtonPress, at, main_window.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          {});
        QCoreApplication::sendEvent(&main_window, &press);
        in_front_again = wait_until([&] { return QApplication::activeWindow() == box; }, 5000);
        box->OKButton->click();
    });
    EXPECT_EQ(MsgBox2(QStringLiteral("t"), QStringLiteral("t"), QStringLiteral("OK"), QString(), &main_window), 1);
    EXPECT_TRUE(behind) << "the held window was not brought in front of the box";
    EXPECT_TRUE(in_front_again);
    unregister_blocked_window(&main_window);
}
