// Binding of the parameter dialog's widgets to its model.
#include "params/windows/param_binding.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace korvida {

// Ties widgets to the controls of a ParamDialogModel in both directions. Each bind call stores a
// function that shows one control in its widget, and user events change the model and then run all
// of these functions, since one edit may alter other controls. Widgets and controls are kept by
// address, so both must stay in place as long as the binder can refresh or receive events.
ModelBinder::ModelBinder(ParamDialogModel& model, QObject* parent) : QObject(parent), model_(model) { }

QLineEdit* ModelBinder::bind(QLineEdit* w, TextControl& c)
{
    if (c.max_length > 0)
        w->setMaxLength(c.max_length);
    // A control without a rule counts as plain text and keeps the default alignment.
    const bool numeric = c.rule && c.rule->kind != FieldKind::Plain && c.rule->kind != FieldKind::MacroParam;
    if (numeric)
        w->setAlignment(Qt::AlignRight);
    // textEdited reports typing but not setText, so the refresher below cannot trigger another
    // edit.
    connect(w, &QLineEdit::textEdited, this, [this, w, &c](const QString& text) {
        model_.edit(c, text, w->cursorPosition());
        refresh();
    });
    w->installEventFilter(this);
    fields_.emplace_back(w, &c);
    refreshers_.push_back([w, &c] {
        // Setting an equal text would still move the caret and drop the undo history.
        if (w->text() != c.text)
            w->setText(c.text);
        // A caret of 2 with a selection of 3 marks the characters at positions 2, 3 and 4.
        if (c.selection > 0)
            w->setSelection(c.caret, c.selection);
        else if (w->hasFocus() || w->cursorPosition() != c.caret)
            w->setCursorPosition(c.caret);
        w->setEnabled(c.enabled);
        w->setVisible(c.visible);
    });
    return w;
}

QAbstractButton* ModelBinder::bind(QAbstractButton* w, CheckControl& c)
{
    w->setCheckable(true);
    // Qt has already toggled the button when clicked arrives; the refresh then sets it to the
    // value the model decided on.
    connect(w, &QAbstractButton::clicked, this, [this, &c] {
        model_.click(c);
        refresh();
    });
    refreshers_.push_back([w, &c] {
        w->setChecked(c.value != 0);
        if (!c.caption.isEmpty())
            w->setText(c.caption);
        w->setEnabled(c.enabled);
        w->setVisible(c.visible);
    });
    return w;
}

QComboBox* ModelBinder::bind(QComboBox* w, ListControl& c)
{
    w->setEditable(c.editable);
    connect(w, &QComboBox::activated, this, [this, &c](int index) {
        model_.choose(c, index);
        refresh();
    });
    if (c.editable)
        connect(w, &QComboBox::editTextChanged, this, [this, &c](const QString& text) {
            // Unlike activated, this signal also fires when the refresher rewrites the box, which
            // must not flow back into the control.
            if (refreshing_)
                return;
            c.edit_text = text;
            // Text that matches no entry gives the index -1, and edit_text alone then holds the
            // content.
            c.index = static_cast<int>(c.entries.indexOf(text));
        });
    refreshers_.push_back([w, &c] {
        QStringList shown;
        for (int i = 0; i < w->count(); ++i)
            shown << w->itemText(i);
        if (shown != c.entries) {
            w->clear();
            w->addItems(c.entries);
        }
        // Setting the index also replaces the text in an editable box, so the typed text has to be
        // restored after it.
        w->setCurrentIndex(c.index);
        if (c.editable && w->currentText() != c.edit_text)
            w->setEditText(c.edit_text);
        w->setEnabled(c.enabled);
        w->setVisible(c.visible);
    });
    return w;
}

QLabel* ModelBinder::bind(QLabel* w, LabelControl& c)
{
    refreshers_.push_back([w, &c] {
        if (w->text() != c.caption)
            w->setText(c.caption);
        w->setEnabled(c.enabled);
        w->setVisible(c.visible);
    });
    return w;
}

// Covers only the display; the caller connects the click itself.
void ModelBinder::bind_button(QAbstractButton* w, LabelControl& c)
{
    refreshers_.push_back([w, &c] {
        w->setText(c.caption);
        w->setEnabled(c.enabled);
        w->setVisible(c.visible);
    });
}

void ModelBinder::bind_state(QWidget* w, LabelControl& c)
{
    refreshers_.push_back([w, &c] {
        w->setEnabled(c.enabled);
        w->setVisible(c.visible);
    });
}

void ModelBinder::refresh()
{
    if (refreshing_)
        return;
    // Showing a control can emit signals that lead back here, and the flag ends such a nested call
    // at once.
    refreshing_ = true;
    for (auto& r : refreshers_) {
        r();
    }
    refreshing_ = false;
    // The counters are compared once per refresh, so several beeps counted since the last one
    // sound as one.
    if (model_.beep_count != beeps_seen_) {
        beeps_seen_ = model_.beep_count;
        QApplication::beep();
    }
}

bool ModelBinder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusOut && event->type() != QEvent::KeyPress)
        return false;
    for (auto& [w, c] : fields_) {
        if (w != watched)
            continue;
        if (event->type() == QEvent::FocusOut) {
            model_.leave(*c);
            refresh();
        } else {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                model_.press_enter(*c);
                refresh();
                // Enter is consumed here, so neither the field nor the dialog around it reacts to
                // the key.
                return true;
            }
        }
        break;
    }
    return false;
}

} // namespace korvida
