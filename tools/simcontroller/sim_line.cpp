// The simulated controller's line: the pseudo-terminal pair, the check of the
// line settings the program makes, the emulated line rate in both directions
// and the faults injected on the way to the program (silence, garbled and
// dropped bytes, a pulled plug).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "sim_controller.h"
#include "sim_protocol.h"

namespace korvida::sim {

bool SimController::open(QString* error)
{
    const auto fail = [&](const char* what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(strerror(errno)));
        disconnect_line();
        return false;
    };
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0)
        return fail("posix_openpt");
    if (grantpt(master_) != 0 || unlockpt(master_) != 0)
        return fail("grantpt/unlockpt");
    char name[128] = {};
    if (ptsname_r(master_, name, sizeof name) != 0)
        return fail("ptsname");
    slave_path_ = QString::fromLocal8Bit(name);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Raw mode before anyone writes: no echo, no line editing, no CR/LF
    // rewriting. The character settings are left wrong on purpose (9600
    // baud, two stop bits; a pseudo-terminal keeps 8 data bits without
    // parity whatever is asked): the program must set them itself, and the
    // line check below sees whether it did.
    slave_keep_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave_keep_ < 0)
        return fail("open slave");
    termios t {};
    if (tcgetattr(slave_keep_, &t) != 0)
        return fail("tcgetattr");
    cfmakeraw(&t);
    t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS7 | PARENB | CSTOPB;
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    if (tcsetattr(slave_keep_, TCSANOW, &t) != 0)
        return fail("tcsetattr");
    if (tcgetattr(slave_keep_, &left_on_line_) != 0)
        return fail("tcgetattr");
    line_seen_right_ = false;
    clock_.start();
    last_tick_ns_ = clock_.nsecsElapsed();
    tick_timer_.start();
    note("line open at " + slave_path_.toStdString());
    return true;
}

void SimController::disconnect_line()
{
    tick_timer_.stop();
    if (slave_keep_ >= 0)
        ::close(slave_keep_);
    if (master_ >= 0) {
        ::close(master_);
        note("line disconnected");
    }
    slave_keep_ = master_ = -1;
}

void SimController::set_garble(double rate, uint32_t seed)
{
    garble_rate_ = rate;
    rng_.seed(seed);
}

void SimController::set_drop(double rate, uint32_t seed)
{
    drop_rate_ = rate;
    rng_.seed(seed);
}

namespace {

int baud_of(speed_t s)
{
    switch (s) {
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    default:
        return -1;
    }
}

} // namespace

// A UART set otherwise than the controller's reads only garbage: the line is
// right only at 115200 baud both ways, 8 data bits, no parity, one stop bit.
// A wrong setting is reported once bytes arrive under it; before that the
// program may not have opened its end yet.
bool SimController::line_settings_right(bool report)
{
    termios t {};
    if (slave_keep_ < 0 || tcgetattr(slave_keep_, &t) != 0)
        return true; // nothing to look at: the line itself is gone
    const int in = baud_of(cfgetispeed(&t)), out = baud_of(cfgetospeed(&t));
    const bool eight = (t.c_cflag & CSIZE) == CS8;
    const bool parity = (t.c_cflag & PARENB) != 0;
    const bool two_stops = (t.c_cflag & CSTOPB) != 0;
    if (in == line_baud_ && out == line_baud_ && eight && !parity && !two_stops)
        return true;
    const std::string seen = "line at " + std::to_string(out) + "/" + std::to_string(in) + " baud, " +
        (eight ? "8" : "not 8") + " data bits, " + (parity ? "parity" : "no parity") + ", " + (two_stops ? "2" : "1") +
        " stop bits";
    if (report && seen != wrong_settings_seen_) {
        wrong_settings_seen_ = seen;
        violation(seen + ": bytes unreadable");
    }
    return false;
}

// The settings this controller left on the line at open are back: the
// program has closed its end, and its port put back what it found.
bool SimController::line_settings_put_back()
{
    termios t {};
    if (slave_keep_ < 0 || tcgetattr(slave_keep_, &t) != 0)
        return false;
    const tcflag_t character = CSIZE | PARENB | CSTOPB;
    return (t.c_cflag & character) == (left_on_line_.c_cflag & character) &&
        cfgetispeed(&t) == cfgetispeed(&left_on_line_) && cfgetospeed(&t) == cfgetospeed(&left_on_line_);
}

// Reads what the line carries in dt seconds (all of it when the rate is not limited).
void SimController::read_line(double dt)
{
    if (master_ < 0)
        return;
    // A pseudo-terminal hands the program's bytes over at once, so a program
    // that lets its last bytes go out before it closes still leaves them
    // waiting here when its port puts the old settings back. Bytes that wait
    // when the line was right at the last look and now shows what this
    // controller left on it went out before the close, at the right
    // settings: a UART had read them then. Taken all at once, since they
    // were on the line before.
    const bool right_now = line_settings_right(false);
    const bool sent_before_close = !right_now && line_seen_right_ && line_settings_put_back();
    line_seen_right_ = right_now;
    size_t allowed = 1 << 16;
    if (sent_before_close)
        allowed = SIZE_MAX;
    else if (options_.line_rate > 0) {
        // A UART cannot catch up after a stall: cap the budget at 20 ms of line.
        in_budget_ = std::min(in_budget_ + options_.line_rate * dt, std::max(16.0, options_.line_rate * 0.02));
        allowed = static_cast<size_t>(in_budget_);
    }
    char buf[4096];
    size_t got_total = 0;
    while (got_total < allowed) {
        const size_t want = std::min(sizeof buf, allowed - got_total);
        const ssize_t got = ::read(master_, buf, want);
        if (got <= 0)
            break; // nothing waiting, or the program has not opened its end
        rx_.append(buf, static_cast<size_t>(got));
        got_total += static_cast<size_t>(got);
    }
    if (options_.line_rate > 0 && !sent_before_close)
        in_budget_ -= static_cast<double>(got_total);
    if (got_total > 0 && !sent_before_close && !(boot.active && boot.line_was_right) && !line_settings_right(true)) {
        // Garbage to this controller: nothing of it is taken.
        bytes_wrong_settings_ += static_cast<int64_t>(got_total);
        rx_.erase(rx_.size() - got_total);
        return;
    }
    bytes_received_ += static_cast<int64_t>(got_total);
}

void SimController::write_line(double dt)
{
    if (master_ < 0 || tx_.empty())
        return;
    if (!line_settings_right(false)) {
        tx_.clear(); // the other end would read garbage
        return;
    }
    size_t allowed = tx_.size();
    if (options_.line_rate > 0) {
        out_budget_ = std::min(out_budget_ + options_.line_rate * dt, std::max(16.0, options_.line_rate * 0.02));
        allowed = std::min(allowed, static_cast<size_t>(out_budget_));
    }
    if (allowed == 0)
        return;
    const ssize_t put = ::write(master_, tx_.data(), allowed);
    if (put > 0) {
        tx_.erase(0, static_cast<size_t>(put));
        bytes_written_ += put;
        if (options_.line_rate > 0)
            out_budget_ -= static_cast<double>(put);
        close_grants(command_ledger_);
        close_grants(record_ledger_);
    }
}

// A message for the program: framed, then damaged as the fault modes say.
void SimController::send(uint8_t code, const std::string& payload)
{
    if (silent_ || master_ < 0 || boot.active)
        return;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (char c : wire::frame(code, payload)) {
        if (drop_rate_ > 0 && chance(rng_) < drop_rate_)
            continue;
        if (garble_rate_ > 0 && chance(rng_) < garble_rate_)
            c = static_cast<char>(rng_() & 0xFF);
        tx_.push_back(c);
    }
}

} // namespace korvida::sim
