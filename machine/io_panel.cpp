// The I/O frame of the milling window and the set-output dialog.
#include "machine/io_panel.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

#include "program/program.h"

namespace korvida {

namespace {

// Turns twips into whole pixels at 15 twips a pixel and drops the fraction: 245 gives 16, 530
// gives 35. Adding up first and converting once can therefore give more than converting each part:
// 245 * 3 comes to 49, three times px(245) only to 48.
int px(int twips)
{
    return twips / 15;
}

QLabel* cell(QWidget* parent, int x, int y, int w)
{
    auto* l = new QLabel(parent);
    l->setGeometry(x, y, w, 16);
    return l;
}

// Makes the heading and all eight rows once and hands the labels back through the caller's arrays;
// layout_io_panel later only fills, shows or hides them. `name` is also the stem of the state
// labels' object names, so "outputs" gives "outputs_state_0" to "outputs_state_7".
QGroupBox* titled_frame(QWidget* parent, const QString& title, const char* name, std::array<QLabel*, 8>& port_pin,
                        std::array<QLabel*, 8>& names, std::array<QLabel*, 8>& states, const QString& state_title)
{
    auto* f = new QGroupBox(title, parent);
    f->setObjectName(QString::fromLatin1(name));
    cell(f, 6, 18, 50)->setText(QStringLiteral("Port/Pin"));
    cell(f, 56, 18, 100)->setText(QStringLiteral("Bezeichnung"));
    cell(f, 156, 18, 94)->setText(state_title);
    for (size_t i = 0; i < 8; ++i) {
        // The heading stands at 18, so row 0 lies at 18 + 16 = 34 and row 7 at 18 + 128 = 146.
        const int y = 18 + px(245) * static_cast<int>(i + 1);
        port_pin[i] = cell(f, 6, y, 50);
        names[i] = cell(f, 56, y, 100);
        states[i] = cell(f, 156, y, 94);
        states[i]->setAlignment(Qt::AlignCenter);
        states[i]->setObjectName(QStringLiteral("%1_state_%2").arg(QLatin1String(name)).arg(i));
    }
    return f;
}

} // namespace

OutputSwitchDialog::OutputSwitchDialog(QWidget* owner, IoPanelState& state) : QDialog(owner, Qt::Tool), state_(state)
{
    setObjectName(QStringLiteral("frmSetIO"));
    resize(220, 70);
    value = new QLineEdit(this);
    value->setObjectName(QStringLiteral("set_output_value"));
    value->setGeometry(10, 20, 80, 24);
    unit = new QLabel(this);
    unit->setGeometry(94, 22, 40, 20);
    action = new QPushButton(this);
    action->setObjectName(QStringLiteral("set_output_button"));
    action->setGeometry(140, 18, 70, 28);
    // textEdited comes from the user's typing and not from setText, so writing the corrected text
    // back does not run this handler again. last_good_ moves on only with an accepted text; a
    // refused one leaves it as the base for the next key.
    connect(value, &QLineEdit::textEdited, this, [this](const QString& typed) {
        const ValueFieldEdit e = set_output_value_changed(typed, last_good_);
        if (e.refused)
            QApplication::beep();
        else
            last_good_ = e.text;
        if (e.text != typed) {
            const QSignalBlocker block(value);
            value->setText(e.text);
        }
        if (e.select_all)
            value->selectAll();
    });
    // SetIO gets the field's text even when the field is hidden, which is then the text show_for
    // put there. No output number is passed.
    connect(action, &QPushButton::clicked, this, [this] {
        state_.SetIO(value->text());
        hide();
    });
}

void OutputSwitchDialog::show_for(const SetOutputDialog& d)
{
    setWindowTitle(d.caption);
    value->setVisible(d.value_field);
    unit->setVisible(d.value_field);
    value->setText(d.value);
    // setText raises no textEdited, so the last good text is set by hand; otherwise the first key
    // would be judged against the text of an earlier showing.
    last_good_ = d.value;
    unit->setText(d.unit);
    action->setText(d.button);
    show();
    raise();
    activateWindow();
}

// The dialog losing the activation closes it.
void OutputSwitchDialog::changeEvent(QEvent* event)
{
    // ActivationChange comes on gaining the activation as well as on losing it, hence the test of
    // isActiveWindow.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        hide();
    QDialog::changeEvent(event);
}

// Builds all labels first, then the dialog, and lays out last, because layout_io_panel writes into
// the labels. The dialog keeps a reference to *state_, so clicks on an output and the dialog's
// button work on the same state object.
IoPanel::IoPanel(QWidget* window, Program& program, int left, int top)
    : QObject(window), window_(window), state_(std::make_unique<IoPanelState>(program.link, program.machine))
{
    frame = new QGroupBox(QStringLiteral("Ein- und Ausgänge"), window);
    frame->setObjectName(QStringLiteral("io_panel"));
    frame->setGeometry(left, top, 268, 8 + px(530) * 2 + px(245) * 8 + 8);
    inputs = titled_frame(frame, QStringLiteral("Eingänge"), "inputs", input_port_pin, input_name, input_state,
                          QStringLiteral("Status"));
    outputs = titled_frame(frame, QStringLiteral("Ausgänge"), "outputs", output_port_pin, output_name, output_state,
                           QStringLiteral("Status / Wert"));
    // A QLabel has no clicked signal, so eventFilter catches the mouse on the output states. The
    // input states get no filter.
    for (QLabel* l : output_state)
        l->installEventFilter(this);
    dialog = new OutputSwitchDialog(window, *state_);
    layout_io_panel();
}

IoPanel::~IoPanel() = default;

void IoPanel::layout_io_panel()
{
    IoPanelState& s = *state_;
    // The lines are read only after layout() has run, and rows without a line are hidden.
    s.layout();
    const std::vector<IoPanelLine> in = s.input_lines(), out = s.output_lines();
    const auto count = [](const std::vector<IoPanelLine>& v) { return static_cast<int>(v.size()); };
    for (size_t i = 0; i < 8; ++i) {
        const bool shown_in = i < in.size(), shown_out = i < out.size();
        for (QLabel* l : {input_port_pin[i], input_name[i], input_state[i]})
            l->setVisible(shown_in);
        for (QLabel* l : {output_port_pin[i], output_name[i], output_state[i]})
            l->setVisible(shown_out);
        if (shown_in) {
            input_port_pin[i]->setText(in[i].port_pin);
            input_name[i]->setText(in[i].name);
        }
        if (shown_out) {
            output_port_pin[i]->setText(out[i].port_pin);
            output_name[i]->setText(out[i].name);
        }
    }
    const int top = 18;
    // The sum is converted once: three inputs give (735 + 530) / 15 = 84 pixels. The outputs then
    // start at 18 + 84 - 1 = 101, one pixel up so that the two borders overlap.
    const int in_height = px(245 * count(in) + 530), out_height = px(245 * count(out) + 530);
    inputs->setGeometry(6, top, 256, in_height);
    outputs->setGeometry(6, top + in_height - 1, 256, out_height);
    inputs->setVisible(!in.empty());
    outputs->setVisible(!out.empty());
    frame->setVisible(!in.empty() || !out.empty());
    // The rows above got only port and name; their state texts and colours come from here.
    refresh_io_panel();
}

void IoPanel::refresh_io_panel()
{
    IoPanelState& s = *state_;
    s.refresh();
    const auto show = [](const std::vector<IoPanelLine>& lines, const std::array<QLabel*, 8>& labels) {
        for (size_t i = 0; i < lines.size() && i < 8; ++i) {
            const IoPanelLine& l = lines[i];
            labels[i]->setText(l.state);
            // Each style sheet replaces the label's former one as a whole, so a value also loses
            // the green or grey background of an earlier look.
            if (l.look == IoPanelLine::Look::Value)
                labels[i]->setStyleSheet(QStringLiteral("color: black;"));
            else
                labels[i]->setStyleSheet(l.look == IoPanelLine::Look::On
                                             ? QStringLiteral("background-color: rgb(0, 175, 0); color: white;")
                                             : QStringLiteral("background-color: rgb(150, 150, 150); color: white;"));
        }
    };
    show(s.input_lines(), input_state);
    show(s.output_lines(), output_state);
}

// The index of the label is the index of the output row, so the fourth label asks for
// output_click(3). The release of any mouse button counts.
bool IoPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        for (size_t n = 0; n < 8; ++n)
            if (watched == output_state[n]) {
                // Without a SetOutputDialog from output_click no dialog opens, but the release is
                // still used up.
                if (const std::optional<SetOutputDialog> d = state_->output_click(static_cast<int>(n)))
                    dialog->show_for(*d);
                return true;
            }
    return QObject::eventFilter(watched, event);
}

} // namespace korvida
