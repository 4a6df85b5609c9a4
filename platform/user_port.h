// The computing core reaches the user only through this small interface: a
// message box with two captions, a choice from a list, progress and a redraw
// request. The windows implement it; tests script it.
#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <deque>
#include <vector>

namespace korvida {

class UserPort {
public:
    virtual ~UserPort() = default;

    // Modal message: returns 1 for the first button, 2 for the second or for
    // closing. The second button is hidden when its caption is empty.
    virtual int message_box(const QString& text, const QString& title, const QString& caption1,
                            const QString& caption2) = 0;

    // Modal question with three buttons: 1, 2 or 3; closing the box gives 3,
    // so the last button must be the one that changes nothing ("Abbrechen").
    // A port without three buttons asks with the first two.
    virtual int message_box3(const QString& text, const QString& title, const QString& caption1,
                             const QString& caption2, const QString& caption3)
    {
        (void)caption3;
        return message_box(text, title, caption1, caption2);
    }

    // Pick one of several entries; returns its index, or -1 when cancelled.
    virtual int choice(const QString& title, const QString& prompt, const QStringList& options) = 0;

    // Progress of a long operation; value from 0 to maximum, maximum 0 hides it.
    virtual void progress(int value, int maximum) = 0;

    // Progress of work the user may end (Esc or "Abbrechen" in a box that
    // holds the window meanwhile): as progress, and false once the user has
    // asked to stop. Called often: a port shows only a changed value and
    // lets events through at intervals. maximum 0 ends the work.
    virtual bool cancellable_progress(int value, int maximum)
    {
        progress(value, maximum);
        return true;
    }

    // The drawing changed and the canvas should be drawn again.
    virtual void request_redraw() = 0;
};

// A reader's way through a text of `total` bytes as progress in thousandths:
// reported when the thousandth changes, cleared when the reader is done.
class TextProgress {
public:
    TextProgress(UserPort& port, size_t total) : port_(port), total_(total) { port_.progress(0, kSteps); }
    ~TextProgress() { port_.progress(0, 0); }
    TextProgress(const TextProgress&) = delete;
    TextProgress& operator=(const TextProgress&) = delete;

    void at(size_t pos)
    {
        const int step = total_ == 0 ? kSteps : static_cast<int>(std::min(pos, total_) * kSteps / total_);
        if (step != shown_) {
            shown_ = step;
            port_.progress(step, kSteps);
        }
    }

    static constexpr int kSteps = 1000;

private:
    UserPort& port_;
    size_t total_;
    int shown_ = 0;
};

// A port that answers from a script and records what the program asked.
// Used by tests and by the command-line tool.
class ScriptedUserPort : public UserPort {
public:
    struct Message {
        QString text, title, caption1, caption2, caption3;
    };

    std::deque<int> message_answers; // next answers of message_box; 1 when empty
    std::deque<int> choice_answers;  // next answers of choice; 0 when empty
    std::vector<Message> messages;
    std::vector<QString> choices_asked;
    int redraw_requests = 0;
    int last_progress = 0, last_progress_maximum = 0;

    int message_box(const QString& text, const QString& title, const QString& caption1,
                    const QString& caption2) override
    {
        messages.push_back({text, title, caption1, caption2, {}});
        return next_answer();
    }
    int message_box3(const QString& text, const QString& title, const QString& caption1, const QString& caption2,
                     const QString& caption3) override
    {
        messages.push_back({text, title, caption1, caption2, caption3});
        return next_answer();
    }
    int next_answer()
    {
        if (message_answers.empty())
            return 1;
        const int a = message_answers.front();
        message_answers.pop_front();
        return a;
    }
    int choice(const QString& title, const QString& prompt, const QStringList&) override
    {
        choices_asked.push_back(title + QStringLiteral(": ") + prompt);
        if (choice_answers.empty())
            return 0;
        const int a = choice_answers.front();
        choice_answers.pop_front();
        return a;
    }
    void progress(int value, int maximum) override
    {
        last_progress = value;
        last_progress_maximum = maximum;
    }
    void request_redraw() override { ++redraw_requests; }

    // cancellable_progress answers "stop" from its cancel_at-th running call
    // on (counted from 1; 0: never).
    int cancel_at = 0;
    int cancellable_calls = 0;
    bool cancellable_progress(int value, int maximum) override
    {
        progress(value, maximum);
        if (maximum <= 0)
            return true;
        ++cancellable_calls;
        return cancel_at == 0 || cancellable_calls < cancel_at;
    }
};

} // namespace korvida
