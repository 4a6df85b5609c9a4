// The controller's firmware update without its window: the update file
// (one 16-bit word a line, four hexadecimal digits, high byte first) read
// into 256-byte blocks, and the transfer to the controller's boot loader as a
// state machine driven by ticks and received bytes: the entry frame at
// 115200 baud, the switch to 19200 baud, the prompt, the blocks with their
// sums, each acknowledged by a lone "!", and the end mark. Every wait has a
// time-out and a block is resent a bounded number of times.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvida {

inline constexpr int kUpdateBlockBytes = 256;
inline constexpr int kUpdateLinesPerBlock = kUpdateBlockBytes / 2;
inline constexpr int kMaxUpdateBlocks = 256; // the block number is one byte

using UpdateBlock = std::array<uint8_t, kUpdateBlockBytes>;

// Two hexadecimal characters as a byte ("ab" and "AB" alike); -1 when either
// is not a hexadecimal digit.
int hex_to_byte(char high, char low);

// Reads an update file's text into blocks; CR, LF and CR LF each end a line.
// Refuses, with a German message and `blocks` unchanged, a line whose first
// four characters are not all hexadecimal digits, an empty file and a file of
// more than 256 blocks. The last block is filled with words FFFF.
bool read_update_file(std::string_view text, std::vector<UpdateBlock>& blocks, QString& error);

// A block as it goes on the line: 0, its number, the 256 bytes, their sum
// modulo 256.
std::string update_block_bytes(uint8_t number, const UpdateBlock& block);

// The serial port of the update: opened at a baud rate, 8N1.
class UpdatePort {
public:
    virtual ~UpdatePort() = default;
    virtual bool open(int baud) = 0;
    virtual void close() = 0;
    virtual void write(const std::string& bytes) = 0;
};

class FirmwareUpdate {
public:
    enum class Phase { Idle, Pause, EntryAnswer, Prompt, Ready, BlockAnswer, Done, Failed };

    struct Timing {
        double entry_pause_s = 1.0;     // before the entry frame: the controller's link goes quiet
        double entry_answer_s = 3.0;    // the firmware answers the entry frame
        double prompt_s = 3.0;          // the boot loader's prompt at the new speed
        double ready_s = 3.0;           // its ready mark after the go-ahead
        double block_answer_s = 3.0;    // its answer to a block
        double answer_settle_s = 0.005; // quiet after an answer's last byte before it is judged
        int resends = 5;                // a block is sent at most 1 + resends times
    };

    FirmwareUpdate(UpdatePort& port, std::function<double()> clock);

    Timing timing;
    // Told when the phase or the progress changed (the window shows them).
    std::function<void()> on_change;

    // Starts the transfer of `blocks` (already read and checked).
    bool start(std::vector<UpdateBlock> blocks);
    void receive(std::string_view bytes);
    void tick();
    // The window closes: the port is let go.
    void cancel();

    Phase phase() const { return phase_; }
    // The status text ("Warte auf Controller", "Übertrage File !",
    // "Übertragung beendet !", "Update fehlgeschlagen").
    QString status() const;
    // Percent of the blocks accepted.
    int progress() const;
    int blocks_sent() const { return blocks_sent_; }
    int resends_made() const { return resends_made_; }
    int64_t bytes_written() const { return bytes_written_; }
    // Why it failed, for the message.
    QString failure() const { return failure_; }

private:
    void enter(Phase p);
    void fail(const QString& why);
    void send_block();
    void write(const std::string& bytes);

    UpdatePort& port_;
    std::function<double()> clock_;
    std::vector<UpdateBlock> blocks_;
    Phase phase_ = Phase::Idle;
    std::string inbuff_;
    double since_ = 0;     // when the phase began or the block went out
    double last_byte_ = 0; // when the last byte arrived
    size_t block_ = 0;     // the block being sent
    int tries_ = 0;        // sends of this block
    int blocks_sent_ = 0;
    int resends_made_ = 0;
    int64_t bytes_written_ = 0;
    QString failure_;
};

} // namespace korvida
