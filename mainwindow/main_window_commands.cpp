// Main window: the command layer's widgets and wiring. The toolbars, the
// flyouts, the reference-point buttons and the input bars show the command
// state; the menus, toolbar clicks, canvas keys, double click, wheel and
// scroll bars run the command layer; the hooks connect it to this window and
// to the parts of the program that exist.
#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include "canvas/render/canvas_view_port.h"
#include "canvas/tools/canvas_events.h"
#include "canvas/widget/canvas_widget.h"
#include "document/undo.h"
#include "edit/radius_compensation.h"
#include "edit/selection_edits.h"
#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "editor/menu_commands.h"
#include "mainwindow/main_window.h"
#include "mainwindow/saved_selections_window.h"
#include "mainwindow/toolbar_icons.h"
#include "mainwindow/toolbar_widgets.h"
#include "platform/widgets/input_state.h"
#include "state/program_state.h"
#include "view3d/view_3d_host.h"

namespace korvida {

namespace {

// The CAD toolbar's pictures; the colour button shows its tool in the tool's
// current colour.
QIcon cad_icon(const ToolLayers& layers, int image)
{
    // The image number carries the tool: kColorToolImageBase + 3 gives tool 3, and tools 1 to 10
    // are covered. The base number itself falls through to the ordinary CAD image list. The colour
    // is handed over as a callable that holds layers by reference, so layers must live as long as
    // the callable does.
    if (image > kColorToolImageBase && image <= kColorToolImageBase + 10) {
        const int tool = image - kColorToolImageBase;
        return tool_icon(tool, [tool, &layers] { return layers.color_of(tool); });
    }
    return toolbar_icon(ImageList::Cad, image);
}

// The zoom-window cursor "magnify": a lens with its handle.
QCursor magnify_cursor()
{
    QPixmap pm(32, 32);
    // A new QPixmap has undefined contents, so without this fill the area around the lens could
    // show stray pixels.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(QRect(2, 2, 14, 14));
    p.drawLine(14, 14, 24, 24);
    // The hot spot is the middle of the lens: the circle starts at 2 and is 14 wide, so its centre
    // is 2 + 7 = 9 in both directions.
    return QCursor(pm, 9, 9);
}

Qt::CursorShape cursor_shape(CanvasCursor c)
{
    // There is no default branch, so a compiler can warn when a new CanvasCursor value has no case
    // here. Magnify ends at the plain arrow because show_command_state() draws that cursor itself
    // and does not ask this function.
    switch (c) {
    case CanvasCursor::Cross:
        return Qt::CrossCursor;
    case CanvasCursor::SizeAll:
        return Qt::SizeAllCursor;
    case CanvasCursor::SizeNwse:
        return Qt::SizeFDiagCursor;
    case CanvasCursor::SizeNesw:
        return Qt::SizeBDiagCursor;
    case CanvasCursor::SizeNs:
        return Qt::SizeVerCursor;
    case CanvasCursor::SizeWe:
        return Qt::SizeHorCursor;
    case CanvasCursor::UpArrow:
        return Qt::UpArrowCursor;
    // The hand that grips the frame's corner to turn it.
    case CanvasCursor::TurnLowerLeft:
    case CanvasCursor::TurnLowerRight:
    case CanvasCursor::TurnUpperRight:
    case CanvasCursor::TurnUpperLeft:
        return Qt::OpenHandCursor;
    case CanvasCursor::Arrow:
    case CanvasCursor::Default:
    case CanvasCursor::Magnify:
        break;
    }
    return Qt::ArrowCursor;
}

// The virtual-key code of a key event; 0 for keys the canvas does not know.
int virtual_key(const QKeyEvent* e)
{
    // Qt gives plus and minus the same key value on the main block and on the keypad. This
    // modifier is what tells them apart, and the canvas gets different codes for the two.
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_Control:
        return vk::kCtrl;
    case Qt::Key_Escape:
        return vk::kEscape;
    case Qt::Key_Space:
        return vk::kSpace;
    case Qt::Key_Delete:
        return vk::kDeleteKey;
    case Qt::Key_Plus:
        return keypad ? vk::kAdd : vk::kOemPlus;
    case Qt::Key_Minus:
        return keypad ? vk::kSubtract : vk::kOemMinus;
    default:
        break;
    }
    if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        return e->key(); // the letters' codes are their capitals
    // Qt numbers its special keys, such as the arrows and function keys, from 0x01000000 up, so
    // they end as 0 unless a case above names them. Digits pass through unchanged: Key_5 is 0x35,
    // the character code of "5".
    return e->key() < 256 ? e->key() : 0;
}

PixelRect pixel_rect(const QRect& r)
{
    // The last two values are width and height rather than right and bottom. QRect::right() is
    // left + width - 1, so mixing up the two forms would shift an edge by a pixel.
    return {r.left(), r.top(), r.width(), r.height()};
}

// The canvas keys' view port on the window's canvas widget, which shows the
// bars' new positions and the redrawn picture.
class WidgetViewPort final : public RendererViewPort {
public:
    WidgetViewPort(CanvasRenderer& renderer, CanvasWidget& widget) : RendererViewPort(renderer), widget_(widget) { }

    // Runs after the view has changed, as in zoom_to_fit() and fit_loaded_drawing() below. The
    // scroll bars are brought in line with the view first, then the widget is refreshed.
    void shown() override
    {
        widget_.sync_scroll_bars();
        widget_.refresh();
    }

private:
    // Not owned. The widget must outlive this port.
    CanvasWidget& widget_;
};

} // namespace

// Builds the toolbars on the button states in program_.toolbars and routes their clicks through
// run_command(). The order of creation matters on the left side, where the snap toolbar takes its
// place from the finished geometry of the CAD toolbar.
void MainWindow::create_toolbars()
{
    Toolbars& t = program_.toolbars;
    file_toolbar = new BoundToolbar(QStringLiteral("file_toolbar"), t.file, Qt::Horizontal, client,
                                    [](int n) { return toolbar_icon(ImageList::File, n); });
    file_toolbar->setGeometry(2, 4, file_toolbar->sizeHint().width(), 26);
    auto* fraes = new QToolButton(client);
    fraes->setObjectName(QStringLiteral("milling_button"));
    fraes->setToolTip(QStringLiteral("Fenster zum Fräsen öffnen"));
    fraes->setIcon(milling_icon());
    fraes->setGeometry(350, 4, 25, 25);
    milling_button = fraes;
    view_toolbar = new BoundToolbar(QStringLiteral("view_toolbar"), t.view, Qt::Horizontal, client,
                                    [](int n) { return toolbar_icon(ImageList::View, n); });
    view_toolbar->setGeometry(384, 4, view_toolbar->sizeHint().width(), 26);
    cad_toolbar = new BoundToolbar(QStringLiteral("cad_toolbar"), t.cad, Qt::Vertical, client,
                                   [this](int image) { return cad_icon(program_.tool_layers, image); });
    cad_toolbar->setGeometry(2, kLeftColumnTop, 26, cad_toolbar->sizeHint().height());
    snap_toolbar = new BoundToolbar(QStringLiteral("snap_toolbar"), t.snap, Qt::Vertical, client,
                                    [](int n) { return toolbar_icon(ImageList::Snap, n); });
    // QRect::bottom() is the last row inside the rectangle, so + 8 leaves seven free rows. With
    // the CAD toolbar at top 100 and 300 high, bottom() is 399 and the snap toolbar starts at 407.
    snap_toolbar->setGeometry(2, cad_toolbar->geometry().bottom() + 8, 26, snap_toolbar->sizeHint().height());
    cam_toolbar = new BoundToolbar(QStringLiteral("cam_toolbar"), t.cam, Qt::Vertical, client,
                                   [](int n) { return toolbar_icon(ImageList::Cam, n); });
    // Only the size is set here, from the layout; the position is left open.
    cam_toolbar->resize(layout_.cam_toolbar.width, layout_.cam_toolbar.height);

    // The handlers read commands_ when a button is clicked, not when they are connected. The
    // toolbars can therefore be made before wire_commands() has created the context, but the
    // commands themselves need it.
    connect(cad_toolbar, &BoundToolbar::buttonClicked, this,
            [this](int n) { run_command([this, n] { click_cad_button(*commands_, n); }); });
    connect(cam_toolbar, &BoundToolbar::buttonClicked, this,
            [this](int n) { run_command([this, n] { click_cam_button(*commands_, n); }); });
    connect(snap_toolbar, &BoundToolbar::buttonClicked, this,
            [this](int n) { run_command([this, n] { click_snap_button(*commands_, n); }); });
    connect(file_toolbar, &BoundToolbar::buttonClicked, this,
            [this](int n) { run_command([this, n] { click_file_button(*commands_, n); }); });
    connect(view_toolbar, &BoundToolbar::buttonClicked, this,
            [this](int n) { run_command([this, n] { click_view_button(*commands_, n); }); });
    connect(fraes, &QToolButton::clicked, this, [this] { run_command([this] { open_milling_window(*commands_); }); });
    // The flyouts open from a press on button 13 or 14 and a drag.
    for (int n : {13, 14})
        cad_toolbar->button_widget(n)->installEventFilter(this);
}

// Makes the parts that start hidden: the colour buttons and the reference-point frame, along with
// the draw-tool flyout. Their visibility follows the command state, through show_color_flyout()
// for the colours and show_command_state() for the frame.
void MainWindow::create_command_parts()
{
    Toolbars& t = program_.toolbars;
    draw_tool_flyout = new BoundToolbar(QStringLiteral("draw_tool_flyout"), t.draw_tools, Qt::Horizontal, canvas_area,
                                        [](int n) { return toolbar_icon(ImageList::Zeichnen, n); });
    draw_tool_flyout->move(0, 256);
    draw_tool_flyout->resize(draw_tool_flyout->sizeHint());
    // The ten buttons stand side by side without gaps, button i at 18 * i, so together they cover
    // x 0 to 179. flyout_geometry() relies on this: it measures the first button and multiplies by
    // ten.
    for (int i = 0; i < 10; ++i) {
        auto* b = new QPushButton(canvas_area);
        b->setObjectName(QStringLiteral("colour_flyout_%1").arg(i + 1));
        b->setGeometry(18 * i, 275, 18, 25);
        // A click on a colour must not take the keyboard focus, since command_event() handles keys
        // only when they go to canvas_area.
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        colour_flyout[static_cast<size_t>(i)] = b;
    }
    t.colour_flyout.changed = [this] { show_color_flyout(); };

    reference_frame = new QFrame(client);
    reference_frame->setObjectName(QString::fromLatin1(kInputBars[0].old_id));
    reference_frame->setFrameShape(QFrame::StyledPanel);
    reference_frame->setAutoFillBackground(true);
    static const char* const CAPTIONS[7] = {"NP", "R1", "R2", "R3", "R4", "NPx", "NPy"};
    // The index i is used three ways: for the caption, as the number given to
    // choose_reference_point(), and for the bold and enabled flags in show_command_state().
    // Reordering CAPTIONS alone would put the wrong label on a button.
    for (int i = 0; i < 7; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(CAPTIONS[i]), reference_frame);
        b->setObjectName(QStringLiteral("reference_button_%1").arg(i));
        // A step of 34 with a width of 33 leaves one pixel between neighbours. The last button
        // starts at 2 + 34 * 6 = 206 and ends before 239, inside the frame's width of 242.
        b->setGeometry(2 + 34 * i, 2, 33, 22);
        connect(b, &QPushButton::clicked, this,
                [this, i] { run_command([this, i] { choose_reference_point(*commands_, i); }); });
        reference_buttons[static_cast<size_t>(i)] = b;
    }
    reference_frame->resize(2 + 34 * 7 + 2, 26);
    reference_frame->hide();
}

// Gives the flyout handlers their rectangles in one coordinate system, the CAD toolbar's pixels.
// It is worked out afresh for each event, so a moved toolbar or canvas needs no notice. Both
// flyouts must exist, so create_command_parts() has to run first.
FlyoutGeometry MainWindow::flyout_geometry() const
{
    FlyoutGeometry g;
    const QRect b13 = cad_toolbar->button_rect(13);
    const QRect b14 = cad_toolbar->button_rect(14);
    g.button13_top = b13.top();
    g.button13_height = b13.height();
    g.button14_top = b14.top();
    g.button14_height = b14.height();
    // The flyouts lie on the canvas; the drag is measured in the CAD toolbar's pixels.
    const QPoint origin = cad_toolbar->mapFromGlobal(canvas_area->mapToGlobal(QPoint(0, 0)));
    // origin is the canvas corner as seen from the CAD toolbar. If that is (30, -20), a flyout at
    // (0, 256) on the canvas lies at (30, 236) here.
    QRect z = draw_tool_flyout->geometry().translated(origin);
    g.zeichnen = pixel_rect(z);
    const int buttons = program_.toolbars.draw_tools.count();
    // Collects the left edge of each button, counted from 1, and then one closing edge, so n
    // buttons give n + 1 values. Three adjoining buttons of 24 pixels starting at 30 give 30, 54,
    // 78 and 102.
    for (int n = 1; n <= buttons; ++n)
        g.zeichnen_button_edges.push_back(draw_tool_flyout->button_rect(n).translated(z.topLeft()).left());
    // right() is the last pixel inside the button, hence the + 1 for the closing edge. With no
    // buttons the list stays empty rather than holding a lone edge.
    if (buttons > 0)
        g.zeichnen_button_edges.push_back(draw_tool_flyout->button_rect(buttons).translated(z.topLeft()).right() + 1);
    const QRect c0 = colour_flyout[0]->geometry().translated(origin);
    g.colors = {c0.left(), c0.top(), c0.width() * 10, c0.height()};
    // Kept at 1 or more, so code that turns a distance into a button number can divide by it.
    g.color_button_width = std::max(1, c0.width());
    return g;
}

// The last mouse position is held twice, in the command state and in the canvas' event handlers,
// and both must agree. The second exists only between wire_canvas_events() and
// unwire_canvas_events(); commands_ is not tested, so wire_commands() must have run.
void MainWindow::Set_m_last(int x, int y)
{
    commands_->form.last_mouse = {x, y};
    if (canvas_events_)
        canvas_events_->Set_m_last(x, y);
}

// Connects the command layer to this window. user_ must already be set, which wire_documents()
// does, and the canvas, its renderer and the toolbars must exist. The steps build on each other:
// context, view port, program ports, bars, menus, canvas events, and last the starting state of
// the commands.
void MainWindow::wire_commands()
{
    commands_ = std::make_unique<CommandContext>(program_.command_context(*user_));
    CommandHooks& h = commands_->hooks;
    // Starts from empty hooks, so whatever is not set below stays unset.
    h = CommandHooks {};
    // The canvas: redraws, fits, the view plane and the drawing helpers.
    CanvasRenderer& r = *canvas_renderer_;
    view_port_ = std::make_unique<WidgetViewPort>(r, *canvas_);
    // A plain pointer to the port that view_port_ owns; the scroll bars, keys and wheel pass it
    // on.
    canvas_view = view_port_.get();
    // Set only after view_port_ exists. Link methods such as redraw_canvas() and zoom_to_fit()
    // test form and then use view_port_ without a test, so the two lines must not change places.
    command_link_.form = this;
    // One link object serves all four of these ports. The program holds plain pointers to it and
    // does not own it.
    program_.ports.canvas = &command_link_;
    program_.ports.windows = &command_link_;
    program_.ports.documents = &command_link_;
    program_.ports.command_layer = &command_link_;
    view_3d_ = std::make_unique<View3DHost>(program_, *user_, this);
    program_.ports.view3d = view_3d_.get();
    // A refused edit (a result outside the model range) says why here.
    program_.edit_operations.user = user_;
    program_.cam_operations.user = user_;
    // The construction layer draws its preview on this canvas.
    program_.construct_painter = &r;
    h.construct = &program_.construct;

    on_change(Change::Commands, [this] { show_command_state(); });
    make_bar_widgets({*bar_host, *commands_, program_.machine, program_.changes, this});
    shape_bars =
        std::make_unique<ShapeBars>(*bar_host, *commands_, program_.construct_bars, program_.machine, program_.changes);
    program_.ports.bars = shape_bars.get();
    bind_menus();
    // The new value is not passed on: both bars share one handler, which gets the command context
    // and the canvas view.
    for (QScrollBar* bar : {horizontal_scroll, vertical_scroll})
        connect(bar, &QScrollBar::valueChanged, this, [this] { scroll_bar_changed({*commands_, canvas_view}); });
    // Without tracking, Qt sends mouse moves only while a button is held, and the handlers would
    // miss the cursor's movement between clicks.
    canvas_area->setMouseTracking(true);

    // Undo and redo: the command layer follows the restored selection and
    // closes its bars; the tool-layer buttons show the layers the restore
    // recomputed.
    for (ChangeHub::Subscription& s : follow_restores(program_.changes, *commands_))
        subscriptions_.push_back(std::move(s));
    on_change(Change::Selection, [this] { update_tool_buttons_view(); });

    // Needs commands_, because the canvas port, the tools and the Ctrl watch all take references
    // or pointers into it.
    wire_canvas_events();

    // No drawing yet: the object and CAM commands are off.
    disable_object_commands(*commands_, true);
    disable_cam_commands(*commands_, true);
    // Brings the widgets in line once by hand, so the window's first look does not depend on a
    // Commands change arriving.
    show_command_state();
}

// Goes through the view port's redraw, whereas repaint_canvas() just refreshes the canvas widget.
void MainWindow::CommandLink::redraw_canvas(bool skip_preview)
{
    if (form)
        form->view_port_->redraw_canvas(skip_preview);
}

void MainWindow::CommandLink::repaint_canvas()
{
    if (form)
        form->canvas_->refresh();
}

// The renderer changes the view, then shown() makes the scroll bars and the widget follow. Without
// the second call the bars would keep their old positions.
void MainWindow::CommandLink::zoom_to_fit()
{
    if (!form)
        return;
    form->canvas_renderer_->zoom_to_fit();
    form->view_port_->shown();
}

void MainWindow::CommandLink::fit_loaded_drawing(bool centre_on_drawing)
{
    if (!form)
        return;
    form->canvas_renderer_->fit_loaded_drawing(centre_on_drawing);
    form->view_port_->shown();
}

void MainWindow::CommandLink::draw_object_normal(int32_t slot)
{
    if (!form)
        return;
    CanvasRenderer& r = *form->canvas_renderer_;
    DrawOptions o = r.make_draw_options(slot);
    r.draw_object(slot, o);
}

void MainWindow::CommandLink::draw_object_pass(int32_t slot)
{
    if (!form)
        return;
    CanvasRenderer& r = *form->canvas_renderer_;
    DrawOptions o = r.make_draw_options(slot);
    o.erase = true; // the pass flag: no direction marks
    r.draw_object(slot, o);
}

void MainWindow::CommandLink::draw_node_markers(int32_t slot, bool erase)
{
    if (form)
        form->canvas_renderer_->draw_node_markers(slot, erase);
}

void MainWindow::CommandLink::draw_marker(int code, IntPoint pixel)
{
    // The code is cut to eight bits, so it has to lie in 0 to 255; 256 would arrive as 0.
    if (form)
        form->canvas_renderer_->draw_marker(static_cast<uint8_t>(code), pixel);
}

void MainWindow::CommandLink::draw_relative_point_marker()
{
    // Takes the same way as a tool's effect. MainWindowCanvasPort handles just the two text
    // effects itself, so this one goes on to CanvasCommandPort. The port is tested apart from form
    // because it is made later and can be reset earlier.
    if (form && form->canvas_port_)
        form->canvas_port_->take_effect(RelativePointMark {false});
}

IntPoint MainWindow::CommandLink::snap_point(IntPoint pixel)
{
    // Until the link has its form, the conversions hand back their input: a point stays the same
    // point, and 25 pixels count as a length of 25.
    return form ? form->canvas_renderer_->cv.snap_point(pixel) : pixel;
}

IntPoint MainWindow::CommandLink::model_to_screen(IntPoint p)
{
    return form ? form->canvas_renderer_->cv.view.model_to_screen(p) : p;
}

int32_t MainWindow::CommandLink::screen_to_model_length(int32_t pixels)
{
    return form ? form->canvas_renderer_->cv.screen_to_model_length(pixels) : pixels;
}

int MainWindow::CommandLink::view_plane()
{
    return form ? static_cast<int>(form->canvas_renderer_->cv.view.view_plane) : 0;
}

void MainWindow::CommandLink::set_view_plane(int plane)
{
    if (form)
        form->canvas_renderer_->cv.view.view_plane = static_cast<uint8_t>(plane);
}

void MainWindow::CommandLink::focus_canvas()
{
    if (!form)
        return;
    // Key events reach the canvas commands only while canvas_area has the focus. The update()
    // after it schedules a repaint; it does not paint at once.
    form->canvas_area->setFocus();
    form->canvas_area->update();
}

// Feeds a press to the canvas handlers without a Qt event, so command_event() is bypassed. x and y
// are canvas pixels, and shift uses the bits of shift_of(): Shift with Alt is 1 + 4 = 5.
void MainWindow::CommandLink::mouse_down(int button, int shift, double x, double y)
{
    if (form && form->canvas_events_)
        form->canvas_events_->mouse_down(button, shift, x, y);
}

void MainWindow::CommandLink::mouse_up(int button, int shift, double x, double y)
{
    if (form && form->canvas_events_)
        form->canvas_events_->mouse_up(button, shift, x, y);
}

void MainWindow::CommandLink::draw_mode_preview()
{
    if (form && form->canvas_events_)
        form->canvas_events_->draw_mode_preview();
}

void MainWindow::CommandLink::open_property_bar()
{
    if (form && form->canvas_events_)
        form->canvas_events_->selection().open_property_bar();
}

void MainWindow::CommandLink::end_construct_preview()
{
    if (form && form->commands_)
        close_property_bar(*form->commands_, true, false);
}

// The command layer's parts exist once wire_commands() has made them; until
// then these do nothing.
void MainWindow::CommandLink::enter_select_mode()
{
    // The namespace must be written out: inside this method the bare name finds the member
    // function, which takes no context.
    if (form && form->commands_)
        korvida::enter_select_mode(*form->commands_);
}

void MainWindow::CommandLink::update_edit_commands()
{
    if (form && form->commands_)
        korvida::update_edit_commands(*form->commands_);
}

void MainWindow::CommandLink::update_cam_commands()
{
    if (form && form->commands_)
        korvida::update_cam_commands(*form->commands_);
}

void MainWindow::CommandLink::press_select_tool()
{
    // Sets the pressed state of button 1 directly. It does not go through click_cad_button(), so
    // the click's command is not run from here.
    if (form && form->commands_)
        form->commands_->toolbars.cad.set_pressed(1, true);
}

IntPoint MainWindow::CommandLink::cursor_pixel()
{
    if (!form)
        return {};
    // The canvas widget has no border: its mouse events and the cursor read
    // here count from the same corner, so a double click's second press
    // lands on the pixel of the first.
    const QPoint p = form->canvas_area->mapFromGlobal(QCursor::pos());
    // Not limited to the canvas: a cursor left of it or above it gives negative values. The
    // cursor_pixel() of MainWindowCanvasPort differs, as it returns nothing in that case.
    return IntPoint {p.x(), p.y()};
}

bool MainWindow::CommandLink::left_button_down()
{
    // Reads the button's state at this moment, not from an event, and so needs no form. Button 1
    // is the left one, 2 the right one.
    return mouse_button_down(1, false);
}

bool MainWindow::CommandLink::right_button_down()
{
    return mouse_button_down(2, false);
}

// The windows that this class opens itself are tried first, then the openers registered in
// window_openers. Parameters without a param_window also falls through to that lookup. A window
// with no entry, or with an empty opener, is passed over silently.
void MainWindow::CommandLink::open_window(ProgramWindow window)
{
    if (!form)
        return;
    if (window == ProgramWindow::Options)
        form->show_options();
    else if (window == ProgramWindow::About)
        form->show_about();
    else if (window == ProgramWindow::Help)
        form->show_help();
    else if (window == ProgramWindow::Parameters && form->param_window)
        form->show_parameters();
    else if (window == ProgramWindow::Ramp)
        form->show_ramp_editor();
    else if (const auto it = form->window_openers.find(window); it != form->window_openers.end() && it->second)
        it->second();
}

void MainWindow::DocumentLink::close_3d_view()
{
    // Both tests are needed: wire_documents() sets the form of this link, but view_3d_ is made in
    // wire_commands().
    if (form && form->view_3d_)
        form->view_3d_->close_3d_view();
}

void MainWindow::CommandLink::exit_program()
{
    if (form)
        form->quit_program();
}

void MainWindow::CommandLink::toggle_side_panel()
{
    if (form)
        form->toggle_side_panel();
}

void MainWindow::CommandLink::new_document()
{
    if (form)
        form->new_drawing();
}

void MainWindow::CommandLink::open_document()
{
    if (form)
        form->open_drawing();
}

void MainWindow::CommandLink::save_document()
{
    if (form)
        form->save_drawing();
}

void MainWindow::CommandLink::save_document_as()
{
    if (form)
        form->save_drawing_as();
}

void MainWindow::canvas_wheel(int rotation, QPoint global)
{
    // The position comes in screen pixels and is turned into canvas pixels, whichever widget
    // received the wheel event.
    const QPoint p = canvas_area->mapFromGlobal(global);
    MouseWheel({*commands_, canvas_view}, rotation, p.x(), p.y());
}

// Copies the command state to the widgets, in that direction only. It can run at any time after
// wiring and as often as needed: most parts are compared first, so an unchanged state causes no
// canvas refresh.
void MainWindow::show_command_state()
{
    const CommandState& form = commands_->form;
    for (const InputBarEntry& e : kInputBars) {
        const bool shown = form.frame_shown(e.bar);
        // The reference-point frame is made by create_command_parts() and kept in its own member;
        // the other bars are looked up in bars, which must hold an entry for each of them.
        QWidget* w = e.bar == InputBar::ReferencePoints ? reference_frame : bars.at(e.bar);
        // isVisibleTo() tells whether the bar would show if client did. isVisible() is false for
        // everything while the window is still closed, and the comparison would then be wrong.
        if (w->isVisibleTo(client) != shown)
            w->setVisible(shown);
    }
    if (form.frame_shown(InputBar::ReferencePoints)) {
        // Under the CAM toolbar's reference button, at the canvas' right edge.
        const QRect b7 = cam_toolbar->button_rect(7).translated(cam_toolbar->pos());
        // Ends 30 pixels short of the canvas' right edge. With the canvas at x 30, 800 wide, and
        // the frame 242 wide, the frame goes to 30 + 800 - 242 - 30 = 558.
        reference_frame->move(canvas_area->x() + canvas_area->width() - reference_frame->width() - 30, b7.top() + 10);
        reference_frame->raise();
    }
    for (size_t i = 0; i < reference_buttons.size(); ++i) {
        QFont f = reference_buttons[i]->font();
        f.setBold(form.reference_button_bold[i]);
        reference_buttons[i]->setFont(f);
        reference_buttons[i]->setEnabled(form.reference_button_enabled[i]);
    }
    // The cursor label reference_labels[5] is one of the canvas' mark labels.
    ReferenceLabel& label = canvas_renderer_->overlay.reference_labels[5];
    // Only caption and visibility are handled here; move_cursor_labels() sets the position of the
    // same label. The test spares a canvas refresh when neither has changed.
    if (label.caption != form.cursor_label || label.visible != form.cursor_label_shown) {
        label.caption = form.cursor_label;
        label.visible = form.cursor_label_shown;
        canvas_->refresh();
    }
    if (cursor_caption->text() != form.maus_label) {
        cursor_caption->setText(form.maus_label);
        // The caption is placed freely with move(), and no layout is seen to size it, so it has to
        // be fitted to its new text here.
        cursor_caption->adjustSize();
    }
    if (cursor_caption->isVisibleTo(canvas_area) != form.maus_label_shown)
        cursor_caption->setVisible(form.maus_label_shown);
    if (form.canvas_cursor == CanvasCursor::Magnify)
        canvas_area->setCursor(magnify_cursor());
    else
        canvas_area->setCursor(cursor_shape(form.canvas_cursor));
}

// Runs whenever the colour flyout's state reports a change. Pictures are rebuilt even while the
// flyout is hidden, so they are current when it opens.
void MainWindow::show_color_flyout()
{
    const ColorFlyout& f = program_.toolbars.colour_flyout;
    for (size_t i = 0; i < colour_flyout.size(); ++i) {
        QPushButton* b = colour_flyout[i];
        // The tool-layer buttons' picture: the part in the mask colour shows the tool's colour.
        const QImage picture = tool_layer_picture(b->size(), b->devicePixelRatioF(), f.mask_color[i], f.back_color[i]);
        b->setIcon(QIcon(QPixmap::fromImage(picture)));
        b->setIconSize(b->size());
        // The icon is as large as the button; a border or padding would leave it less room than it
        // needs.
        b->setStyleSheet(QStringLiteral("border: none; padding: 0px;"));
        b->setVisible(f.shown);
        if (f.shown)
            b->raise();
    }
}

// Runs after a drawing was successfully created or opened, inside with_one_redraw(). What belongs
// to the previous drawing is ended first, then the view is reset and fitted, and last the commands
// are switched to suit the new document.
void MainWindow::after_document_start()
{
    CommandContext& c = *commands_;
    // The canvas mode of the drawing before ends with it: a reference-point
    // pick's view buttons or the transform frame's bar would stay.
    end_modes_for_new_drawing(c);
    // A shape's bar shows an object of the drawing before, which the next
    // drawing does not hold.
    close_bars(c, BarClosing::DrawingStarts);
    c.editor.property_bar_open = false;
    // Set before the fit, so that the fit works on plane 0 and not on the plane left by the
    // drawing before.
    program_.view.view.view_plane = 0;
    c.canvas().fit_loaded_drawing(false);
    // Open enables the CAD toolbar before it reads; a DIN/ISO program then
    // locks it again.
    enable_cad_toolbar(c);
    if (c.document.diniso_document) {
        lock_cad_toolbar(c);
        lock_cam_toolbar(c);
        // A DIN/ISO program leaves here, so Select All and the object and CAM commands are not
        // enabled for it.
        return;
    }
    c.form.menus.set_enabled(MenuItem::EditSelectAll, true);
    enable_object_commands(c, true);
    enable_cam_commands(c, true);
    // These two follow the general enabling above so that their finer result is the one that
    // stands.
    update_edit_commands(c);
    update_cam_commands(c);
    release_cad_buttons(c);
}

// Returns true to stop an event and false to let Qt go on with it. Until wire_commands() has made
// the context, every event passes untouched.
bool MainWindow::command_event(QObject* watched, QEvent* event)
{
    if (!commands_)
        return false;
    CanvasInput in {*commands_, canvas_view};
    if (watched == canvas_area) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(event);
            canvas_key_down(in, virtual_key(k));
            // Escape alone is stopped here; other keys reach the canvas command and then continue
            // through Qt's normal handling.
            return k->key() == Qt::Key_Escape;
        }
        case QEvent::KeyRelease: {
            const auto* k = static_cast<QKeyEvent*>(event);
            // Qt reports a held key as repeated press and release pairs. Skipping the repeated
            // releases makes the key count as held until it is really let go.
            if (!k->isAutoRepeat())
                canvas_key_up(in, virtual_key(k));
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            // Only the left button double-clicks; a quick second press of
            // another button is a press again, so the popup opens each time.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return canvas_mouse_event(event);
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            // The second press of a left double click does not reach canvas_mouse_event(), so the
            // pixel is stored here before the command runs. toPoint() rounds: 5.6 becomes 6.
            commands_->editor.press_pixel = {p.x(), p.y()};
            canvas_double_click(in);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return canvas_mouse_event(event);
        default:
            return false;
        }
    }
    // Press, drag and release over the CAD toolbar's draw-tool and colour buttons.
    if (cad_toolbar && (watched == cad_toolbar->button_widget(13) || watched == cad_toolbar->button_widget(14))) {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            return false;
        const auto* m = static_cast<QMouseEvent*>(event);
        // The event's own position counts from the small button; going through the screen position
        // gives the CAD toolbar's pixels that flyout_geometry() uses.
        const QPointF at = cad_toolbar->mapFromGlobal(m->globalPosition());
        const FlyoutGeometry g = flyout_geometry();
        if (type == QEvent::MouseButtonPress && m->button() == Qt::LeftButton)
            flyout_mouse_down(*commands_, g, at.x(), at.y());
        else if (type == QEvent::MouseMove)
            flyout_mouse_move(*commands_, g, at.x(), at.y(), m->buttons() & Qt::LeftButton);
        else if (type == QEvent::MouseButtonRelease)
            flyout_mouse_up(*commands_, g, at.x(), at.y());
    }
    // The toolbar button must still receive its press and release, or it would no longer react to
    // an ordinary click.
    return false;
}

} // namespace korvida
