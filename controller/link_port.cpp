// Serial port, writer and transmit pump of the controller link.
#include "controller/link_port.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <termios.h>
#endif

namespace korvida {

QString port_error_text(QSerialPort::SerialPortError error, bool may_open_device, const QString& system_text)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("Schnittstelle nicht vorhanden");
    case QSerialPort::PermissionError:
        return may_open_device ? QStringLiteral("Schnittstelle wird von einem anderen Programm benutzt")
                               : QStringLiteral("Keine Berechtigung für die Schnittstelle");
    default:
        return system_text;
    }
}

LinkPort::LinkPort(ControllerLink& link) : link_(link)
{
    sendetimer_.setInterval(20);
    sendetimer_.setTimerType(Qt::PreciseTimer);
    comout_timer_.setInterval(10);
    comout_timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&sendetimer_, &QTimer::timeout, [this] { write_pending(); });
    QObject::connect(&comout_timer_, &QTimer::timeout, [this] { transmit_timer(); });
    QObject::connect(&port_, &QSerialPort::readyRead, [this] { read_all(); });
    QObject::connect(&port_, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
        // The line is gone (device removed, other end closed): the same as a
        // controller that stopped answering.
        if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::WriteError) {
            stop_timers();
            if (port_.isOpen())
                port_.close();
            link_.report_link_lost();
        }
    });
}

LinkPort::~LinkPort()
{
    stop_timers();
    // No error report on purpose when the window closes the port itself.
    QObject::disconnect(&port_, nullptr, nullptr, nullptr);
    close_after_last_bytes();
}

bool LinkPort::open(const QString& port_name, QString* error)
{
    port_.setPortName(port_name);
    port_.setReadBufferSize(0);
    const bool ok = port_.open(QIODevice::ReadWrite) && port_.setBaudRate(115200) &&
        port_.setDataBits(QSerialPort::Data8) && port_.setParity(QSerialPort::NoParity) &&
        port_.setStopBits(QSerialPort::OneStop) && port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        if (error) {
            // The device file as the port opens it ("ttyUSB0" is /dev/ttyUSB0).
            const QFileInfo device(port_name.startsWith(QLatin1Char('/')) ? port_name
                                                                          : QStringLiteral("/dev/") + port_name);
            *error = port_error_text(port_.error(), device.isReadable() && device.isWritable(), port_.errorString());
        }
        if (port_.isOpen())
            port_.close();
    }
    return ok;
}

void LinkPort::close()
{
    stop_timers();
    close_after_last_bytes();
}

// The last bytes are often a stop or a poll. Closing puts back the line
// settings the port had before it was opened, and bytes still in the port's
// buffer or the system's output queue would be lost or go out at the old
// rate as garbage: hand them to the line and let it send them first.
void LinkPort::close_after_last_bytes()
{
    if (!port_.isOpen())
        return;
    if (port_.bytesToWrite() > 0)
        port_.waitForBytesWritten(2000);
#ifdef Q_OS_UNIX
    if (port_.handle() >= 0)
        tcdrain(port_.handle());
#endif
    port_.close();
}

void LinkPort::start_writer()
{
    sendetimer_.start();
}
void LinkPort::start_transmit()
{
    comout_timer_.start();
}

void LinkPort::stop_timers()
{
    sendetimer_.stop();
    comout_timer_.stop();
}

void LinkPort::write_pending()
{
    std::string& out = link_.fraes.bytes_to_send;
    if (!out.empty() && port_.isOpen())
        port_.write(out.data(), static_cast<qint64>(out.size()));
    out.clear();
    // A lost link sends its last stop and then nothing until the window
    // connects again.
    if (link_.link_lost())
        stop_timers();
}

void LinkPort::transmit_timer()
{
    if (transmit_busy_)
        return;
    transmit_busy_ = true;
    // The port does not signal new input again while its receive handler is
    // still running (a dispatched handler may wait for an answer): collect it here.
    if (port_.isOpen() && port_.bytesAvailable() > 0)
        read_all();
    for (int i = 0; i <= 20 && !link_.link_lost(); ++i)
        link_.transmit_tick();
    if (link_.exit_requested() && on_exit)
        on_exit();
    transmit_busy_ = false;
}

void LinkPort::read_all()
{
    if (!port_.isOpen())
        return;
    const QByteArray bytes = port_.readAll();
    if (!bytes.isEmpty())
        link_.receive_bytes(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

} // namespace korvida
