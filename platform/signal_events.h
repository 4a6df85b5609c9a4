// The end signals of a process (SIGINT, SIGTERM, SIGHUP) as events of the
// event loop: the handler does nothing but write the signal's number into a
// socket pair, and a notifier hands it to the program between two events,
// where the program may stop a machine before it ends. A second signal while
// that stop runs ends the process at once, but never before the stop has been
// handed to the line.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace korvida {

class SignalEvents : public QObject {
public:
    // Installs the handlers; `on_signal` runs in the event loop with the
    // first signal's number. One at a time in a process; the destructor puts
    // the handlers back that were there before.
    explicit SignalEvents(std::function<void(int signal)> on_signal, QObject* parent = nullptr);
    ~SignalEvents() override;
    SignalEvents(const SignalEvents&) = delete;
    SignalEvents& operator=(const SignalEvents&) = delete;

    // The stop the first signal asked for is on the line (or nothing was to
    // be stopped after all): a further signal ends the process at once, and
    // one that came meanwhile ends it now.
    static void stop_written();
    // Ends the process as the signal ends it without these handlers (no
    // question, nothing saved): the handler is put back and the signal sent
    // again.
    [[noreturn]] static void end_as_before(int signal);
    // "SIGINT", "SIGTERM", "SIGHUP".
    static const char* name(int signal);
    // A program ended by a signal exits with 128 + its number, as a shell
    // reports a program that the signal ended.
    static int exit_code(int signal) { return 128 + signal; }

private:
    void take_signals();

    std::function<void(int)> on_signal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace korvida
