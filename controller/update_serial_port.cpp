// The firmware update's serial port on QSerialPort.
#include "controller/update_serial_port.h"

namespace korvida {

UpdateSerialPort::UpdateSerialPort(QString port_name) : name_(std::move(port_name))
{
    QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] {
        const QByteArray got = port_.readAll();
        if (on_bytes && !got.isEmpty())
            on_bytes(std::string_view(got.constData(), static_cast<size_t>(got.size())));
    });
}

bool UpdateSerialPort::open(int baud)
{
    if (port_.isOpen())
        port_.close();
    port_.setPortName(name_);
    if (!port_.open(QIODevice::ReadWrite))
        return false;
    return port_.setBaudRate(baud) && port_.setDataBits(QSerialPort::Data8) && port_.setParity(QSerialPort::NoParity) &&
        port_.setStopBits(QSerialPort::OneStop) && port_.setFlowControl(QSerialPort::NoFlowControl);
}

void UpdateSerialPort::close()
{
    if (!port_.isOpen())
        return;
    // The end mark is the last thing the update writes: it must be on the
    // line before the port goes.
    if (port_.bytesToWrite() > 0)
        port_.waitForBytesWritten(2000);
    port_.close();
}

void UpdateSerialPort::write(const std::string& bytes)
{
    if (port_.isOpen())
        port_.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

} // namespace korvida
