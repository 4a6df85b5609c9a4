// A numeric field of the input bars: a line edit that tests every change of
// its text (typed, pasted or written by the program) by its change test,
// filters the typed characters where its row asks for it, applies on Enter
// and, for some fields, on leaving. The rules themselves are the plain
// functions of editor/field_rules.h; this class only applies their results.
#pragma once

#include <QLineEdit>
#include <functional>

#include "editor/bar_field_table.h"

namespace korvida {

class NumberField : public QLineEdit {
    Q_OBJECT
public:
    // A field as its row describes it, with the row's start text.
    NumberField(const BarFieldRow& row, QWidget* parent);

    const BarFieldRow& row() const { return row_; }
    // The last text that passed the change test; empty before the first.
    const QString& last_valid_text() const { return last_valid_text_; }
    // The field's value as the bars read it: a lone "-" counts as 0.
    double value() const;

    // What a refused text sounds; the system beep unless set. Tests count.
    void set_beep(std::function<void()> beep) { beep_ = std::move(beep); }

    // Applies the field as Enter does: a lone "-" becomes "0" first. Does
    // nothing for a field without an Enter action.
    void apply();

signals:
    // The field's Enter action: the bar applies its values.
    void entered();
    // Leaving a field whose bar has a leave action of its own.
    void left();
    // The text after a change and its test: what a bar's model takes over.
    void text_settled(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void run_change_test(const QString& text);

    const BarFieldRow& row_;
    QString last_valid_text_;
    bool check_running_ = false;
    bool applying_ = false;
    std::function<void()> beep_;
};

} // namespace korvida
