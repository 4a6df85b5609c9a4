// The update file's reader and the transfer to the boot loader.
#include "controller/firmware_update.h"

#include <cctype>

#include "controller/command_catalogue.h"
#include "controller/link_bytes.h"

namespace korvida {

namespace {

// Turns an update file's text into blocks and carries them over a serial port to the boot loader.
// The transfer does not wait in a loop: receive only collects bytes and stamps their time, while
// tick weighs the phase, the collected bytes and the time waited and moves on when a step is due.
// The steps run from the pause through entry frame, speed change, prompt and ready mark to the
// blocks, and fail closes the port and ends in Failed. start works only from Idle, so one object
// serves one transfer.
constexpr int kEntryBaud = 115200;
constexpr int kLoaderBaud = 19200;
constexpr uint8_t kFrameOfFour = 0x4F; // frame header: 4 bytes in all

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// The result is an int so that -1 stays apart from all 256 byte values: '4' and 'F' give 4 * 16 +
// 15 = 79, and 'F' and 'F' give 255.
int hex_to_byte(char high, char low)
{
    const int h = hex_digit(high), l = hex_digit(low);
    return h < 0 || l < 0 ? -1 : h * 16 + l;
}

// Builds the blocks in a local vector and moves them out only after the last line has passed,
// which is how a refusal leaves the caller's blocks as they were.
bool read_update_file(std::string_view text, std::vector<UpdateBlock>& blocks, QString& error)
{
    // Blank lines and blanks at the very end are no words.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    std::vector<UpdateBlock> out;
    size_t line_no = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        // CR, LF and CR LF each end a line: a file written with CR alone is
        // as many lines as one written with LF, never one long line.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        // CR LF is stepped over as one end; taken as two it would leave an empty line between
        // words, and an empty line inside the file is refused.
        pos = end + (text.substr(end).starts_with("\r\n") ? 2 : 1);
        // Only the first four characters of a line count; a word needs all four.
        const int high = line.size() >= 4 ? hex_to_byte(line[0], line[1]) : -1;
        const int low = line.size() >= 4 ? hex_to_byte(line[2], line[3]) : -1;
        if (high < 0 || low < 0) {
            error = QStringLiteral("Die Update-Datei ist fehlerhaft: Zeile %1 ist kein vierstelliger Hexadezimalwert.")
                        .arg(line_no + 1);
            return false;
        }
        // With 128 lines to a block, line_no 0 to 127 fill the first block; 128 gives 0 again and
        // opens the second.
        const size_t in_block = line_no % kUpdateLinesPerBlock;
        if (in_block == 0) {
            if (out.size() == kMaxUpdateBlocks) {
                error = QStringLiteral("Die Update-Datei ist zu groß: mehr als %1 Blöcke.").arg(kMaxUpdateBlocks);
                return false;
            }
            out.emplace_back();
            out.back().fill(0xFF);
        }
        out.back()[2 * in_block] = static_cast<uint8_t>(low);
        out.back()[2 * in_block + 1] = static_cast<uint8_t>(high);
        ++line_no;
    }
    if (out.empty()) {
        error = QStringLiteral("Die Update-Datei ist leer.");
        return false;
    }
    blocks = std::move(out);
    return true;
}

// The sum covers only the block's own bytes, not the leading 0 or the number. A block full of FF
// sums to 256 * 255 = 65280, whose low byte is 0.
std::string update_block_bytes(uint8_t number, const UpdateBlock& block)
{
    std::string bytes;
    bytes.reserve(kUpdateBlockBytes + 3);
    bytes.push_back('\0');
    bytes.push_back(static_cast<char>(number));
    uint32_t sum = 0;
    for (uint8_t b : block) {
        bytes.push_back(static_cast<char>(b));
        sum += b;
    }
    bytes.push_back(static_cast<char>(sum & 0xFF));
    return bytes;
}

FirmwareUpdate::FirmwareUpdate(UpdatePort& port, std::function<double()> clock) : port_(port), clock_(std::move(clock))
{ }

void FirmwareUpdate::enter(Phase p)
{
    phase_ = p;
    since_ = clock_();
    if (on_change)
        on_change();
}

// The reason is stored and the port closed before enter calls on_change, so a listener can read
// failure() at once.
void FirmwareUpdate::fail(const QString& why)
{
    failure_ = why;
    port_.close();
    enter(Phase::Failed);
}

void FirmwareUpdate::write(const std::string& bytes)
{
    bytes_written_ += static_cast<int64_t>(bytes.size());
    port_.write(bytes);
}

// The size limit keeps block numbers within 0 to 255; a block 256 would go out as number 0. A port
// that does not open leaves the phase at Failed, so a second start on the same object is refused.
bool FirmwareUpdate::start(std::vector<UpdateBlock> blocks)
{
    if (phase_ != Phase::Idle || blocks.empty() || blocks.size() > kMaxUpdateBlocks)
        return false;
    blocks_ = std::move(blocks);
    if (!port_.open(kEntryBaud)) {
        fail(QStringLiteral("Die Schnittstelle lässt sich nicht öffnen."));
        return false;
    }
    enter(Phase::Pause);
    return true;
}

void FirmwareUpdate::receive(std::string_view bytes)
{
    if (bytes.empty())
        return;
    inbuff_.append(bytes);
    last_byte_ = clock_();
}

// Earlier answer bytes are cleared before the write so that tick cannot take them for the answer
// to this send. since_ restarts here because a resend stays in the same phase and does not pass
// through enter.
void FirmwareUpdate::send_block()
{
    inbuff_.clear();
    ++tries_;
    write(update_block_bytes(static_cast<uint8_t>(block_), blocks_[block_]));
    since_ = clock_();
    if (on_change)
        on_change();
}

void FirmwareUpdate::tick()
{
    const double now = clock_();
    const double waited = now - since_;
    switch (phase_) {
    case Phase::Pause:
        if (waited < timing.entry_pause_s)
            return;
        // Whatever arrived before the entry frame must not count as its answer, since the next
        // phase accepts any byte.
        inbuff_.clear();
        write(std::string {static_cast<char>(kFrameOfFour), static_cast<char>(cmd::bootloader)} +
              guard_bytes(kBootloaderGuard));
        enter(Phase::EntryAnswer);
        return;
    case Phase::EntryAnswer:
        if (!inbuff_.empty()) {
            inbuff_.clear();
            port_.close();
            if (!port_.open(kLoaderBaud)) {
                fail(QStringLiteral("Die Schnittstelle lässt sich nicht öffnen."));
                return;
            }
            enter(Phase::Prompt);
        } else if (waited > timing.entry_answer_s) {
            fail(QStringLiteral("Der Controller antwortet nicht."));
        }
        return;
    case Phase::Prompt:
        // Only the last byte is compared, so stray characters ahead of the prompt do not hide it.
        if (!inbuff_.empty() && inbuff_.back() == '>') {
            inbuff_.clear();
            write("<");
            enter(Phase::Ready);
        } else if (waited > timing.prompt_s) {
            fail(QStringLiteral("Der Bootloader meldet sich nicht."));
        }
        return;
    case Phase::Ready:
        if (!inbuff_.empty() && inbuff_.back() == '!') {
            block_ = 0;
            tries_ = 0;
            enter(Phase::BlockAnswer);
            send_block();
        } else if (waited > timing.ready_s) {
            fail(QStringLiteral("Der Bootloader meldet sich nicht bereit."));
        }
        return;
    case Phase::BlockAnswer:
        // An answer is judged once its bytes have stopped coming.
        if (!inbuff_.empty() && now - last_byte_ >= timing.answer_settle_s) {
            if (inbuff_ == "!") {
                ++blocks_sent_;
                ++block_;
                tries_ = 0;
                if (block_ == blocks_.size()) {
                    inbuff_.clear();
                    write(std::string("\xFF\xFF", 2));
                    port_.close();
                    enter(Phase::Done);
                    return;
                }
                send_block();
            } else if (tries_ > timing.resends) {
                // tries_ already counts the send just answered: with resends at 5, the sixth
                // refused send has tries_ at 6 and ends the transfer.
                fail(QStringLiteral("Block %1 wurde nicht angenommen.").arg(block_));
            } else {
                ++resends_made_;
                send_block();
            }
        } else if (inbuff_.empty() && waited > timing.block_answer_s) {
            // Silence ends the transfer without a resend; only a wrong answer leads to one.
            fail(QStringLiteral("Der Bootloader antwortet nicht."));
        }
        return;
    case Phase::Idle:
    case Phase::Done:
    case Phase::Failed:
        return;
    }
}

void FirmwareUpdate::cancel()
{
    if (phase_ == Phase::Idle || phase_ == Phase::Done || phase_ == Phase::Failed)
        return;
    fail(QStringLiteral("abgebrochen"));
}

QString FirmwareUpdate::status() const
{
    switch (phase_) {
    case Phase::Idle:
        return {};
    case Phase::Pause:
    case Phase::EntryAnswer:
    case Phase::Prompt:
        return QStringLiteral("Warte auf Controller");
    case Phase::Ready:
    case Phase::BlockAnswer:
        return QStringLiteral("Übertrage File !");
    case Phase::Done:
        return QStringLiteral("Übertragung beendet !");
    case Phase::Failed:
        return QStringLiteral("Update fehlgeschlagen");
    }
    return {};
}

int FirmwareUpdate::progress() const
{
    if (blocks_.empty())
        return 0;
    // The division drops the fraction: 3 of 8 blocks give 300 / 8 = 37, and 100 appears only once
    // the last block is accepted.
    return static_cast<int>(100 * static_cast<int64_t>(blocks_sent_) / static_cast<int64_t>(blocks_.size()));
}

} // namespace korvida
