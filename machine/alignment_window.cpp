// The five steps of "Werkstückjustage".
#include "machine/alignment_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "platform/widgets/msgbox2.h"
#include "program/program.h"

namespace korvida {

namespace {

// Leads the operator through five steps that take three points on the workpiece and then correct
// the drawing by the fit made from them. The constructor builds one frame for each step and wires
// the buttons; go() switches the frame, and may_take() stands before each taking of a point.
// take_r1() sets the first point in the shared machine state, measure() stores the other two and
// computes the fit after the third, and correct() applies it to the drawing. The points must be
// taken in order, because each check compares the machine's position with the points taken before.
const QString kTitle = QStringLiteral("Werkstückjustage");

QString drive_text(int r)
{
    return QStringLiteral("Fahren Sie nun per Hand mit den Pfeiltasten den Punkt auf dem Werkstück an, an dem sich "
                          "R%1 befindet. Klicken Sie anschliessend auf <weiter>.")
        .arg(r);
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent, int x, int y, int w)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, 28);
    return b;
}

QLabel* label(const QString& text, QWidget* parent, int x, int y, int w, int h = 20)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    // Only labels taller than one line wrap; the default height of 20 keeps a caption or a value
    // on a single line.
    l->setWordWrap(h > 20);
    return l;
}

} // namespace

AlignmentWindow::AlignmentWindow(QWidget* owner, Program& program) : QWidget(owner, Qt::Tool), program_(program)
{
    setObjectName(QStringLiteral("frmJustage"));
    setWindowTitle(kTitle);
    // Closing deletes the window, while the hide() at the end of correct() keeps it with its
    // state.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(480, 260);

    const QString first = QStringLiteral(
        "Setzen Sie die drei Referenzpunkt R1, R2 und R3 in der Datei auf drei Punkte, welche gut am Werkstück "
        "angefahren werden können. Um gute Ergebnisse zu erzielen, sollten diese drei Punkte möglichst weit "
        "voneinander entfernt sein. Klicken Sie anschliessend auf <weiter>.");
    // Step numbers run from 1 and array indexes from 0, so the frame of step n is frames[n - 1].
    for (int i = 0; i < 5; ++i) {
        auto* f = new QGroupBox(QStringLiteral("Schritt %1").arg(i + 1), this);
        f->setObjectName(QStringLiteral("step%1").arg(i + 1));
        f->setGeometry(6, 6, 468, 248);
        frames[static_cast<size_t>(i)] = f;
    }
    label(first, frames[0], 12, 24, 444, 120);
    // Steps 2 to 4 ask for R1 to R3, so the text for R1 goes to frames[1], the frame of step 2.
    for (int r = 1; r <= 3; ++r)
        label(drive_text(r), frames[static_cast<size_t>(r)], 12, 24, 444, 80);
    const char* next_names[4] = {"next_to_r1", "take_r1", "take_r2", "take_r3"};
    const char* back_names[4] = {"back_to_start", "back_to_r1", "back_to_r2", "back_to_r3"};
    // The forward button i sits on step i + 1 and the back button i on step i + 2. Step 1 thus has
    // no way back and step 5 no way forward.
    for (int i = 0; i < 4; ++i) {
        next_buttons[static_cast<size_t>(i)] =
            button(next_names[i], QStringLiteral("weiter -->"), frames[static_cast<size_t>(i)], 340, 206, 116);
        back_buttons[static_cast<size_t>(i)] =
            button(back_names[i], QStringLiteral("<-- zurück"), frames[static_cast<size_t>(i + 1)], 12, 206, 116);
    }

    QGroupBox* last = frames[4];
    label(QStringLiteral("Die Faktoren für die Werkstückjustage sind nun berechnet. Sie können wählen, welche "
                         "Parameter Sie korrigieren möchten."),
          last, 12, 24, 444, 44);
    label(QStringLiteral("Skalierung X:"), last, 12, 76, 110);
    label(QStringLiteral("Skalierung Y:"), last, 12, 100, 110);
    label(QStringLiteral("Winkelversatz:"), last, 12, 124, 110);
    // 1, 1 and 0 are the factors that change nothing; show_fit() goes back to them whenever there
    // is no fit.
    scale_x_label = label(QStringLiteral("1"), last, 128, 76, 90);
    scale_y_label = label(QStringLiteral("1"), last, 128, 100, 90);
    angle_label = label(QStringLiteral("0"), last, 128, 124, 90);
    scale_x_label->setObjectName(QStringLiteral("scale_x"));
    scale_y_label->setObjectName(QStringLiteral("scale_y"));
    angle_label->setObjectName(QStringLiteral("angle"));
    scale_button = button("correct_scale", QStringLiteral("Skalierung korrigieren"), last, 236, 72, 220);
    angle_button = button("correct_angle", QStringLiteral("Winkelversatz korrigieren"), last, 236, 106, 220);
    both_button = button("correct_both", QStringLiteral("Winkel und Skalierung korrigieren"), last, 236, 140, 220);

    connect(next_buttons[0], &QPushButton::clicked, this, [this] { go(2); });
    // A point is taken only where the machine really stands on it: a
    // refusal says what is missing and the step stays.
    connect(next_buttons[1], &QPushButton::clicked, this, [this] {
        if (!may_take(1))
            return;
        go(3);
        take_r1();
    });
    connect(next_buttons[2], &QPushButton::clicked, this, [this] {
        if (!may_take(2))
            return;
        go(4);
        measure(2);
    });
    connect(next_buttons[3], &QPushButton::clicked, this, [this] {
        if (!may_take(3))
            return;
        // The step changes before the measuring, because measure(3) goes back to step 4 when no
        // fit results. The other way round, step 5 would come up without a fit.
        go(5);
        measure(3);
    });
    // The index is captured by value, as the loop variable is gone when a button is clicked.
    // Button 0 stands on step 2 and leads to step 1.
    for (int i = 0; i < 4; ++i)
        connect(back_buttons[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { go(i + 1); });
    connect(scale_button, &QPushButton::clicked, this, [this] { correct(AlignmentCorrection::Scale); });
    connect(angle_button, &QPushButton::clicked, this, [this] { correct(AlignmentCorrection::Rotate); });
    connect(both_button, &QPushButton::clicked, this, [this] { correct(AlignmentCorrection::RotateAndScale); });
    set_frames();
}

void AlignmentWindow::set_frames()
{
    for (int i = 0; i < 5; ++i)
        frames[static_cast<size_t>(i)]->setVisible(i + 1 == mode);
}

void AlignmentWindow::show_message(const QString& text)
{
    (user ? *user : own_user_).message_box(text, kTitle, QStringLiteral("OK"), QString());
}

// Changes the step shown and nothing else. Points already taken stay stored when the operator goes
// back, until they are taken again.
void AlignmentWindow::go(int32_t step)
{
    mode = step;
    set_frames();
}

QString AlignmentWindow::refusal_to_take(int r) const
{
    const QString jog =
        QStringLiteral("Fahren Sie mit den Pfeiltasten auf R%1 und klicken Sie dann auf <weiter>.").arg(r);
    // Checked first, for all three points: without an active controller the position compared
    // below says nothing about the machine.
    if (!program_.fraes.controller_aktive)
        return QStringLiteral("R%1 kann nicht übernommen werden: die Steuerung ist nicht verbunden, die Position der "
                              "Maschine ist nicht bekannt. Öffnen Sie das Fenster zum Fräsen. ")
                   .arg(r) +
            jog;
    // The machine must have left the points taken before: a point taken
    // where another was gives no fit, only a turn by 90 degrees.
    const double* t = program_.link.tool_position;
    // Near means less than 1 apart in X and in Y; Z does not count. With a point taken at (100,
    // 50), a machine at (100.4, 50.9) still stands on it, and one at (101, 50) has left it.
    const auto stands_on = [t](const Axis3& p) { return std::abs(t[0] - p[0]) < 1 && std::abs(t[1] - p[1]) < 1; };
    // Compares only with points of a lower number: R1 with none, R2 with R1, R3 with R1 and then
    // R2. A point can therefore be taken again where it was taken before.
    for (int before = 1; before < r; ++before) {
        const Axis3& p = before == 1 ? taken_r1_ : measured_r2_;
        if (stands_on(p))
            return QStringLiteral("R%1 ist noch nicht angefahren: die Maschine steht noch dort, wo R%2 übernommen "
                                  "wurde. ")
                       .arg(r)
                       .arg(before) +
                jog;
    }
    return {};
}

bool AlignmentWindow::may_take(int r)
{
    const QString refusal = refusal_to_take(r);
    if (refusal.isEmpty())
        return true;
    show_message(refusal);
    return false;
}

void AlignmentWindow::take_r1()
{
    // R1 goes into the machine state first; the parameter follow-up and the redraw below come
    // after it and so meet the new R1.
    take_r1_here(program_.machine, program_.link.tool_position, program_.link.machine_position);
    const double* t = program_.link.tool_position;
    // Copied after take_r1_here() has run, so it is the position as it stands once R1 is taken.
    // The copy serves only the check for R2 and R3; the fit does not get it.
    taken_r1_ = Axis3 {t[0], t[1], t[2]};
    if (program_.param_follow_up)
        program_.param_follow_up->berechne_param_np();
    if (redraw)
        redraw();
}

void AlignmentWindow::measure(int which)
{
    const double* t = program_.link.tool_position;
    (which == 2 ? measured_r2_ : measured_r3_) = Axis3 {t[0], t[1], t[2]};
    // R2 alone gives no fit; it is only stored until R3 follows.
    if (which != 3)
        return;
    // R1 is not handed over as a point of its own: the fit gets the machine state, which take_r1()
    // has passed through take_r1_here() before.
    fit_ = fit_workpiece(program_.machine, measured_r2_, measured_r3_);
    show_fit();
    // Without a fit the operator measures again rather than correcting by
    // factors that mean nothing.
    if (!fit_.ok()) {
        go(4);
        show_message(fit_.message);
    }
}

void AlignmentWindow::show_fit()
{
    const bool fitted = fit_.ok();
    scale_x_label->setText(fitted ? fit_.scale_x_text() : QStringLiteral("1"));
    scale_y_label->setText(fitted ? fit_.scale_y_text() : QStringLiteral("1"));
    angle_label->setText(fitted ? fit_.angle_text() : QStringLiteral("0"));
}

void AlignmentWindow::correct(AlignmentCorrection how)
{
    UndoContext undo = program_.undo_context();
    // A job that is active or running is reported to correct_drawing(), which decides whether the
    // drawing may change.
    const bool job = program_.fraes.session.job_active() || program_.fraes.session.job_running();
    const QString refused = correct_drawing(undo, job, fit_, how);
    // After a refusal the step and the fit stay as they are, so the operator can try again without
    // measuring anew.
    if (!refused.isEmpty()) {
        show_message(refused);
        return;
    }
    // A second correction without a new measurement leaves the drawing.
    fit_ = AlignmentFit {};
    show_fit();
    // Back to step 1 before hiding, so that the window starts from the beginning when it is shown
    // again.
    go(1);
    hide();
    if (redraw)
        redraw();
}

} // namespace korvida
