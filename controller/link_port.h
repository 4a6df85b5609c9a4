// The serial port of the milling window and the timers that move bytes: the
// writer (every 20 ms, bytes_to_send to the port), the transmit pump (every
// 10 ms, 21 transmit steps) and the receive event (all waiting input to the
// receive framer).
#pragma once

#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <functional>

#include "controller/controller_link.h"

namespace korvida {

// The text a failed open adds to "COM Port nicht verfügbar!": German for the
// common cases, the system's own text for any other. The platform reports a
// port held by another program and a port the user may not open with the
// same error; `may_open_device` (the device file is readable and writable for
// us) tells the two apart.
QString port_error_text(QSerialPort::SerialPortError error, bool may_open_device, const QString& system_text);

class LinkPort {
public:
    explicit LinkPort(ControllerLink& link);
    ~LinkPort();

    // Opens the port at 115200 baud, 8 data bits, no parity, one stop bit.
    bool open(const QString& port_name, QString* error);
    void close();
    bool is_open() const { return port_.isOpen(); }

    void start_writer();   // the 20 ms writer
    void start_transmit(); // the 10 ms transmit pump
    void stop_timers();

    // Called after a pump tick while the main window closes.
    std::function<void()> on_exit;

    QSerialPort& port() { return port_; }

private:
    void close_after_last_bytes();
    void write_pending();
    void transmit_timer();
    void read_all();

    ControllerLink& link_;
    QSerialPort port_;
    QTimer sendetimer_;
    QTimer comout_timer_;
    bool transmit_busy_ = false;
};

} // namespace korvida
