// The simulated controller's line: the pseudo-terminal pair, the emulated
// line rate in both directions and the faults injected on the way to the
// program (silence, garbled and dropped bytes, a pulled plug).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "sim_controller.h"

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
    // Raw mode before anyone writes: no echo, no line editing, no CR/LF rewriting.
    slave_keep_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave_keep_ < 0)
        return fail("open slave");
    termios t {};
    if (tcgetattr(slave_keep_, &t) != 0)
        return fail("tcgetattr");
    cfmakeraw(&t);
    cfsetispeed(&t, B115200);
    cfsetospeed(&t, B115200);
    if (tcsetattr(slave_keep_, TCSANOW, &t) != 0)
        return fail("tcsetattr");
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

// Reads what the line carries in dt seconds (all of it when the rate is not limited).
void SimController::read_line(double dt)
{
    if (master_ < 0)
        return;
    size_t allowed = 1 << 16;
    if (options_.line_rate > 0) {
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
    bytes_received_ += static_cast<int64_t>(got_total);
    if (options_.line_rate > 0)
        in_budget_ -= static_cast<double>(got_total);
}

void SimController::write_line(double dt)
{
    if (master_ < 0 || tx_.empty())
        return;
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
        if (options_.line_rate > 0)
            out_budget_ -= static_cast<double>(put);
    }
}

// A message for the program: framed, then damaged as the fault modes say.
void SimController::send(uint8_t code, const std::string& payload)
{
    if (silent_ || master_ < 0)
        return;
    std::string frame;
    frame.push_back(static_cast<char>((payload.size() + 2) * 16 + 15));
    frame.push_back(static_cast<char>(code));
    frame += payload;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (char c : frame) {
        if (drop_rate_ > 0 && chance(rng_) < drop_rate_)
            continue;
        if (garble_rate_ > 0 && chance(rng_) < garble_rate_)
            c = static_cast<char>(rng_() & 0xFF);
        tx_.push_back(c);
    }
}

} // namespace korvida::sim
