// The ramp editor window: layout, the fixed-point scroll bars, the buttons and
// the drawing of both diagrams with their labels.
#include "params/windows/ramp_window.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "params/windows/ramp_plot.h"
#include "platform/user_port.h"

namespace korvida {

namespace {

// The window's own parts where they stand (pixels), with their ids in the old
// window layout. Labels use only the top left corner.
enum class Control {
    AccelDiagram,
    FrequencyScale,
    RampDiagram,
    RampTitle,
    RampAxisLabel,
    FixpointCountField,
    AccelMaxField,
    AccelMinField,
    TimeAxisOption,
    StepsAxisOption,
    DistanceTimeOption,
};
struct PlacedPart {
    Control part;
    const char* old_id;
    QRect area;
};
const PlacedPart kParts[] = {
    {Control::AccelDiagram, "Picture1", {75, 40, kAccelDiagramWidth, kAccelDiagramHeight}},
    {Control::FrequencyScale, "Picture2", {70, 242, 640, 22}},
    {Control::RampDiagram, "Picture3", {75, 310, 608, 250}},
    {Control::RampTitle, "Label9", {75, 284, 0, 0}},
    {Control::RampAxisLabel, "Label11", {694, 547, 0, 0}}, // beside the ramp diagram's bottom right
    {Control::FixpointCountField, "Text1", {810, 36, 60, 24}},
    {Control::AccelMaxField, "Text2(0)", {810, 68, 60, 24}},
    {Control::AccelMinField, "Text2(1)", {810, 100, 60, 24}},
    {Control::TimeAxisOption, "Option3", {730, 380, 160, 24}},
    {Control::StepsAxisOption, "Option4", {730, 406, 160, 24}},
    {Control::DistanceTimeOption, "Option5", {730, 432, 160, 24}},
};

// A part that is not in the table yields an empty rectangle, so each Control value used for
// placing needs its entry in kParts.
QRect area(Control p)
{
    for (const PlacedPart& placed : kParts)
        if (placed.part == p)
            return placed.area;
    return {};
}

// These are filled at program start by searching kParts, so they must stay below it: within one
// file, objects are initialised in the order they are written.
const QRect kAccelArea = area(Control::AccelDiagram);
const QRect kFrequencyScaleArea = area(Control::FrequencyScale);
const QRect kRampArea = area(Control::RampDiagram);
constexpr int kBarWidth = 10;
const QString kTitle = QStringLiteral("Rampendefinition");
const QString kFilter = QStringLiteral("Rampendatei (*.rmp)");

// A picture box: paints whatever its owner gives it.
class PaintBox : public QWidget {
public:
    // The function usually draws from its owner's members, so the box must not outlive that owner;
    // as a child widget it goes with it.
    PaintBox(QWidget* parent, std::function<void(QPainter&)> paint) : QWidget(parent), paint_(std::move(paint)) { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paint_(p);
    }

private:
    std::function<void(QPainter&)> paint_;
};

QString ask_file(QWidget* owner, const QString& title, const QString& filter, const QString& dir,
                 const QString& proposed, bool save)
{
    // With a proposed name the dialog starts on a file, as in dir + "/rampe1"; without one it
    // starts in the directory.
    const QString start = proposed.isEmpty() ? dir : dir + QLatin1Char('/') + proposed;
    // Both calls return an empty string when the user cancels, which load and save take as "do
    // nothing".
    return save ? QFileDialog::getSaveFileName(owner, title, start, filter)
                : QFileDialog::getOpenFileName(owner, title, start, filter);
}

QLabel* label(QWidget* parent, const QString& text, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    return l;
}

} // namespace

RampWindow::RampWindow(UserPort& user, QString app_dir, QWidget* parent, FileChooser chooser)
    : QWidget(parent, Qt::Window), user_(user), app_dir_(std::move(app_dir)), chooser_(std::move(chooser)),
      accel_image_(make_picture(kAccelArea.width(), kAccelArea.height())),
      ramp_image_(make_picture(kRampArea.width(), kRampArea.height()))
{
    setWindowTitle(kTitle);
    setFixedSize(900, 620);
    // A chooser handed in replaces the file dialogs; without one the calls go to ask_file with
    // this window as owner.
    if (!chooser_)
        chooser_ = [this](const QString& t, const QString& f, const QString& d, const QString& p, bool s) {
            return ask_file(this, t, f, d, p, s);
        };

    label(this, QStringLiteral("a - f - Beschleunigungsdiagramm"), kAccelArea.left() + 200, 18);
    label(this, QStringLiteral("a in kHz/s°2"), 5, 4);
    // The box only copies the finished image. Whoever changes accel_image_ has to call update() on
    // the view to make it visible.
    accel_view_ = new PaintBox(this, [this](QPainter& p) { p.drawImage(0, 0, accel_image_); });
    accel_view_->setGeometry(kAccelArea);
    frequency_scale_view_ = new PaintBox(this, [this](QPainter& p) {
        const QFontMetrics fm = p.fontMetrics();
        for (const auto& l : model_.frequency_labels()) {
            // Centres the text on l.x: at x = 100 a text 30 pixels wide starts at 85. Labels
            // starting too far to the right are left out.
            const int left = static_cast<int>(l.x - fm.horizontalAdvance(l.text) / 2.0);
            if (left >= kAccelDiagramWidth + 5)
                continue;
            // drawText takes the baseline, so adding the ascent puts the top of the text half a
            // line below the upper edge.
            p.drawText(left, fm.height() / 2 + fm.ascent(), l.text);
        }
    });
    frequency_scale_view_->setGeometry(kFrequencyScaleArea);
    label(this, QStringLiteral("f in kHz"), kAccelArea.right() - 40, kFrequencyScaleArea.bottom() + 2);

    ramp_title_ = label(this, QStringLiteral("f - t - Beschleunigungsdiagramm"), area(Control::RampTitle).x(),
                        area(Control::RampTitle).y());
    label(this, QStringLiteral("f in kHz"), 5, 284);
    ramp_axis_label_ =
        label(this, QStringLiteral("t in ms"), area(Control::RampAxisLabel).x(), area(Control::RampAxisLabel).y());
    // The text later changes to the longer "s in Schritten", and a label outside a layout does not
    // grow with its text.
    ramp_axis_label_->setMinimumWidth(100);
    ramp_view_ = new PaintBox(this, [this](QPainter& p) { p.drawImage(0, 0, ramp_image_); });
    ramp_view_->setGeometry(kRampArea);

    // Fields and buttons on the right.
    const int x = 730;
    label(this, QStringLiteral("Fixpunkte"), x, 40);
    fixpoint_count_field_ = new QLineEdit(this);
    fixpoint_count_field_->setGeometry(area(Control::FixpointCountField));
    label(this, QStringLiteral("a max:"), x, 72);
    accel_max_field_ = new QLineEdit(this);
    accel_max_field_->setGeometry(area(Control::AccelMaxField));
    label(this, QStringLiteral("a min:"), x, 104);
    accel_min_field_ = new QLineEdit(this);
    accel_min_field_->setGeometry(area(Control::AccelMinField));
    label(this, QStringLiteral("kHz/s^2"), x + 80, 128);

    // The order matters: button() finds the buttons by their position here, counting from 1.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Setze Diagramm", [this] { set_diagram(); }},
        {"Berechne Rampe", [this] { compute(); }},
        {"Load", [this] { load(false); }},
        {"Save", [this] { save(false); }},
        {"Set as Default", [this] { save(true); }},
    };
    int y = 160;
    for (const auto& [caption, action] : commands) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setGeometry(x, y, 150, 28);
        connect(b, &QPushButton::clicked, this, action);
        buttons_.push_back(b);
        // Buttons 28 pixels high in steps of 36 stand at 160, 196, 232, 268 and 304, so the last
        // one ends at 332, above the options at 380.
        y += 36;
    }
    time_axis_option_ = new QRadioButton(QStringLiteral("f - t - Diagramm"), this);
    time_axis_option_->setGeometry(area(Control::TimeAxisOption));
    // Checked before the signal is connected, so the handler does not draw during set-up; the end
    // of the constructor draws the ramp.
    time_axis_option_->setChecked(true);
    steps_axis_option_ = new QRadioButton(QStringLiteral("f - s - Diagramm "), this);
    steps_axis_option_->setGeometry(area(Control::StepsAxisOption));
    auto* distance_time_option = new QRadioButton(QStringLiteral("s - t - Diagramm"), this);
    distance_time_option->setGeometry(area(Control::DistanceTimeOption));
    distance_time_option->setEnabled(false);
    connect(time_axis_option_, &QRadioButton::toggled, this, [this](bool on) {
        // Radio buttons of one parent switch each other off, so one click sends toggled from two
        // of them. Only the one switched on may act.
        if (!on)
            return;
        ramp_title_->setText(QStringLiteral("f - t - Beschleunigungsdiagramm"));
        ramp_axis_label_->setText(QStringLiteral("t in ms"));
        // Set before drawing, because curve, grid step and axis labels are all fetched from the
        // model.
        model_.time_diagram = true;
        draw_ramp_diagram();
    });
    connect(steps_axis_option_, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        ramp_title_->setText(QStringLiteral("f - s - Beschleunigungsdiagramm"));
        ramp_axis_label_->setText(QStringLiteral("s in Schritten"));
        model_.time_diagram = false;
        draw_ramp_diagram();
    });

    // Opening: the default ramp, or the design ramp when there is none.
    RampDefinition loaded = model_.ramp;
    QString error;
    // The file is read into a copy, and the model takes it over only on success; a failed read
    // leaves the ramp it started with.
    if (load_ramp_file(default_path(), loaded, error)) {
        model_.take_loaded(loaded);
    } else {
        user_.message_box(error + QStringLiteral("\nDie Rampe beginnt mit den Grundwerten."), kTitle,
                          QStringLiteral("OK"), QString());
    }
    // Both branches meet here, as the model has a ramp to show with or without a file.
    show_texts();
    rebuild_bars();
    redraw_accel_diagram();
    draw_ramp_diagram();
}

QPushButton* RampWindow::button(int number) const
{
    // Numbers start at 1: 1 is "Setze Diagramm", 5 is "Set as Default". Any other number outside
    // the list gives nullptr.
    return number >= 1 && number <= static_cast<int>(buttons_.size()) ? buttons_[number - 1] : nullptr;
}

QString RampWindow::default_path() const
{
    return default_ramp_path(app_dir_);
}

// Goes from model to fields only; the way back is in set_diagram, so text typed but not yet set is
// overwritten here.
void RampWindow::show_texts()
{
    fixpoint_count_field_->setText(model_.text_fixpunkte);
    accel_max_field_->setText(model_.text_a_max);
    accel_min_field_->setText(model_.text_a_min);
}

void RampWindow::rebuild_bars()
{
    // The number of bars may have changed, so all are made anew. They are deleted at once, not
    // later, so this must not be called from a bar's own signal.
    for (QScrollBar* b : bars_)
        delete b;
    bars_.clear();
    // n intervals have n + 1 fixed points, hence the loop up to and including n. n must be at
    // least 1, since the width is divided by it.
    const int n = model_.ramp.interval_count;
    for (int i = 0; i <= n; ++i) {
        auto* bar = new QScrollBar(Qt::Vertical, this);
        // The range has to come before the value: setValue limits the value to the range in force
        // at that moment.
        bar->setRange(kRampScrollMin, kRampScrollMax);
        bar->setPageStep(4);
        // Set before valueChanged is connected, so filling the bars does not count as a move by
        // the user.
        bar->setValue(model_.ramp.fixpoint_values[i]);
        // Centred over the fixed point's frequency.
        const int left =
            kAccelArea.left() - kBarWidth / 2 + static_cast<int>(static_cast<double>(kAccelDiagramWidth) / n * i);
        // With n = 4 the bar for i = 2 is centred on the middle of the diagram: left edge plus
        // half the width, less half the bar.
        bar->setGeometry(left, kAccelArea.top(), kBarWidth, kAccelArea.height());
        connect(bar, &QScrollBar::valueChanged, this, [this, i](int v) { bar_moved(i, v); });
        // A child added to a window already on screen stays hidden until show(), and raise() keeps
        // it above the diagram it covers.
        bar->show();
        bar->raise();
        bars_.push_back(bar);
    }
}

void RampWindow::redraw_accel_diagram()
{
    clear_picture(accel_image_);
    // The points just drawn are kept, because bar_moved can erase the curve only by drawing
    // exactly the same points again.
    drawn_curve_ = model_.fixpoint_curve();
    draw_fixpoint_curve(accel_image_, drawn_curve_);
    draw_accel_grid(accel_image_);
    accel_view_->update();
    frequency_scale_view_->update();
    update(); // the acceleration labels
}

// Runs on each change of a bar and touches the acceleration diagram only. The ramp diagram keeps
// its last state until compute, load, save or a switch of the axis draws it again.
void RampWindow::bar_moved(int index, int value)
{
    // Not-XOR: drawing the old curve again takes it away.
    draw_fixpoint_curve(accel_image_, drawn_curve_);
    // Comes after the erasing: drawn_curve_ must still be the curve in the picture when it is
    // taken away.
    model_.set_fixpoint(index, value);
    drawn_curve_ = model_.fixpoint_curve();
    draw_fixpoint_curve(accel_image_, drawn_curve_);
    // Both passes also change the grid pixels they cross, so the grid is painted over them again.
    draw_accel_grid(accel_image_);
    accel_view_->update();
}

void RampWindow::draw_ramp_diagram()
{
    // The namespace has to be written out, because this method hides the drawing function of the
    // same name.
    korvida::draw_ramp_diagram(ramp_image_, model_.ramp_curve(), model_.ramp_x_grid_step());
    ramp_view_->update();
    update(); // the axis labels
}

void RampWindow::set_diagram()
{
    // The model's set_diagram takes no arguments and works on its own texts, so the fields are
    // copied into it first.
    model_.text_fixpunkte = fixpoint_count_field_->text();
    model_.text_a_max = accel_max_field_->text();
    model_.text_a_min = accel_min_field_->text();
    const QString problem = model_.set_diagram();
    // An empty text means success. Otherwise the message is shown, and bars and diagram stay as
    // they were.
    if (!problem.isEmpty()) {
        user_.message_box(problem, kTitle, QStringLiteral("OK"), QString());
        return;
    }
    rebuild_bars();
    redraw_accel_diagram();
}

void RampWindow::compute()
{
    if (!model_.compute()) {
        // compute only reports that it failed; the text for the user comes from checking the same
        // ramp again.
        user_.message_box(check_ramp_settings(model_.ramp), kTitle, QStringLiteral("OK"), QString());
        return;
    }
    draw_ramp_diagram();
}

void RampWindow::load(bool from_default)
{
    const QString path =
        from_default ? default_path() : chooser_(QStringLiteral("Datei laden"), kFilter, app_dir_, QString(), false);
    if (path.isEmpty())
        return;
    // Read into a copy, so that an unreadable file changes neither the model nor the display.
    RampDefinition loaded = model_.ramp;
    QString error;
    if (!load_ramp_file(path, loaded, error)) {
        user_.message_box(error, kTitle, QStringLiteral("OK"), QString());
        return;
    }
    model_.take_loaded(loaded);
    // After the ramp is taken over, everything shown is derived anew: the fields, the bars, whose
    // number may differ, and both diagrams.
    show_texts();
    rebuild_bars();
    redraw_accel_diagram();
    draw_ramp_diagram();
}

void RampWindow::save(bool to_default)
{
    // The default goes to the same path the constructor reads, so it is the ramp the editor opens
    // with next time.
    const QString path = to_default
        ? default_path()
        : chooser_(QStringLiteral("Datei speichern"), kFilter, app_dir_, QStringLiteral("rampe1"), true);
    if (path.isEmpty())
        return;
    // The file carries the table of the fixed points as they stand; the
    // diagram shows the same table.
    compute();
    QString error;
    if (!save_ramp_file(path, model_.ramp, error))
        user_.message_box(error, kTitle, QStringLiteral("OK"), QString());
}

void RampWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window as it closes the options window; the editor
    // keeps nothing that closing would lose.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RampWindow::paintEvent(QPaintEvent*)
{
    // These labels are painted on the window itself, not in the picture boxes, which is why the
    // redraw methods also call update() on the window.
    QPainter p(this);
    const QFontMetrics fm = p.fontMetrics();
    // Takes the middle of the line and works out the baseline: with height 16 and ascent 12, a
    // centre at 100 gives 100 - 8 + 12 = 104.
    auto right_aligned = [&](const QString& text, int right, double centre_y) {
        const int w = fm.horizontalAdvance(text);
        p.drawText(QPointF(right - w, centre_y - fm.height() / 2.0 + fm.ascent()), text);
    };
    const QStringList accel = model_.accel_labels();
    // Uses the same 22.222 pixels as draw_accel_grid, so label i stands at grid line i; the two
    // must change together.
    for (int i = 0; i < accel.size(); ++i)
        right_aligned(accel[i], kAccelArea.left() - 10, kAccelArea.top() + kAccelDiagramHeight - i * 22.222);
    // Labels 0 to 40 in fives, from the bottom up. Eight steps of 31.25 make the full 250 pixels,
    // matching the 500-unit lines of the diagram.
    for (int i = 0; i <= 8; ++i)
        right_aligned(QString::number(5 * i), kRampArea.left() - 5, kRampArea.top() + 250 - 31.25 * i);
    const QStringList x_labels = model_.ramp_x_labels();
    // Turns diagram units into pixels: 608 / 32000 = 0.019, so a grid step of 3200 would be 60.8
    // pixels.
    const double scale = kRampArea.width() / kRampDiagramWidth;
    for (int i = 0; i < x_labels.size(); ++i) {
        // The x of grid line i in window pixels; the text is centred under it.
        const double centre = kRampArea.left() + model_.ramp_x_grid_step() * i * scale;
        const int w = fm.horizontalAdvance(x_labels[i]);
        p.drawText(QPointF(centre - w / 2.0, kRampArea.top() + kRampArea.height() + fm.height() / 2.0 + fm.ascent()),
                   x_labels[i]);
    }
}

} // namespace korvida
