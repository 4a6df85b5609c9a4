// End signals turned into events of the event loop (see signal_events.h).
#include "platform/signal_events.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace korvida {

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t kSignalCount = std::size(kEndSignals);

// What the handler reads and writes: lock-free atomics, which a handler may
// touch, and plain data made before the handlers go in.
static_assert(std::atomic<int>::is_always_lock_free);
// 0: no signal yet; 1: the first went to the event loop; 2: the stop it
// asked for is on the line.
std::atomic<int> g_phase {0};
// A signal that came in phase 1: the process ends once the stop is written.
std::atomic<int> g_waiting_signal {0};
std::atomic<int> g_write_fd {-1};
// The line a signal that ends the process at once leaves on standard error.
char g_exit_lines[kSignalCount][96];
size_t g_exit_line_lengths[kSignalCount];
struct sigaction g_before[kSignalCount];
bool g_installed[kSignalCount];
int g_fds[2] = {-1, -1}; // the event loop reads [0], the handler writes [1]

size_t index_of(int signal)
{
    for (size_t i = 0; i < kSignalCount; ++i)
        if (kEndSignals[i] == signal)
            return i;
    return 0;
}

// Only async-signal-safe calls from here on: it runs in the handler.
[[noreturn]] void exit_at_once(int signal)
{
    const size_t i = index_of(signal);
    const char* p = g_exit_lines[i];
    size_t left = g_exit_line_lengths[i];
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        p += n;
        left -= static_cast<size_t>(n);
    }
    ::_exit(SignalEvents::exit_code(signal));
}

extern "C" void on_end_signal(int signal)
{
    const int saved_errno = errno;
    int phase = 0;
    if (g_phase.compare_exchange_strong(phase, 1)) {
        const char number = static_cast<char>(signal);
        // Non-blocking: a full socket (it never is, one byte goes in) must not
        // hang the process inside its handler.
        [[maybe_unused]] const ssize_t written = ::write(g_write_fd.load(), &number, 1);
    } else if (phase == 1) {
        g_waiting_signal.store(signal);
        // The stop may have been written between the two looks: then the
        // program has already looked for a waiting signal and found none.
        if (g_phase.load() == 2)
            exit_at_once(signal);
    } else {
        exit_at_once(signal);
    }
    errno = saved_errno;
}

} // namespace

SignalEvents::SignalEvents(std::function<void(int signal)> on_signal, QObject* parent)
    : QObject(parent), on_signal_(std::move(on_signal))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_fds) != 0) {
        std::perror("socketpair");
        return;
    }
    g_phase.store(0);
    g_waiting_signal.store(0);
    g_write_fd.store(g_fds[1]);
    for (size_t i = 0; i < kSignalCount; ++i) {
        const int length =
            std::snprintf(g_exit_lines[i], sizeof g_exit_lines[i],
                          "Abgebrochen durch Signal %s: Stopp gesendet, sofort beendet\n", name(kEndSignals[i]));
        g_exit_line_lengths[i] = length > 0 ? static_cast<size_t>(length) : 0;
    }
    notifier_ = std::make_unique<QSocketNotifier>(g_fds[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { take_signals(); });
    for (size_t i = 0; i < kSignalCount; ++i) {
        g_installed[i] = false;
        if (::sigaction(kEndSignals[i], nullptr, &g_before[i]) != 0)
            continue;
        // A signal the process was started to ignore (nohup) stays ignored.
        if (g_before[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction action { };
        action.sa_handler = on_end_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        g_installed[i] = ::sigaction(kEndSignals[i], &action, nullptr) == 0;
    }
}

SignalEvents::~SignalEvents()
{
    for (size_t i = 0; i < kSignalCount; ++i)
        if (g_installed[i])
            ::sigaction(kEndSignals[i], &g_before[i], nullptr);
    notifier_.reset();
    g_write_fd.store(-1);
    for (int& fd : g_fds)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

void SignalEvents::take_signals()
{
    char numbers[16];
    const ssize_t n = ::read(g_fds[0], numbers, sizeof numbers);
    // Only the first signal is written here; later ones the handler keeps.
    if (n > 0 && on_signal_)
        on_signal_(static_cast<unsigned char>(numbers[0]));
}

void SignalEvents::stop_written()
{
    g_phase.store(2);
    if (const int signal = g_waiting_signal.load())
        exit_at_once(signal);
}

void SignalEvents::end_as_before(int signal)
{
    const size_t i = index_of(signal);
    if (g_installed[i])
        ::sigaction(signal, &g_before[i], nullptr);
    std::fflush(nullptr);
    std::raise(signal);
    // A handler of its own that returned: the process ends all the same.
    std::_Exit(exit_code(signal));
}

const char* SignalEvents::name(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "?";
    }
}

} // namespace korvida
