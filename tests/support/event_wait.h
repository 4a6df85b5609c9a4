// Waiting in a test for what the program does on its own: pending events
// run (timers, the serial port, queued calls) until the condition holds or
// the time is up.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace korvida {

template <typename Done>
bool wait_until(const Done& done, int timeout_ms, unsigned long pause_us = 500)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeout_ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::usleep(pause_us);
    }
    return true;
}

} // namespace korvida
