// The simulation's windows: controls placed as the old layout placed them
// (twips at design), the run driven by the window's 25 ms timer, the height
// grid computed in slices of the event loop.
#include "simulation/windows/simulation_windows.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "platform/number_text.h"
#include "platform/numeric.h"
#include "platform/private_profile.h"
#include "platform/user_port.h"
#include "platform/widgets/twips.h"
#include "program/program.h"

namespace korvida {

SimulationSource simulation_source(Program& p)
{
    // The extents are recomputed before v is read, so the views and the default box are fitted to
    // the drawing as it now stands.
    p.view.compute_extents();
    const ViewState& v = p.view.view;
    return {p.drawing,      p.pool,         p.machine,      p.tool_layers.tool_enabled,
            v.extent_min_x, v.extent_min_y, v.extent_max_x, v.extent_max_y};
}

// Keeps a reference to the surface, so the surface must outlive this widget's painting. A surface
// that is redrawn or resized in place shows at the next update() without being handed over again.
SurfaceView::SurfaceView(const CanvasSurface& surface, QWidget* parent) : QWidget(parent), surface_(surface)
{
    // Tells Qt not to erase the background before painting. In return paintEvent has to cover the
    // whole widget itself, which its fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the area an image smaller than the widget leaves bare; without it old pixels would
    // stay there.
    painter.fillRect(rect(), palette().window());
    painter.drawImage(0, 0, surface_.image());
}

namespace {

// Takes a rectangle in twips, 1440 to the inch, and sets it in the widget's pixels. Width and
// height are held to at least 1 pixel, and the views take their sizes from widgets placed here.
void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twips_px(left, w), twips_px(top, w), std::max(twips_px(width, w), 1),
                   std::max(twips_px(height, w), 1));
}

QFont bold_font(double points)
{
    QFont f;
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

// The speed buttons (Option1) and the run buttons (Option2). The run
// buttons' symbols stand in for the old symbol font's play, pause and stop.
struct ButtonRow {
    const char* old_id;
    const char* caption;
};
// A row's position is the id its button reports and goes unchanged to run.choose_speed, so the
// order carries meaning. The constructor indexes the table by speed_buttons, which needs seven
// rows.
constexpr ButtonRow kSpeedButtons[] = {{"Option1(0)", "x1/5"}, {"Option1(1)", "x1/3"}, {"Option1(2)", "x1/2"},
                                       {"Option1(3)", "x1"},   {"Option1(4)", "x2"},   {"Option1(5)", "x3"},
                                       {"Option1(6)", "x5"}};
// The order is fixed as well: id 0 plays, 1 pauses, and 2 stops. Other methods check
// run_buttons[2] to show the run as stopped.
constexpr ButtonRow kRunButtons[] = {{"Option2(0)", "\u25B6"}, {"Option2(1)", "||"}, {"Option2(2)", "\u25A0"}};

QString millimetres(int32_t units, int decimals)
{
    // 40000 units make a millimetre: 60000 units become 1.5. typed_box applies the same factor the
    // other way.
    return QString::fromStdString(number_text(round_decimals(units / 40.0 / 1000.0, decimals)));
}

} // namespace

// views, pictures and run are declared in that order in the class because pictures is built on
// views and run on pictures; members are initialised in declaration order, so moving them would
// hand out unbuilt objects. Child widgets belong to this window and are deleted with it.
SimulationWindow::SimulationWindow(SimulationEnv env, QWidget* owner)
    : QWidget(owner, Qt::Window), pictures(env.program.simulation, views), run(env.program.simulation, pictures),
      env_(env)
{
    // Closing deletes the window. The set-up window holds it through a QPointer, which then turns
    // null, so its next start builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Text1"));
    top_view = new SurfaceView(pictures.top, this);
    xz_view = new SurfaceView(pictures.xz, this);
    yz_view = new SurfaceView(pictures.yz, this);
    vertical = new QScrollBar(Qt::Vertical, this);
    horizontal = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {vertical, horizontal}) {
        bar->setRange(0, kSimScrollMax);
        bar->setSingleStep(500);
        bar->setPageStep(1);
        connect(bar, &QScrollBar::valueChanged, this, [this] { scrolled(); });
    }
    centre_button = new QPushButton(QStringLiteral("zentriere"), this);
    connect(centre_button, &QPushButton::clicked, this, [this] { centre(); });
    unused_button = new QPushButton(QStringLiteral("Command2"), this);
    // Button groups are exclusive by default: checking one button releases the others in its
    // group, so the code sets just the new one.
    auto* speeds = new QButtonGroup(this);
    auto* runs = new QButtonGroup(this);
    for (size_t i = 0; i < speed_buttons.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(kSpeedButtons[i].old_id));
        b->setText(QString::fromUtf8(kSpeedButtons[i].caption));
        b->setCheckable(true);
        speeds->addButton(b, static_cast<int>(i));
        speed_buttons[i] = b;
    }
    for (size_t i = 0; i < run_buttons.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(kRunButtons[i].old_id));
        b->setText(QString::fromUtf8(kRunButtons[i].caption));
        b->setCheckable(true);
        runs->addButton(b, static_cast<int>(i));
        run_buttons[i] = b;
    }
    // The speed comes from the program's simulation state, which outlives this window. It is used
    // as an index and must lie in 0 to 6.
    speed_buttons[static_cast<size_t>(env.program.simulation.speed_button)]->setChecked(true);
    run_buttons[2]->setChecked(true);
    // idClicked reports clicks, not setChecked, so checking a button from code neither changes the
    // speed nor starts or stops the run.
    connect(speeds, &QButtonGroup::idClicked, this, [this](int i) { run.choose_speed(i); });
    connect(runs, &QButtonGroup::idClicked, this, [this](int i) {
        if (i == 0) {
            play();
        } else {
            i == 1 ? run.pause() : run.stop();
            timer.stop();
        }
    });
    static const char* const axes[] = {"X", "Y", "Z"};
    for (size_t i = 0; i < 3; ++i) {
        auto* name = new QLabel(QString::fromLatin1(axes[i]), this);
        // lay_out finds these labels again by the prefix "axis_" and places them in the order
        // found, so they are created as X, Y, Z.
        name->setObjectName(QStringLiteral("axis_%1").arg(i));
        name->setFont(bold_font(13.5));
        position_labels[i] = new QLabel(this);
        position_labels[i]->setFont(bold_font(13.5));
        position_labels[i]->setAlignment(Qt::AlignCenter);
    }
    timer.setInterval(kSimTickMs);
    connect(&timer, &QTimer::timeout, this, [this] { tick(); });

    connect(top_view, &SurfaceView::pressed, this, [this](QMouseEvent* e) {
        // The press point serves twice: as the fixed corner of the rubber band and as the start of
        // the zoom when the button is released.
        press_ = {e->position().toPoint().x(), e->position().toPoint().y()};
        press_button_ = e->button();
    });
    connect(top_view, &SurfaceView::moved, this, [this](QMouseEvent* e) {
        // Compares the whole set of held buttons, so the band follows the mouse only while the
        // left button alone is down.
        if (e->buttons() != Qt::LeftButton)
            return;
        // The band is drawn with XOR, so drawing the old one again at the same corner removes it
        // before the new one goes in.
        if (band_drawn_)
            toggle_band(band_corner_);
        band_drawn_ = true;
        band_corner_ = {e->position().toPoint().x(), e->position().toPoint().y()};
        toggle_band(band_corner_);
        top_view->update();
    });
    connect(top_view, &SurfaceView::released, this, [this](QMouseEvent* e) {
        const IntPoint at {e->position().toPoint().x(), e->position().toPoint().y()};
        const ZoomButton b = e->button() == Qt::LeftButton ? ZoomButton::Left
            : e->button() == Qt::RightButton               ? ZoomButton::Right
                                                           : ZoomButton::Other;
        // When the view has changed, the redraw replaces the picture and the band with it, so the
        // flag is cleared instead of the band being toggled off.
        if (zoom_simulation_view(views, press_, at, b)) {
            band_drawn_ = false;
            pictures.redraw();
        }
        refresh();
    });
    // The controls a script finds by their old ids.
    const std::pair<const char*, QWidget*> named[] = {
        {"Picture1", top_view},   {"Picture2", xz_view},       {"Picture3", yz_view},      {"VScroll1", vertical},
        {"HScroll1", horizontal}, {"Command1", centre_button}, {"Command2", unused_button}};
    for (const auto& [old_id, control] : named)
        control->setObjectName(QString::fromLatin1(old_id));
    resize(twips_px(13725, this), twips_px(10875, this));
    setMinimumSize(twips_px(9000, this), twips_px(7000, this));
    // Qt delivers the resize event of a hidden window when it is shown, so the layout is done here
    // once to give the views and pictures real sizes before that.
    lay_out();
}

SimulationWindow::~SimulationWindow()
{
    // The window can also be destroyed with its owner, without a close event. The play state lives
    // in the program and would otherwise outlast the run.
    run.stop();
}

// Works in twips on the window's present size and gives the top view two thirds of the free width,
// the side views one third. The views' pixel sizes are taken over last; the caller must then fit
// and redraw, as resizeEvent does through centre().
void SimulationWindow::lay_out()
{
    // Turns pixels back into twips: 915 pixels at 96 dpi give 13725. The lower bounds match the
    // minimum window size and keep the differences below positive.
    const int wf = std::max(width() * 1440 / std::max(logicalDpiX(), 1), 9000);
    const int hf = std::max(height() * 1440 / std::max(logicalDpiY(), 1), 7000);
    // With 13725 by 10875 twips the top view gets 12870 * 2 / 3 = 8580 by 8730. The 855 are the
    // margins: 120 left, 585 between the views and 150 right.
    const int w1 = (wf - 855) * 2 / 3, h1 = hf - 2145;
    // For the same window each side view is 4290 by 4372; the two stand one above the other with
    // 705 between them.
    const int w2 = (wf - 855) / 3, h2 = (hf - 2130) / 2;
    const int right = 120 + w1;
    const int bottom = 360 + h1;
    place(top_view, 120, 360, w1, h1);
    place(xz_view, right + 585, 360, w2, h2);
    place(yz_view, right + 585, 360 + h2 + 705, w2, h2);
    place(vertical, right - 15, 360, 255, h1);
    place(horizontal, 120, bottom - 15, w1, 255);
    place(centre_button, 120, 0, 855, 255);
    place(unused_button, 1320, 0, 735, 315);
    // The two buttons as wide and high as their captions need, the second
    // kept clear of the first.
    for (QPushButton* b : {centre_button, unused_button})
        b->resize(std::max(b->width(), b->sizeHint().width()), std::max(b->height(), b->fontMetrics().height() + 2));
    unused_button->move(std::max(unused_button->x(), centre_button->geometry().right() + 1 + twips_px(345, this)),
                        unused_button->y());
    for (size_t i = 0; i < speed_buttons.size(); ++i)
        place(speed_buttons[i], 120 + static_cast<int>(i) * 495, bottom + 265, 495, 495);
    for (size_t i = 0; i < run_buttons.size(); ++i)
        place(run_buttons[i], 1250 + static_cast<int>(i) * 375, bottom + 855, 375, 375);
    const int rows[] = {bottom + 345, bottom + 705, bottom + 1065};
    const QList<QLabel*> names = findChildren<QLabel*>(QRegularExpression(QStringLiteral("^axis_")));
    for (size_t i = 0; i < 3; ++i) {
        if (static_cast<qsizetype>(i) < names.size())
            place(names[static_cast<qsizetype>(i)], 4080, rows[i], 255, 375);
        place(position_labels[i], 4440, rows[i], 1575, 375);
    }
    // Read from the widgets after placing, so that the transforms use the rounded pixel sizes on
    // screen and not the twips. match_sizes comes after, once the three sizes are set.
    views.top.width = top_view->width(), views.top.height = top_view->height();
    views.xz.width = xz_view->width(), views.xz.height = xz_view->height();
    views.yz.width = yz_view->width(), views.yz.height = yz_view->height();
    pictures.match_sizes();
}

// The layout comes first because the fit depends on the new picture sizes. Since centre() fits the
// views anew, resizing gives up a zoom or scroll position.
void SimulationWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    lay_out();
    centre();
}

void SimulationWindow::closeEvent(QCloseEvent* event)
{
    // The run ends with its window.
    run.stop();
    timer.stop();
    QWidget::closeEvent(event);
}

// Copies the position texts from pictures and schedules repaints. update() does not paint at once,
// so several calls in one event cost one paint.
void SimulationWindow::refresh()
{
    for (size_t i = 0; i < 3; ++i)
        position_labels[i]->setText(pictures.position_labels[i]);
    top_view->update();
    xz_view->update();
    yz_view->update();
}

void SimulationWindow::centre()
{
    fit_simulation_views(env_.program.simulation, views, simulation_source(env_.program));
    // Without the blockers setValue would call scrolled(), and the first call would scroll the
    // view using the other bar's old value.
    const QSignalBlocker h(horizontal), v(vertical);
    horizontal->setValue(views.hscroll);
    vertical->setValue(views.vscroll);
    pictures.redraw();
    refresh();
}

void SimulationWindow::scrolled()
{
    scroll_simulation_views(views, simulation_source(env_.program), horizontal->value(), vertical->value());
    pictures.redraw();
    refresh();
}

// Leaves the window stopped, with the tool at the first path point. An empty path shows the grid
// alone and leaves the position texts as they are.
void SimulationWindow::show_first_frame()
{
    SimulationState& s = env_.program.simulation;
    pictures.clear_views();
    pictures.draw_grid();
    if (!s.simulation_path.empty()) {
        const SimulationPoint& p0 = s.simulation_path.front();
        pictures.show_tool(p0.x, p0.y, p0.z, s.heading_point());
        for (size_t i = 0; i < 3; ++i)
            pictures.position_labels[i] = millimetres(i == 0 ? p0.x : i == 1 ? p0.y : p0.z, 2);
    }
    run_buttons[2]->setChecked(true);
    timer.stop();
    refresh();
}

void SimulationWindow::play()
{
    // The timer starts only if the run accepts the play; otherwise no ticks arrive and the window
    // is just refreshed.
    if (run.play())
        timer.start();
    refresh();
}

// Advances the run by one step, then looks at the play state, since the step itself may have ended
// the playing.
void SimulationWindow::tick()
{
    run.tick();
    if (env_.program.simulation.sim_play_state != kSimPlaying) {
        timer.stop();
        // Stop is checked only when the run reached its end; after a pause the pause button stays
        // checked.
        if (pictures.ended)
            run_buttons[2]->setChecked(true);
    }
    refresh();
}

// Drawing the same box twice restores the picture, so the corner and press_ must be the same in
// both calls. The pen goes back to CopyPen at the end because the other drawing on this surface
// uses it too.
void SimulationWindow::toggle_band(IntPoint corner)
{
    CanvasSurface& c = pictures.top;
    c.set_rop(RasterOp::XorPen);
    c.set_width(1);
    c.set_color(win_rgb(200, 200, 200));
    const SurfacePoint box[] = {
        {press_.x, press_.y}, {corner.x, press_.y}, {corner.x, corner.y}, {press_.x, corner.y}, {press_.x, press_.y}};
    c.polyline(box);
    c.set_rop(RasterOp::CopyPen);
}

// --- "Simulation Setup"

namespace {

struct FieldRow {
    const char* old_id;
    int column, row; // column 0..2 (X, Y, Z), row 0 "Werkstück von", 1 "bis"
};
// The order is minimum X, Y, Z, then maximum X, Y, Z; load_box and typed_box rely on it by index.
// Text6, in column 2 and row 1, is placed at 1560 + 2190 = 3750 and 780 + 600 = 1380 twips.
constexpr FieldRow kBoxFields[] = {{"Text1", 0, 0}, {"Text2", 1, 0}, {"Text3", 2, 0},
                                   {"Text4", 0, 1}, {"Text5", 1, 1}, {"Text6", 2, 1}};

} // namespace

SimulationSetupWindow::SimulationSetupWindow(SimulationEnv env, QWidget* owner) : QWidget(owner, Qt::Window), env_(env)
{
    setWindowTitle(QStringLiteral("Simulation Setup"));
    resize(twips_px(5055, this), twips_px(4125, this));
    auto* heading = new QLabel(QStringLiteral("X            Y            Z"), this);
    QFont big;
    big.setPointSizeF(13.5);
    heading->setFont(big);
    place(heading, 1560, 240, 3300, 375);
    auto* from = new QLabel(QStringLiteral("Werkstück von"), this);
    place(from, 120, 840, 1335, 285);
    auto* to = new QLabel(QStringLiteral("bis"), this);
    place(to, 120, 1440, 1335, 285);
    for (size_t i = 0; i < box_fields.size(); ++i) {
        box_fields[i] = new QLineEdit(this);
        box_fields[i]->setObjectName(QString::fromLatin1(kBoxFields[i].old_id));
        place(box_fields[i], 1560 + kBoxFields[i].column * 1095, 780 + kBoxFields[i].row * 600, 975, 375);
    }
    save_button = new QPushButton(QStringLiteral("Einstellungen speichern"), this);
    start_button = new QPushButton(QStringLiteral("Start"), this);
    cancel_button = new QPushButton(QStringLiteral("Abbrechen"), this);
    const std::pair<const char*, QWidget*> named[] = {
        {"Command3", save_button}, {"Command2", start_button}, {"Command1", cancel_button}};
    for (const auto& [old_id, control] : named)
        control->setObjectName(QString::fromLatin1(old_id));
    place(save_button, 120, 2400, 2295, 495);
    place(start_button, 2640, 2400, 2175, 495);
    place(cancel_button, 2640, 3000, 2175, 495);
    connect(save_button, &QPushButton::clicked, this, [this] { save_box(); });
    connect(start_button, &QPushButton::clicked, this, [this] { start(); });
    connect(cancel_button, &QPushButton::clicked, this, [this] { close(); });
}

// Each activation loads the box again, so the fields follow the options file and the current
// drawing. The event still goes on to QWidget.
bool SimulationSetupWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        load_box();
    return QWidget::event(e);
}

void SimulationSetupWindow::load_box()
{
    SimulationState& s = env_.program.simulation;
    const SimulationSource source = simulation_source(env_.program);
    // An open simulation window has its views fitted too, and that recomputes the default box on
    // the way; without one the default box is computed directly. Either way it must be current
    // before it is handed to read_workpiece_box below.
    if (simulation)
        fit_simulation_views(s, simulation->views, source);
    else
        s.default_workpiece_box = default_workpiece_box(source);
    s.workpiece_box = read_workpiece_box(PrivateProfile::read_file(env_.options_read_path), s.default_workpiece_box);
    const SimulationBox& b = s.workpiece_box;
    const int32_t values[] = {b.xmin, b.ymin, b.zmin, b.xmax, b.ymax, b.zmax};
    for (size_t i = 0; i < box_fields.size(); ++i)
        box_fields[i]->setText(millimetres(values[i], 3));
}

// Reads the fields in order and stops at the first bad one, which gets the focus after the
// message. The caller's box is written only when the six values are good.
bool SimulationSetupWindow::typed_box(SimulationBox& box)
{
    int32_t v[6];
    for (size_t i = 0; i < box_fields.size(); ++i) {
        const auto mm = parse_number(box_fields[i]->text());
        // The range is checked before rounding, as the product must fit 32 bits: 53687 mm gives
        // 2147480000 and passes, 53688 mm gives 2147520000 and is refused.
        if (!mm || std::fabs(*mm * 40000.0) > 2147483647.0) {
            env_.user.message_box(QStringLiteral("Bitte für das Werkstück Zahlen in Millimetern eingeben."),
                                  QStringLiteral("Simulation"), QStringLiteral("OK"), QString());
            box_fields[i]->setFocus();
            return false;
        }
        // Millimetres to units: 12.5 becomes 500000.
        v[i] = round_to_int32(*mm * 40000.0);
    }
    box = {v[0], v[1], v[2], v[3], v[4], v[5]};
    return true;
}

void SimulationSetupWindow::save_box()
{
    SimulationBox box;
    if (!typed_box(box))
        return;
    // The options are read, given the box and written back as a whole, so the other entries go
    // along. The box in the simulation state is not changed here.
    PrivateProfile options = PrivateProfile::read_file(env_.options_read_path);
    store_workpiece_box(options, box);
    QString why;
    if (!options.write_file(env_.options_write_path, &why))
        env_.user.message_box(why, QStringLiteral("Simulation"), QStringLiteral("OK"), QString());
}

void SimulationSetupWindow::start()
{
    SimulationBox box;
    if (!typed_box(box))
        return;
    // Null before the first start and again after the simulation window was closed; a window still
    // open is used again.
    if (!simulation)
        simulation = new SimulationWindow(env_, this);
    start_simulation(env_.program.simulation, simulation->run, simulation_source(env_.program), box);
    simulation->show();
    hide();
    // Showing the window first lets its resize settle, so centre() fits to the final sizes. The
    // first frame comes last because it clears what centre() drew.
    simulation->centre();
    simulation->show_first_frame();
}

// --- "3D Simulation"

HeightGridWindow::HeightGridWindow(Program& program, UserPort& user, QWidget* owner)
    : QWidget(owner, Qt::Window), footprint(1, 1, win_rgb(255, 255, 255)), user_(user), program_(program)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("3D Simulation"));
    resize(twips_px(15525, this), twips_px(11205, this));
    picture = new SurfaceView(footprint, this);
    place(picture, 0, 120, 15360, 10500);
    progress = new QProgressBar(this);
    progress->setRange(0, 100);
    progress->setValue(0);
    place(progress, 120, 10800, 15255, 255);
    file_name = height_grid_file_name();
    // An interval of 0 fires whenever the event loop is free, so the computation goes on while the
    // window still answers to input.
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, [this] { slice(); });
}

// Draws the grid's tool profile as circles, i across and j down, with the red shade showing the
// value. It needs a grid, so begin() calls it after allocation.
void HeightGridWindow::draw_footprint()
{
    footprint.resize(picture->width(), picture->height());
    footprint.clear();
    // The picture's own scale: 14.93333 units across, 13.59375 down.
    const double sx = picture->width() / 14.93333, sy = picture->height() / 13.59375;
    footprint.set_width(20);
    const auto& profile = grid->tool_profile();
    // Both loops run to the outer size, so the profile must be square.
    for (size_t i = 0; i < profile.size(); ++i)
        for (size_t j = 0; j < profile.size(); ++j) {
            // Red is 20 * (value + 1), held to 0 to 255 before the cast to a byte: -1 gives 0, 0
            // gives 20, and 11.75 or more gives 255.
            const int red = std::min(round_to_int32(20.0 * (profile[i][j] + 1.0)), 255);
            footprint.set_color(win_rgb(static_cast<uint8_t>(std::max(red, 0)), 0, 0));
            footprint.circle(
                {static_cast<int64_t>(std::lround(6.0 * i * sx)), static_cast<int64_t>(std::lround(6.0 * j * sy))},
                std::lround(3.0 * sx));
        }
    picture->update();
}

void HeightGridWindow::begin()
{
    finished = false;
    // The paths are handed over here once; the slices work on the grid and do not go back to the
    // drawing.
    grid = std::make_unique<HeightGrid>(copy_height_grid_paths(program_.drawing, program_.pool));
    QString why;
    if (!grid->allocate(&why)) {
        // On failure the timer is not started and finished is set before the message, so the
        // window's state is settled while the message shows.
        grid.reset();
        finished = true;
        user_.message_box(why, QStringLiteral("3D Simulation"), QStringLiteral("OK"), QString());
        return;
    }
    draw_footprint();
    slices_.start();
}

void HeightGridWindow::slice()
{
    // About 2000 segments between two looks at the other events.
    if (!grid->run(2000)) {
        progress->setValue(grid->progress_percent());
        return;
    }
    // Stopped before the file is written and a message may show; otherwise the event loop of a
    // message box could run another slice on the completed grid.
    slices_.stop();
    progress->setValue(0);
    QString why;
    const bool written = grid->write_file(file_name, &why);
    // Set whether or not the file could be written: it marks the end of the work, not its success.
    finished = true;
    if (!written)
        user_.message_box(why, QStringLiteral("3D Simulation"), QStringLiteral("OK"), QString());
}

void HeightGridWindow::closeEvent(QCloseEvent* event)
{
    // Closing ends the computation; nothing is written.
    slices_.stop();
    // The timer has to be stopped before this, because slice() uses the grid without testing for
    // null.
    grid.reset();
    QWidget::closeEvent(event);
}

} // namespace korvida
