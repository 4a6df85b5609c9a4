// The ramp editor window: layout, the fixed-point scroll bars, the buttons and
// the drawing of both diagrams with their labels.
#include "params/windows/frm_rampe.h"

#include <QFileDialog>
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

// Where the pictures stand in the window (pixels).
const QRect kPicture1(75, 40, kAccelDiagramWidth, kAccelDiagramHeight);
const QRect kPicture2(70, 242, 640, 22);
const QRect kPicture3(75, 310, 608, 250);
constexpr int kBarWidth = 10;
const QString kTitle = QStringLiteral("Rampendefinition");
const QString kFilter = QStringLiteral("Rampendatei (*.rmp)");

// A picture box: paints whatever its owner gives it.
class PaintBox : public QWidget {
public:
    // paint runs inside each paintEvent() with a painter that is valid just for that call. It
    // reads its owner's state at that moment, so update() is enough to show a change.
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
    // With a proposed name the dialog starts at dir/name, otherwise in the directory. Cancelling
    // gives an empty string, on which load() and save() return without doing anything.
    const QString start = proposed.isEmpty() ? dir : dir + QLatin1Char('/') + proposed;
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

// The diagram methods draw into two off-screen pictures, which their paint boxes copy to the
// screen; the axis numbers are painted straight from the model. The default ramp is loaded last,
// when the fields and views that show it exist.
FrmRampe::FrmRampe(UserPort& user, QString app_dir, QWidget* parent, FileChooser chooser)
    : QWidget(parent, Qt::Window), user_(user), app_dir_(std::move(app_dir)), chooser_(std::move(chooser)),
      picture1_(make_picture(kPicture1.width(), kPicture1.height())),
      picture3_(make_picture(kPicture3.width(), kPicture3.height()))
{
    setWindowTitle(kTitle);
    setFixedSize(900, 620);
    if (!chooser_)
        chooser_ = [this](const QString& t, const QString& f, const QString& d, const QString& p, bool s) {
            return ask_file(this, t, f, d, p, s);
        };

    label(this, QStringLiteral("a - f - Beschleunigungsdiagramm"), kPicture1.left() + 200, 18);
    label(this, QStringLiteral("a in kHz/s°2"), 5, 4);
    picture1_view_ = new PaintBox(this, [this](QPainter& p) { p.drawImage(0, 0, picture1_); });
    picture1_view_->setGeometry(kPicture1);
    picture2_view_ = new PaintBox(this, [this](QPainter& p) {
        const QFontMetrics fm = p.fontMetrics();
        for (const auto& l : model_.frequency_labels()) {
            // Centres the text on l.x: for x = 100 and a width of 20 it starts at 90. A label
            // starting 5 pixels or more past the diagram's width is left out.
            const int left = static_cast<int>(l.x - fm.horizontalAdvance(l.text) / 2.0);
            if (left >= kAccelDiagramWidth + 5)
                continue;
            p.drawText(left, fm.height() / 2 + fm.ascent(), l.text);
        }
    });
    picture2_view_->setGeometry(kPicture2);
    label(this, QStringLiteral("f in kHz"), kPicture1.right() - 40, kPicture2.bottom() + 2);

    label9_ = label(this, QStringLiteral("f - t - Beschleunigungsdiagramm"), kPicture3.left(), 284);
    label(this, QStringLiteral("f in kHz"), 5, 284);
    label11_ = label(this, QStringLiteral("t in ms"), kPicture3.right() + 12, kPicture3.bottom() - 12);
    // The label is in no layout and keeps its size on setText(), so it is made wide enough for the
    // longer "s in Schritten".
    label11_->setMinimumWidth(100);
    picture3_view_ = new PaintBox(this, [this](QPainter& p) { p.drawImage(0, 0, picture3_); });
    picture3_view_->setGeometry(kPicture3);

    // Fields and buttons on the right.
    const int x = 730;
    label(this, QStringLiteral("Fixpunkte"), x, 40);
    text1_ = new QLineEdit(this);
    text1_->setGeometry(x + 80, 36, 60, 24);
    label(this, QStringLiteral("a max:"), x, 72);
    text2_max_ = new QLineEdit(this);
    text2_max_->setGeometry(x + 80, 68, 60, 24);
    label(this, QStringLiteral("a min:"), x, 104);
    text2_min_ = new QLineEdit(this);
    text2_min_->setGeometry(x + 80, 100, 60, 24);
    label(this, QStringLiteral("kHz/s^2"), x + 80, 128);

    // The order here fixes the numbers of button(), which count from 1: 1 is "Setze Diagramm", 5
    // is "Set as Default".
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
        y += 36;
    }
    option3_ = new QRadioButton(QStringLiteral("f - t - Diagramm"), this);
    option3_->setGeometry(x, 380, 160, 24);
    // Checked before its signal is connected, so this does not draw the diagram ahead of the load
    // below.
    option3_->setChecked(true);
    option4_ = new QRadioButton(QStringLiteral("f - s - Diagramm "), this);
    option4_->setGeometry(x, 406, 160, 24);
    auto* option5 = new QRadioButton(QStringLiteral("s - t - Diagramm"), this);
    option5->setGeometry(x, 432, 160, 24);
    option5->setEnabled(false);
    // Changing between the two diagrams toggles both buttons, one off and one on; the one going
    // off returns at once, so the diagram is drawn once.
    connect(option3_, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        label9_->setText(QStringLiteral("f - t - Beschleunigungsdiagramm"));
        label11_->setText(QStringLiteral("t in ms"));
        model_.time_diagram = true;
        draw_ramp_diagram();
    });
    connect(option4_, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        label9_->setText(QStringLiteral("f - s - Beschleunigungsdiagramm"));
        label11_->setText(QStringLiteral("s in Schritten"));
        model_.time_diagram = false;
        draw_ramp_diagram();
    });

    // Opening: the default ramp, or the design ramp when there is none.
    RampDefinition loaded = model_.ramp;
    QString error;
    // On failure the copy is dropped and the window opens with the ramp the model already had.
    if (load_ramp_file(default_path(), loaded, error)) {
        model_.take_loaded(loaded);
    } else {
        user_.message_box(error + QStringLiteral("\nDie Rampe beginnt mit den Grundwerten."), kTitle,
                          QStringLiteral("OK"), QString());
    }
    show_texts();
    rebuild_bars();
    redraw_accel_diagram();
    draw_ramp_diagram();
}

QPushButton* FrmRampe::button(int number) const
{
    return number >= 1 && number <= static_cast<int>(buttons_.size()) ? buttons_[number - 1] : nullptr;
}

QString FrmRampe::default_path() const
{
    return default_ramp_path(app_dir_);
}

void FrmRampe::show_texts()
{
    text1_->setText(model_.text_fixpunkte);
    text2_max_->setText(model_.text_a_max);
    text2_min_->setText(model_.text_a_min);
}

void FrmRampe::rebuild_bars()
{
    // The number of fixed points may have changed, so the bars are made anew. They are deleted at
    // once, so this must not be called from bar_moved(), while a bar is still sending its signal.
    for (QScrollBar* b : bars_)
        delete b;
    bars_.clear();
    const int n = model_.ramp.interval_count;
    // n intervals have n + 1 fixed points, hence the loop up to and including n.
    for (int i = 0; i <= n; ++i) {
        auto* bar = new QScrollBar(Qt::Vertical, this);
        bar->setRange(kRampScrollMin, kRampScrollMax);
        bar->setPageStep(4);
        // Set before the connect, so that the starting value does not run bar_moved().
        bar->setValue(model_.ramp.fixpoint_values[i]);
        // Centred over the fixed point's frequency.
        const int left =
            kPicture1.left() - kBarWidth / 2 + static_cast<int>(static_cast<double>(kAccelDiagramWidth) / n * i);
        // left puts the bar's middle on its point: with n = 4, bar 2 is centred at half the
        // diagram's width. Dividing in double keeps cut-off fractions from adding up over the
        // bars.
        bar->setGeometry(left, kPicture1.top(), kBarWidth, kPicture1.height());
        connect(bar, &QScrollBar::valueChanged, this, [this, i](int v) { bar_moved(i, v); });
        // A child made while the window is already visible stays hidden until shown; raise() puts
        // it over the picture.
        bar->show();
        bar->raise();
        bars_.push_back(bar);
    }
}

void FrmRampe::redraw_accel_diagram()
{
    // Starts from an empty picture, so no old curve has to be erased. drawn_curve_ keeps the curve
    // now in the picture, which bar_moved() needs to take it away again.
    clear_picture(picture1_);
    drawn_curve_ = model_.fixpoint_curve();
    draw_fixpoint_curve(picture1_, drawn_curve_);
    draw_accel_grid(picture1_);
    picture1_view_->update();
    picture2_view_->update();
    update(); // the acceleration labels
}

void FrmRampe::bar_moved(int index, int value)
{
    // Not-XOR: drawing the old curve again takes it away.
    draw_fixpoint_curve(picture1_, drawn_curve_);
    // The point changes after the old curve is erased, and drawn_curve_ is renewed before the new
    // one is drawn. If picture and drawn_curve_ got out of step, the next move would leave remains
    // of a curve behind.
    model_.set_fixpoint(index, value);
    drawn_curve_ = model_.fixpoint_curve();
    draw_fixpoint_curve(picture1_, drawn_curve_);
    draw_accel_grid(picture1_);
    picture1_view_->update();
}

void FrmRampe::draw_ramp_diagram()
{
    // The namespace is needed because the method of the same name hides the free function.
    korvida::draw_ramp_diagram(picture3_, model_.ramp_curve(), model_.ramp_x_grid_step());
    picture3_view_->update();
    update(); // the axis labels
}

void FrmRampe::set_diagram()
{
    model_.text_fixpunkte = text1_->text();
    model_.text_a_max = text2_max_->text();
    model_.text_a_min = text2_min_->text();
    // An empty text means success. On a problem the bars and the diagram stay as they are. The
    // ramp diagram is not redrawn here; compute() does that.
    const QString problem = model_.set_diagram();
    if (!problem.isEmpty()) {
        user_.message_box(problem, kTitle, QStringLiteral("OK"), QString());
        return;
    }
    rebuild_bars();
    redraw_accel_diagram();
}

void FrmRampe::compute()
{
    if (!model_.compute()) {
        user_.message_box(check_ramp_settings(model_.ramp), kTitle, QStringLiteral("OK"), QString());
        return;
    }
    draw_ramp_diagram();
}

void FrmRampe::load(bool from_default)
{
    const QString path =
        from_default ? default_path() : chooser_(QStringLiteral("Datei laden"), kFilter, app_dir_, QString(), false);
    if (path.isEmpty())
        return;
    RampDefinition loaded = model_.ramp;
    QString error;
    // Read into a copy, so a file that fails leaves model, fields and diagrams untouched. After a
    // success the bars are rebuilt too, as the file may bring another number of intervals.
    if (!load_ramp_file(path, loaded, error)) {
        user_.message_box(error, kTitle, QStringLiteral("OK"), QString());
        return;
    }
    model_.take_loaded(loaded);
    show_texts();
    rebuild_bars();
    redraw_accel_diagram();
    draw_ramp_diagram();
}

void FrmRampe::save(bool to_default)
{
    const QString path = to_default
        ? default_path()
        : chooser_(QStringLiteral("Datei speichern"), kFilter, app_dir_, QStringLiteral("rampe1"), true);
    // Returning ahead of compute() means that a cancelled save does not recompute the ramp.
    if (path.isEmpty())
        return;
    // The file carries the table of the fixed points as they stand; the
    // diagram shows the same table.
    compute();
    QString error;
    if (!save_ramp_file(path, model_.ramp, error))
        user_.message_box(error, kTitle, QStringLiteral("OK"), QString());
}

// Draws the numbers that lie on the window itself, beside the pictures; a method that changes them
// must call update() on the window, not just on a paint box.
void FrmRampe::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFontMetrics fm = p.fontMetrics();
    // Ends the text at right and centres it on centre_y. drawText() wants the baseline, hence the
    // ascent: with height 16, ascent 12 and centre 100 the baseline is 104 and the text covers 92
    // to 108.
    auto right_aligned = [&](const QString& text, int right, double centre_y) {
        const int w = fm.horizontalAdvance(text);
        p.drawText(QPointF(right - w, centre_y - fm.height() / 2.0 + fm.ascent()), text);
    };
    const QStringList accel = model_.accel_labels();
    // Label 0 sits at the lower edge and each next one 22.222 pixels higher, so nine steps make
    // about 200 pixels.
    for (int i = 0; i < accel.size(); ++i)
        right_aligned(accel[i], kPicture1.left() - 10, kPicture1.top() + kAccelDiagramHeight - i * 22.222);
    // 8 * 31.25 = 250 is the height of kPicture3, so 0 stands at its lower edge, 20 in the middle
    // and 40 at the top. A new height must change both numbers.
    for (int i = 0; i <= 8; ++i)
        right_aligned(QString::number(5 * i), kPicture3.left() - 5, kPicture3.top() + 250 - 31.25 * i);
    const QStringList x_labels = model_.ramp_x_labels();
    const double scale = kPicture3.width() / kRampDiagramWidth;
    for (int i = 0; i < x_labels.size(); ++i) {
        const double centre = kPicture3.left() + model_.ramp_x_grid_step() * i * scale;
        const int w = fm.horizontalAdvance(x_labels[i]);
        // Centred under its grid line, with half a line height of space below the picture.
        p.drawText(QPointF(centre - w / 2.0, kPicture3.top() + kPicture3.height() + fm.height() / 2.0 + fm.ascent()),
                   x_labels[i]);
    }
}

} // namespace korvida
