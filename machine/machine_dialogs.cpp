// "Koordinate anfahren" and "Werkstück antasten".
#include "machine/machine_dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

#include "model/units.h"
#include "platform/number_text.h"
#include "platform/numeric.h"
#include "program/program.h"
#include "state/options.h"

namespace korvida {

namespace {

QLabel* label(const QString& text, QWidget* parent, int x, int y, int w)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 22);
    return l;
}

QLineEdit* field(const char* name, const QString& text, QWidget* parent, int x, int y)
{
    auto* f = new QLineEdit(text, parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(x, y, 90, 24);
    return f;
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent, int x, int y, int w)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, 28);
    // Auto-default would let Enter press a button in a dialog; here Enter is meant to apply the
    // field.
    b->setAutoDefault(false);
    return b;
}

// Whether typed millimetres (a lone "-" counting 0) lie within the model's
// 32-bit range: the move and the zero point count them in units, and a
// place beyond would wrap round to one the operator never typed. A text
// that is no number passes: the move and the zero point refuse it.
bool in_model_range(const QString& mm)
{
    const std::optional<double> v = parse_number(mm == QLatin1String("-") ? QStringLiteral("0") : mm);
    // The comparison is made in double, before anything is narrowed to 32 bits, so a huge number
    // is refused and cannot wrap here. fabs makes the range symmetric: 2147483647 units pass in
    // either direction, while -2147483648 is refused.
    return !v ||
        std::fabs(round_half_even(*v * kModelUnitsPerMm)) <= static_cast<double>(std::numeric_limits<int32_t>::max());
}

// Typed values beyond the model's range get the beep of a refused key and
// change nothing.
bool all_in_model_range(std::initializer_list<QString> texts)
{
    for (const QString& t : texts)
        if (!in_model_range(t)) {
            // Returning at the first bad text gives one beep, even when both X and Y are out of
            // range.
            QApplication::beep();
            return false;
        }
    return true;
}

// Enter applies a field like leaving it.
void on_leave(QLineEdit* f, const std::function<void()>& leave)
{
    QObject::connect(f, &QLineEdit::editingFinished, f, leave);
}

} // namespace

// Typing runs through edited(), leaving a field puts its text in final form, and "Anfahren" hands
// both texts to move_.go. Closing deletes the window together with move_ and going_.
MoveToCoordinateWindow::MoveToCoordinateWindow(QWidget* owner, Program& program)
    : QWidget(owner, Qt::Tool), move_(program.link, program.planner, program.machine)
{
    setObjectName(QStringLiteral("frmFahrePkt"));
    setWindowTitle(QStringLiteral("Koordinate anfahren"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(250, 130);
    label(QStringLiteral("X"), this, 10, 10, 16);
    x_field = field("x_field", QStringLiteral("0"), this, 30, 9);
    label(QStringLiteral("mm"), this, 126, 10, 30);
    label(QStringLiteral("Y"), this, 10, 42, 16);
    y_field = field("y_field", QStringLiteral("0"), this, 30, 41);
    label(QStringLiteral("mm"), this, 126, 42, 30);
    absolute = new QRadioButton(QStringLiteral("absolut"), this);
    absolute->setObjectName(QStringLiteral("absolute_option"));
    absolute->setGeometry(160, 10, 86, 22);
    // Radio buttons under one parent exclude each other, so checking this one is enough, and the
    // go button needs to read only `absolute`.
    absolute->setChecked(true);
    relative = new QRadioButton(QStringLiteral("relativ"), this);
    relative->setObjectName(QStringLiteral("relative_option"));
    relative->setGeometry(160, 42, 86, 22);
    go_button = button("go_button", QStringLiteral("Anfahren"), this, 10, 86, 110);
    stop_button = button("coordinate_stop_button", QStringLiteral("STOPP"), this, 130, 86, 110);
    stop_button->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(255, 0, 0); color: white; }"));

    // The lambdas copy the two pointers, because `p` ends with each pass of the loop. Each field
    // has its own last text, so X and Y do not mix.
    for (const auto& p : {std::pair {x_field, &last_x_}, std::pair {y_field, &last_y_}}) {
        QLineEdit* f = p.first;
        QString* last = p.second;
        connect(f, &QLineEdit::textEdited, this, [this, f, last] { edited(f, *last); });
        on_leave(f, [f] { f->setText(millimetre_field_left(f->text())); });
    }
    connect(go_button, &QPushButton::clicked, this, [this] {
        // The leave step is repeated here because a click need not have taken the focus from the
        // field; the move gets the final form in any case.
        const QString x = millimetre_field_left(x_field->text()), y = millimetre_field_left(y_field->text());
        // Checked before going_ is touched, so a refused click leaves a move that is still waiting
        // in place.
        if (!all_in_model_range({x, y}))
            return;
        // A click while an earlier one still waits for the standstill takes
        // its place.
        going_.reset();
        // Set before the call, since go() is given only the two texts. The earlier going_ is
        // dropped first as well: assignment alone would run go() while the old one was still held.
        move_.absolute = absolute->isChecked();
        going_ = move_.go(x, y);
    });
    connect(stop_button, &QPushButton::clicked, this, [this] { move_.stop(); });
}

// Corrects a field after each key the user types. It hangs on textEdited, which setText does not
// raise, so the correction does not call it again.
void MoveToCoordinateWindow::edited(QLineEdit* f, QString& last)
{
    const MillimetreEdit e = millimetre_field_changed(f->text(), last);
    if (e.beep)
        QApplication::beep();
    if (e.text != f->text()) {
        // setText moves the caret to the end, so its place is taken beforehand and limited to the
        // new length: caret 5 in a text cut to 4 characters becomes 4.
        const int caret = f->cursorPosition();
        f->setText(e.text);
        f->setCursorPosition(std::min(caret, static_cast<int>(e.text.size())));
    }
    if (e.select_all)
        f->setSelection(0, 1);
}

// Fills the fields from the program. setText raises no textEdited, so the last texts are set along
// with them; without that the next key would be judged against the former ones.
void MoveToCoordinateWindow::set_fields(const QString& x, const QString& y)
{
    x_field->setText(x);
    y_field->setText(y);
    last_x_ = x;
    last_y_ = y;
}

// Offers two ways to a zero point, by typed offsets or by the tool's diameter and the side it came
// from. Both end in probing_, and `redraw` is called only when that reports success.
ProbingWindow::ProbingWindow(QWidget* owner, Program& program)
    : QWidget(owner, Qt::Tool), program_(program), probing_(program.link, program.machine, program.params.param_texts)
{
    setObjectName(QStringLiteral("frmAntasten"));
    setWindowTitle(QStringLiteral("Werkstück antasten"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(560, 250);
    // Handed over here, before a button can set a zero point.
    probing_.follow_up = program.param_follow_up;
    auto* tabs = new QTabWidget(this);
    tabs->setGeometry(6, 6, 548, 238);
    // Made without a parent; addTab gives both pages to the tab widget, which then owns them.
    auto* by_offset = new QWidget;
    auto* by_diameter = new QWidget;
    tabs->addTab(by_offset, QStringLiteral("über Versatz"));
    tabs->addTab(by_diameter, QStringLiteral("über Durchmesser"));

    label(QStringLiteral("X"), by_offset, 12, 14, 16);
    offset_x = field("offset_x", program.options.versatz_x, by_offset, 32, 13);
    label(QStringLiteral("mm"), by_offset, 128, 14, 30);
    label(QStringLiteral("Y"), by_offset, 12, 46, 16);
    offset_y = field("offset_y", program.options.versatz_y, by_offset, 32, 45);
    label(QStringLiteral("mm"), by_offset, 128, 46, 30);
    set_zero_button = button("probe_zero_button", QStringLiteral("Nullpunkt setzen"), by_offset, 12, 88, 150);
    save_button = button("probe_save_button", QStringLiteral("speichern"), by_offset, 172, 88, 110);

    label(QStringLiteral("Durchmesser"), by_diameter, 12, 12, 90);
    diameter = field("diameter", QStringLiteral("1"), by_diameter, 104, 11);
    label(QStringLiteral("mm"), by_diameter, 200, 12, 30);
    label(QStringLiteral("X-Achse"), by_diameter, 12, 48, 70);
    label(QStringLiteral("Y-Achse"), by_diameter, 12, 84, 70);
    const char* names[4] = {"from_left", "from_right", "from_top", "from_bottom"};
    const char16_t* captions[4] = {u"von links", u"von rechts", u"von oben", u"von unten"};
    for (int i = 0; i < 4; ++i)
        edge_buttons[static_cast<size_t>(i)] =
            button(names[i], QString::fromUtf16(captions[i]), by_diameter, 84 + (i % 2) * 110, 46 + (i / 2) * 36, 100);
    auto* steps = new QLabel(QStringLiteral("1.   Durchmesser eingeben\n2.   Werkstück langsam antasten (1/10 tel "
                                            "Schritte)\n3.   Je nach dem, ob von rechts, links oben oder unten "
                                            "kommend angetastet wurde, entsprechenden Button anklicken; der "
                                            "Nullpunkt der jeweiligen Achse wird gesetzt."),
                             by_diameter);
    steps->setWordWrap(true);
    steps->setGeometry(12, 124, 520, 80);

    for (const auto& p : {std::pair {offset_x, &last_x_}, std::pair {offset_y, &last_y_}}) {
        QLineEdit* f = p.first;
        QString* last = p.second;
        connect(f, &QLineEdit::textEdited, this, [this, f, last] { offset_edited(f, *last); });
        // The offsets are put in form by text_dblformat3, the diameter and the fields of the
        // coordinate window by millimetre_field_left.
        on_leave(f, [f] { f->setText(text_dblformat3(f->text())); });
    }
    // The caret is not restored here: after a corrected text it stands at the end.
    connect(diameter, &QLineEdit::textEdited, this, [this] {
        const MillimetreEdit e = millimetre_field_changed(diameter->text(), last_diameter_, false);
        if (e.beep)
            QApplication::beep();
        if (e.text != diameter->text())
            diameter->setText(e.text);
        if (e.select_all)
            diameter->setSelection(0, 1);
    });
    on_leave(diameter, [this] { diameter->setText(millimetre_field_left(diameter->text())); });

    connect(set_zero_button, &QPushButton::clicked, this, [this] {
        // The order of the tests matters: out of range, no zero point is set; if setting fails,
        // nothing is redrawn; and an empty `redraw` is not called.
        if (all_in_model_range({offset_x->text(), offset_y->text()}) &&
            probing_.set_zero_by_offset(offset_x->text(), offset_y->text()) && redraw)
            redraw();
    });
    connect(save_button, &QPushButton::clicked, this, [this] {
        // The options take the texts before save_options runs, so the callback finds the new
        // values. They also fill the fields when the window is next opened, and stay changed in
        // memory when no callback is set.
        program_.options.versatz_x = offset_x->text();
        program_.options.versatz_y = offset_y->text();
        if (save_options)
            save_options();
    });
    // Must keep the order of `names` and `captions`, since button i sets the zero point for
    // edges[i].
    const Probing::Edge edges[4] = {Probing::Edge::FromLeft, Probing::Edge::FromRight, Probing::Edge::FromTop,
                                    Probing::Edge::FromBottom};
    for (size_t i = 0; i < 4; ++i)
        connect(edge_buttons[i], &QPushButton::clicked, this, [this, e = edges[i]] {
            if (all_in_model_range({diameter->text()}) && probing_.set_zero_at_edge(e, diameter->text()) && redraw)
                redraw();
        });
}

// Unlike edited(), this hands the caret to the check and takes the new place from its answer, with
// no beep and no selection.
void ProbingWindow::offset_edited(QLineEdit* f, QString& last)
{
    const FieldEdit e = probe_offset_changed(f->text(), f->cursorPosition(), last);
    if (e.text != f->text()) {
        f->setText(e.text);
        // Comes after setText, which would otherwise leave the caret at the end. An unchanged text
        // keeps its caret.
        f->setCursorPosition(e.caret);
    }
}

} // namespace korvida
