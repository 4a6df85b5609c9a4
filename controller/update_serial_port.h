// The firmware update's serial port: QSerialPort at the rate the update asks
// for, 8 data bits, no parity, one stop bit; what it receives goes to the
// update.
#pragma once

#include <QSerialPort>
#include <QString>

#include "controller/firmware_update.h"

namespace korvida {

class UpdateSerialPort final : public UpdatePort {
public:
    explicit UpdateSerialPort(QString port_name);

    // Where received bytes go.
    std::function<void(std::string_view)> on_bytes;

    bool open(int baud) override;
    void close() override;
    void write(const std::string& bytes) override;

private:
    QString name_;
    QSerialPort port_;
};

} // namespace korvida
