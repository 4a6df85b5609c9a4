// The bars' numeric field.
#include "bars/number_field.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace korvida {

namespace {

bool is_enter(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// The characters the key filter lets through besides Enter.
bool passes_filter(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('-') ||
        c == QChar(8);
}

} // namespace

NumberField::NumberField(const BarFieldRow& row, QWidget* parent) : QLineEdit(parent), row_(row)
{
    setObjectName(QString::fromLatin1(row.old_id));
    setEnabled(row.starts_enabled);
    connect(this, &QLineEdit::textChanged, this, &NumberField::run_change_test);
    setText(QString::fromUtf8(row.start_text));
}

double NumberField::value() const
{
    return field_value(text());
}

void NumberField::apply()
{
    // A refusal's message box takes the focus while the field applies: that
    // leaving must not apply (and refuse) the same value a second time.
    if (row_.enter == FieldEnter::None || applying_)
        return;
    if (text() == QLatin1String("-"))
        setText(QStringLiteral("0"));
    applying_ = true;
    emit entered();
    applying_ = false;
}

void NumberField::run_change_test(const QString& text)
{
    // The test's own writes change the text again; only the first runs.
    if (check_running_)
        return;
    check_running_ = true;
    const int caret = cursorPosition();
    const ChangeTestResult r = change_test(row_.check, text, last_valid_text_);
    last_valid_text_ = r.last_valid_text;
    if (r.beep) {
        if (beep_)
            beep_();
        else
            QApplication::beep();
    }
    if (r.text != text) {
        // The caret stays where the typing left it, moved back by what the
        // test took away before it.
        const auto removed = text.size() - r.text.size();
        setText(r.text);
        setCursorPosition(
            std::clamp(static_cast<int>(caret - std::max<qsizetype>(removed, 0)), 0, static_cast<int>(r.text.size())));
    }
    if (r.select_all)
        setSelection(0, 1);
    check_running_ = false;
    emit text_settled(this->text());
}

void NumberField::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    if (is_enter(event)) {
        if (row_.enter == FieldEnter::Press)
            apply();
        event->accept();
        return;
    }
    // Keys without a character (arrows, Home, Delete) are no typing, nor is
    // select-all, which the field takes as every other field does.
    const bool character =
        !typed.isEmpty() && event->key() != Qt::Key_Delete && !event->matches(QKeySequence::SelectAll);
    // The point, the number pad's decimal key on many layouts, types the
    // decimal comma.
    if (typed == QLatin1String(".")) {
        QKeyEvent comma(event->type(), Qt::Key_Comma, event->modifiers(), QStringLiteral(","), event->isAutoRepeat(),
                        static_cast<ushort>(event->count()));
        QLineEdit::keyPressEvent(&comma);
        event->setAccepted(comma.isAccepted());
        return;
    }
    if (row_.key_filter && character && !passes_filter(typed.front())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumberField::keyReleaseEvent(QKeyEvent* event)
{
    if (is_enter(event) && row_.enter == FieldEnter::Release && !event->isAutoRepeat()) {
        apply();
        event->accept();
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

void NumberField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Only a move to another control leaves the field; a window that loses
    // the focus or a popup keeps it where it is.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Nor does a message box that opens over it (a window manager would
    // report the window's deactivation; a bare X server may not).
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != window())
        return;
    if (text() == QLatin1String("-"))
        setText(QStringLiteral("0"));
    if (row_.leave == FieldLeave::Enter)
        apply();
    else if (row_.leave == FieldLeave::Handler)
        emit left();
}

} // namespace korvida
