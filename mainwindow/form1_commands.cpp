// Main window: the command layer's widgets and wiring. The toolbars, the
// flyouts, the reference-point buttons and the input bars show the command
// state; the menus, toolbar clicks, canvas keys, double click, wheel and
// scroll bars run the command layer; the hooks connect it to this window and
// to the parts of the program that exist.
#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>

#include "canvas/render/canvas_view_port.h"
#include "canvas/widget/picture1.h"
#include "document/undo.h"
#include "edit/radius_compensation.h"
#include "edit/selection_edits.h"
#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "editor/menu_commands.h"
#include "mainwindow/form1.h"
#include "mainwindow/frm_sel_manager.h"
#include "mainwindow/toolbar_icons.h"
#include "mainwindow/toolbar_widgets.h"
#include "platform/widgets/input_state.h"
#include "sidelists/side_window_hooks.h"
#include "state/program_state.h"

namespace korvida {

namespace {

// Toolbar1's pictures; the colour button shows its tool in the tool's
// current colour.
QIcon cad_icon(const ToolLayers& layers, int image)
{
    // Images from the base + 1 to the base + 10 stand for tools 1 to 10, so base + 3 gives tool 3.
    // The base itself and everything outside this range fall through to the plain CAD picture.
    if (image > COLOR_TOOL_IMAGE_BASE && image <= COLOR_TOOL_IMAGE_BASE + 10) {
        const int tool = image - COLOR_TOOL_IMAGE_BASE;
        // The colour is looked up when the callback runs, not here. The callback holds layers by
        // reference, so the ToolLayers object must live as long as the callback can be called.
        return tool_icon(tool, [tool, &layers] { return layers.color_of(tool); });
    }
    return toolbar_icon(ImageList::Cad, image);
}

// The zoom-window cursor "magnify": a lens with its handle.
QCursor magnify_cursor()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(QRect(2, 2, 14, 14));
    p.drawLine(14, 14, 24, 24);
    // The hot spot (9, 9) is the centre of the lens: the ellipse starts at 2 and is 14 wide, and 2
    // + 14 / 2 = 9.
    return QCursor(pm, 9, 9);
}

Qt::CursorShape cursor_shape(CanvasCursor c)
{
    // Magnify has no stock shape here and would come out as an arrow, so show_command_state tests
    // for it first and uses magnify_cursor instead.
    switch (c) {
    case CanvasCursor::Cross:
        return Qt::CrossCursor;
    case CanvasCursor::SizeAll:
        return Qt::SizeAllCursor;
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
    // Qt gives the same key code for plus and minus on the keypad and on the main block; only this
    // modifier tells them apart.
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_Control:
        return vk::CTRL;
    case Qt::Key_Escape:
        return vk::ESCAPE;
    case Qt::Key_Space:
        return vk::SPACE;
    case Qt::Key_Delete:
        return vk::DELETE_KEY;
    case Qt::Key_Plus:
        return keypad ? vk::ADD : vk::OEM_PLUS;
    case Qt::Key_Minus:
        return keypad ? vk::SUBTRACT : vk::OEM_MINUS;
    default:
        break;
    }
    if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        return e->key(); // the letters' codes are their capitals
    // Qt numbers its special keys, such as the arrows and function keys, from 0x01000000 up, so
    // they become 0. This is also why Escape, Delete and Control need their own cases above. Codes
    // below 256, such as the digits, pass through unchanged.
    return e->key() < 256 ? e->key() : 0;
}

PixelRect pixel_rect(const QRect& r)
{
    // Passes width and height, not right() and bottom(), because QRect::right() is left + width -
    // 1 and so one pixel short of the edge.
    return {r.left(), r.top(), r.width(), r.height()};
}

} // namespace

void Form1::create_toolbars()
{
    // Builds the bars as children of client, which must exist by now. The click handlers use
    // commands_ only when a click arrives, so the toolbars can be built before wire_commands has
    // created it, but no click may come before that.
    Toolbars& t = program_.toolbars;
    Toolbar3 = new BoundToolbar(QStringLiteral("Toolbar3"), t.toolbar3, Qt::Horizontal, client,
                                [](int n) { return toolbar_icon(ImageList::File, n); });
    Toolbar3->setGeometry(2, 4, Toolbar3->sizeHint().width(), 26);
    auto* fraes = new QToolButton(client);
    fraes->setObjectName(QStringLiteral("Btn_Fraes"));
    fraes->setToolTip(QStringLiteral("Fenster zum Fräsen öffnen"));
    fraes->setIcon(milling_icon());
    fraes->setGeometry(350, 4, 25, 25);
    Btn_Fraes = fraes;
    Toolbar4 = new BoundToolbar(QStringLiteral("Toolbar4"), t.toolbar4, Qt::Horizontal, client,
                                [](int n) { return toolbar_icon(ImageList::View, n); });
    Toolbar4->setGeometry(384, 4, Toolbar4->sizeHint().width(), 26);
    Toolbar1 = new BoundToolbar(QStringLiteral("Toolbar1"), t.toolbar1, Qt::Vertical, client,
                                [this](int image) { return cad_icon(program_.tool_layers, image); });
    Toolbar1->setGeometry(2, 34, 26, Toolbar1->sizeHint().height());
    Toolbar_Snap = new BoundToolbar(QStringLiteral("Toolbar_Snap"), t.toolbar_snap, Qt::Vertical, client,
                                    [](int n) { return toolbar_icon(ImageList::Snap, n); });
    // Needs Toolbar1's final geometry, so it must follow the setGeometry of Toolbar1.
    // QRect::bottom() is top + height - 1: with a height of 300 the bottom is 34 + 300 - 1 = 333
    // and this bar starts at 341, which leaves 7 free pixels.
    Toolbar_Snap->setGeometry(2, Toolbar1->geometry().bottom() + 8, 26, Toolbar_Snap->sizeHint().height());
    Toolbar_CAM = new BoundToolbar(QStringLiteral("Toolbar_CAM"), t.toolbar_cam, Qt::Vertical, client,
                                   [](int n) { return toolbar_icon(ImageList::Cam, n); });
    // Only the size is set here, from the layout; unlike the other bars, this one gets no position
    // in this method.
    Toolbar_CAM->resize(layout_.toolbar_cam.width, layout_.toolbar_cam.height);

    connect(Toolbar1, &BoundToolbar::buttonClicked, this, [this](int n) { Toolbar1_ButtonClick(*commands_, n); });
    connect(Toolbar_CAM, &BoundToolbar::buttonClicked, this, [this](int n) { Toolbar_CAM_ButtonClick(*commands_, n); });
    connect(Toolbar_Snap, &BoundToolbar::buttonClicked, this,
            [this](int n) { Toolbar_Snap_ButtonClick(*commands_, n); });
    connect(Toolbar3, &BoundToolbar::buttonClicked, this, [this](int n) { Toolbar3_ButtonClick(*commands_, n); });
    connect(Toolbar4, &BoundToolbar::buttonClicked, this, [this](int n) { Toolbar4_ButtonClick(*commands_, n); });
    connect(fraes, &QToolButton::clicked, this, [this] { open_milling_window(*commands_); });
    // The flyouts open from a press on button 13 or 14 and a drag.
    for (int n : {13, 14})
        Toolbar1->button_widget(n)->installEventFilter(this);
}

void Form1::create_command_parts()
{
    // Builds the parts that float over the drawing: the flyouts are children of Picture1 and the
    // reference-point frame is a child of client, so both parents must exist first.
    Toolbars& t = program_.toolbars;
    Toolbar_Zeichnen = new BoundToolbar(QStringLiteral("Toolbar_Zeichnen"), t.toolbar_zeichnen, Qt::Horizontal,
                                        Picture1, [](int n) { return toolbar_icon(ImageList::Zeichnen, n); });
    Toolbar_Zeichnen->move(0, 256);
    Toolbar_Zeichnen->resize(Toolbar_Zeichnen->sizeHint());
    // The buttons stand edge to edge: the first starts at 0, the last at 18 * 9 = 162 and ends at
    // 180. flyout_geometry multiplies the first button's width by 10, so all ten must keep the
    // same width and leave no gaps.
    for (int i = 0; i < 10; ++i) {
        auto* b = new QPushButton(Picture1);
        b->setObjectName(QStringLiteral("Toolbar_colors_%1").arg(i + 1));
        b->setGeometry(18 * i, 275, 18, 25);
        // A press on a colour must not take the keyboard focus, or key events would no longer
        // reach the canvas.
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        Toolbar_colors[static_cast<size_t>(i)] = b;
    }
    // Runs when the flyout's state changes; show_color_flyout then copies colours and visibility
    // to the ten buttons.
    t.toolbar_colors.changed = [this] { show_color_flyout(); };

    Frame1 = new QFrame(client);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    // A plain QFrame does not paint its background, so the drawing would show between the buttons
    // without this.
    Frame1->setAutoFillBackground(true);
    static const char* const CAPTIONS[7] = {"NP", "R1", "R2", "R3", "R4", "NPx", "NPy"};
    for (int i = 0; i < 7; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(CAPTIONS[i]), Frame1);
        b->setObjectName(QStringLiteral("Command6_%1").arg(i));
        // A step of 34 with a width of 33 leaves one pixel between buttons. The seventh starts at
        // 2 + 34 * 6 = 206 and ends at 239, inside the frame's width of 2 + 238 + 2 = 242.
        b->setGeometry(2 + 34 * i, 2, 33, 22);
        // The index is captured by value and is the same one that show_command_state uses for
        // command6_bold and command6_enabled, so the order of the captions must match those
        // arrays.
        connect(b, &QPushButton::clicked, this, [this, i] { choose_reference_point(*commands_, i); });
        Command6[static_cast<size_t>(i)] = b;
    }
    Frame1->resize(2 + 34 * 7 + 2, 26);
    Frame1->hide();
}

FlyoutGeometry Form1::flyout_geometry() const
{
    // Collects the rectangles that the Toolbar1 mouse handlers test the drag against. All of them
    // are in Toolbar1's coordinates, as is the pointer position that command_event passes along
    // with them.
    FlyoutGeometry g;
    const QRect b13 = Toolbar1->button_rect(13);
    const QRect b14 = Toolbar1->button_rect(14);
    g.button13_top = b13.top();
    g.button13_height = b13.height();
    g.button14_top = b14.top();
    g.button14_height = b14.height();
    // The flyouts lie on the canvas; the drag is measured in Toolbar1's pixels.
    const QPoint origin = Toolbar1->mapFromGlobal(Picture1->mapToGlobal(QPoint(0, 0)));
    // The flyout's geometry is relative to Picture1; adding the canvas corner as seen from
    // Toolbar1 moves it over. With the corner at (28, 0), a flyout at (0, 256) becomes (28, 256).
    QRect z = Toolbar_Zeichnen->geometry().translated(origin);
    g.zeichnen = pixel_rect(z);
    // Kept at 1 or more, so the handlers are never given a zero button width, even if the button's
    // rectangle is empty.
    g.zeichnen_button_width = std::max(1, Toolbar_Zeichnen->button_rect(1).width());
    const QRect c0 = Toolbar_colors[0]->geometry().translated(origin);
    // One rectangle for the whole row, taken from its first button: 18 pixels wide gives 180.
    g.colors = {c0.left(), c0.top(), c0.width() * 10, c0.height()};
    g.color_button_width = std::max(1, c0.width());
    return g;
}

void Form1::Set_m_last(int x, int y)
{
    // Writes into the command state, so wire_commands must have run before the first call.
    commands_->form.last_mouse = {x, y};
}

void Form1::wire_commands()
{
    // Everything below hangs on this object. user_ and canvas_renderer_ must be set before this
    // method runs, and the toolbars, bars and frames must exist, because show_command_state
    // touches them at the end.
    commands_ = std::make_unique<CommandContext>(program_.command_context(*user_));
    CommandHooks& h = commands_->hooks;
    // Starts from an empty set, so only the hooks assigned from here on are in place.
    h = CommandHooks {};
    // The canvas: redraws, fits, the view plane and the drawing helpers.
    CanvasRenderer& r = *canvas_renderer_;
    // The port and many of the hooks keep a reference to the renderer, so it must outlive them;
    // replacing the renderer means wiring again.
    view_port_ = std::make_unique<RendererViewPort>(r);
    // What follows a change of the view: the scroll bars are brought in line with it, then the
    // canvas is redrawn. The zoom_to_fit hook calls this itself after fitting.
    view_port_->shown = [this] {
        canvas_->sync_scroll_bars();
        canvas_->refresh();
    };
    canvas_view = view_port_.get();
    h.redraw_canvas = [this](bool skip_preview) { view_port_->redraw_canvas(skip_preview); };
    h.repaint_canvas = [this] { canvas_->refresh(); };
    h.zoom_to_fit = [this, &r] {
        r.zoom_to_fit();
        view_port_->shown();
    };
    h.draw_object_normal = [&r](int32_t slot) {
        DrawOptions o = r.make_draw_options(slot);
        r.draw_object(slot, o);
    };
    h.draw_object_pass = [&r](int32_t slot) {
        // The options are made for the slot and changed only in this local copy, so the erase flag
        // does not carry over to the next normal draw.
        DrawOptions o = r.make_draw_options(slot);
        o.erase = true; // the pass flag: no direction marks
        r.draw_object(slot, o);
    };
    h.draw_node_markers = [&r](int32_t slot, bool erase) { r.draw_node_markers(slot, erase); };
    h.draw_marker = [&r](int code, IntPoint at) { r.draw_marker(static_cast<uint8_t>(code), at); };
    h.build_segment_list = [&r] { r.cv.build_segment_list(); };
    h.snap_point = [&r](IntPoint px) { return r.cv.snap_point(px); };
    h.screen_to_model_length = [&r](int32_t n) { return r.cv.screen_to_model_length(n); };
    h.build_snap_points = [&r](bool collect) { r.cv.build_snap_points(collect); };
    h.focus_canvas = [this] {
        Picture1->setFocus();
        Picture1->update();
    };
    h.view_plane = [&r] { return static_cast<int>(r.cv.view.view_plane); };
    // Only stores the plane, cut to eight bits; it redraws nothing, so the caller has to ask for
    // that.
    h.set_view_plane = [&r](int plane) { r.cv.view.view_plane = static_cast<uint8_t>(plane); };
    // The window's own callback is read at call time, so it may be set after this wiring; while it
    // is empty the call does nothing.
    h.refresh_object_manager = [this](int flag) {
        if (refresh_object_manager)
            refresh_object_manager(flag);
    };
    h.save_selection = [this] { frmSelManager->SaveSelection(); };
    h.left_button_down = [] { return mouse_button_down(1, false); };
    h.right_button_down = [] { return mouse_button_down(2, false); };
    h.cursor_on_canvas = [this] {
        const QPoint p = Picture1->mapFromGlobal(QCursor::pos());
        // Shifts the position by one pixel each way: a pointer at canvas pixel (101, 51) is
        // reported as (100, 50). Outside the canvas the values can be negative or larger than its
        // size.
        return IntPoint {p.x() - 1, p.y() - 1};
    };
    // Undo, redo and recording each build a fresh context from the program, so no context is held
    // between commands.
    h.perform_undo = [this] {
        UndoContext ctx = program_.undo_context();
        perform_undo(ctx, false);
    };
    h.perform_redo = [this] {
        UndoContext ctx = program_.undo_context();
        perform_redo(ctx, false);
    };
    h.record_undo_step = [this](const QString& description) {
        UndoContext ctx = program_.undo_context();
        record_undo_step(ctx, UndoInfo {Flag16::yes(), Flag16::no(), Flag16::no(), description, 11});
    };
    h.new_document = [this] { mnuNeu_Click(); };
    h.open_document = [this] { mnuOeffnen_Click(); };
    h.save_document = [this] { mnuSpeichern_Click(); };
    h.save_document_as = [this] { mnuSpeichernAls_Click(); };
    h.exit_program = [this] { mnuExit_Click(); };
    h.toggle_side_panel = [this] { mnutoolsLeiste_Click(); };
    // Two windows and the help file are handled by name; other names are looked up in
    // window_openers at call time. An opener may therefore be registered later, and an unknown
    // name or an empty opener does nothing.
    h.open_window = [this](const char* name) {
        const QString window = QString::fromLatin1(name);
        if (window == QLatin1String("frmOption"))
            mnuOption_Click();
        else if (window == QLatin1String("frmAbout"))
            mnuAbout_Click();
        else if (window == QLatin1String("help"))
            QDesktopServices::openUrl(QUrl::fromLocalFile(program_.program.help_file));
        else if (const auto it = window_openers.find(window); it != window_openers.end() && it->second)
            it->second();
    };

    // Edit operations and radius compensation that exist.
    h.delete_selection = [this] {
        // As with undo, the context is built for this one call, here and in the two hooks below.
        SelectionEditContext ctx = program_.selection_edit_context();
        delete_selection(ctx);
    };
    h.set_tool_of_selection = [this](int tool) {
        SelectionEditContext ctx = program_.selection_edit_context();
        set_tool_of_selection(ctx, static_cast<int16_t>(tool));
    };
    h.set_active_of_selection = [this](bool active) {
        SelectionEditContext ctx = program_.selection_edit_context();
        set_active_of_selection(ctx, active);
    };
    h.compute_radius_compensation = [this](int32_t slot) {
        compute_radius_compensation(program_.radius_compensation(), slot);
    };

    // The side windows reach the command layer through their hooks.
    SideWindowHooks& side = program_.side_window_hooks;
    side.enter_select_mode = [this] { enter_select_mode(*commands_); };
    side.update_edit_commands = [this] { update_edit_commands(*commands_); };
    side.update_cam_commands = [this] { update_cam_commands(*commands_); };
    side.press_select_tool = [this] { commands_->toolbars.toolbar1.set_pressed(1, true); };
    // Any flag other than 0 skips the preview, so both 1 and -1 count as set.
    side.redraw_canvas = [this](int16_t flag) { view_port_->redraw_canvas(flag != 0); };
    side.draw_object = [this](int32_t slot) { run_hook(commands_->hooks.draw_object_normal, slot); };
    side.end_construct_preview = [this] { close_property_bar(*commands_, true, false); };
    side.compute_extents = [this] { program_.view.compute_extents(); };
    // This hook is not set in this method. It is read from commands_ when the side window calls,
    // so one assigned later is the one used.
    side.open_property_bar = [this] { run_hook(commands_->hooks.open_property_bar); };
    side.view_3d_rebuild = [this] { program_.editor.view_3d_rebuild = 1; };

    CommandState& form = commands_->form;
    // From here on a reported change of the command state goes straight to the widgets, so those
    // that show_command_state uses must already exist.
    form.changed = [this] { show_command_state(); };
    bind_menus();
    // The wheel position comes in as a screen position and is mapped to canvas pixels. The call
    // needs its namespace because the member of the same name would hide the free function.
    MouseWheel = [this](int, int rotation, int x, int y) {
        const QPoint p = Picture1->mapFromGlobal(QPoint(x, y));
        korvida::MouseWheel({*commands_, canvas_view}, rotation, p.x(), p.y());
    };
    // valueChanged also fires when code moves a bar, unless its signals are blocked, so the
    // handler is not limited to drags by the user.
    for (QScrollBar* bar : {HScroll2, VScroll1})
        connect(bar, &QScrollBar::valueChanged, this, [this] { scroll_bar_changed({*commands_, canvas_view}); });
    // Without tracking, Qt sends move events only while a button is held, and last_mouse_pixel
    // would stand still between clicks.
    Picture1->setMouseTracking(true);

    // No drawing yet: the object and CAM commands are off.
    disable_object_commands(*commands_, true);
    disable_cam_commands(*commands_, true);
    // Called directly once, so the widgets match the starting state whether or not the calls above
    // reported a change.
    show_command_state();
}

void Form1::show_command_state()
{
    // Copies the whole command state to the widgets. It can run on every change, so the costly
    // steps below compare before they act.
    const CommandState& form = commands_->form;
    for (const char* name : FRAME_NAMES) {
        // Every name in FRAME_NAMES other than Frame1 must have an entry in bars, since at()
        // throws for a missing one. The test uses isVisibleTo, which gives the right answer even
        // while the main window itself is not shown yet.
        const bool shown = form.frame_shown(name);
        QWidget* w = QLatin1String(name) == QLatin1String("Frame1") ? Frame1 : bars.at(QString::fromLatin1(name));
        if (w->isVisibleTo(client) != shown)
            w->setVisible(shown);
    }
    if (form.frame_shown("Frame1")) {
        // Under the CAM toolbar's reference button, at the canvas' right edge.
        const QRect b7 = Toolbar_CAM->button_rect(7).translated(Toolbar_CAM->pos());
        // The button's rectangle was moved into client's coordinates, which Frame1 and Picture1
        // share. With the canvas at x 30 and 800 wide, the 242 wide frame goes to 30 + 800 - 242 -
        // 30 = 558.
        Frame1->move(Picture1->x() + Picture1->width() - Frame1->width() - 30, b7.top() + 10);
        Frame1->raise();
    }
    for (size_t i = 0; i < Command6.size(); ++i) {
        // font() gives a copy, so the changed font has to be set again to take effect.
        QFont f = Command6[i]->font();
        f.setBold(form.command6_bold[i]);
        Command6[i]->setFont(f);
        Command6[i]->setEnabled(form.command6_enabled[i]);
    }
    // The cursor label reflabel1(5) is one of the canvas' mark labels.
    ReferenceLabel& label = canvas_renderer_->overlay.reflabel1[5];
    // The label is painted by the canvas, so a change needs a refresh; without the test each state
    // change would redraw the whole drawing.
    if (label.caption != form.cursor_label || label.visible != form.cursor_label_shown) {
        label.caption = form.cursor_label;
        label.visible = form.cursor_label_shown;
        canvas_->refresh();
    }
    // Magnify is a drawn cursor, not a stock shape, so it is handled before cursor_shape.
    if (form.canvas_cursor == CanvasCursor::Magnify)
        Picture1->setCursor(magnify_cursor());
    else
        Picture1->setCursor(cursor_shape(form.canvas_cursor));
}

void Form1::show_color_flyout()
{
    const ColorFlyout& f = program_.toolbars.toolbar_colors;
    for (size_t i = 0; i < Toolbar_colors.size(); ++i) {
        QPushButton* b = Toolbar_colors[i];
        // The tool-layer buttons' picture: the part in the mask colour shows the tool's colour.
        const QImage picture = tool_layer_picture(b->size(), b->devicePixelRatioF(), f.mask_color[i], f.back_color[i]);
        b->setIcon(QIcon(QPixmap::fromImage(picture)));
        // The picture is made at the button's full size, so the icon gets that size too; the style
        // below removes the border and padding that would take room from it.
        b->setIconSize(b->size());
        b->setStyleSheet(QStringLiteral("border: none; padding: 0px;"));
        // All ten buttons follow the one shown flag. They are raised only when shown, to lie above
        // their siblings on the canvas.
        b->setVisible(f.shown);
        if (f.shown)
            b->raise();
    }
}

void Form1::after_document_start()
{
    // Brings view and commands to their starting state for a document just opened or created. It
    // uses commands_ and its hooks, so wire_commands must have run.
    CommandContext& c = *commands_;
    // Set before the fit, so that the fit already runs with plane 0.
    program_.view.view.view_plane = 0;
    run_hook(c.hooks.zoom_to_fit);
    // Open enables the CAD toolbar before it reads; a DIN/ISO program then
    // locks it again.
    enable_cad_toolbar(c);
    // A DIN/ISO document stops here: the CAD and CAM toolbars end up locked, and the object and
    // CAM commands are not enabled by this method.
    if (c.document.diniso_document) {
        lock_cad_toolbar(c);
        lock_cam_toolbar(c);
        return;
    }
    c.form.menus.set_enabled(QStringLiteral("mnuBearbeitenAlles"), true);
    enable_object_commands(c, true);
    enable_cam_commands(c, true);
    // The updates follow the general enabling, so that it cannot overwrite what they set for the
    // current selection and state.
    update_edit_commands(c);
    update_cam_commands(c);
    release_cad_buttons(c);
}

bool Form1::command_event(QObject* watched, QEvent* event)
{
    // The filter on Toolbar1's buttons is installed before the command context exists; until then
    // events pass through untouched.
    if (!commands_)
        return false;
    CanvasInput in {*commands_, canvas_view};
    if (watched == Picture1) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(event);
            Picture1_KeyDown(in, virtual_key(k));
            // Only Escape is reported as handled. Other keys run their command and then still go
            // on to the canvas widget.
            return k->key() == Qt::Key_Escape;
        }
        case QEvent::KeyRelease: {
            const auto* k = static_cast<QKeyEvent*>(event);
            // A held key makes Qt send repeated release and press pairs. Only the real release
            // counts as key up, while key down runs for each repeat.
            if (!k->isAutoRepeat())
                Picture1_KeyUp(in, virtual_key(k));
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Qt sends the double click in place of the second press, so the press position is
            // stored here, before the handler that may read it.
            commands_->editor.press_pixel = {p.x(), p.y()};
            Picture1_DblClick(in);
            return true;
        }
        case QEvent::MouseButtonPress: {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Only notes the position; returning false lets the canvas handle the press itself.
            commands_->editor.press_pixel = {p.x(), p.y()};
            return false;
        }
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Moves and releases both update the last position, so after a drag it holds the point
            // of release.
            commands_->editor.last_mouse_pixel = {p.x(), p.y()};
            return false;
        }
        default:
            return false;
        }
    }
    // Press, drag and release over Toolbar1's draw-tool and colour buttons.
    if (Toolbar1 && (watched == Toolbar1->button_widget(13) || watched == Toolbar1->button_widget(14))) {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            return false;
        const auto* m = static_cast<QMouseEvent*>(event);
        // While the mouse button is down, Qt keeps sending the moves to the pressed tool button,
        // in that button's coordinates. Going through the screen position gives Toolbar1
        // coordinates, which fit flyout_geometry also when the pointer is over the canvas.
        const QPointF at = Toolbar1->mapFromGlobal(m->globalPosition());
        // Worked out for each event, so it follows a moved canvas or toolbar.
        const FlyoutGeometry g = flyout_geometry();
        if (type == QEvent::MouseButtonPress && m->button() == Qt::LeftButton)
            Toolbar1_MouseDown(*commands_, g, at.x(), at.y());
        else if (type == QEvent::MouseMove)
            Toolbar1_MouseMove(*commands_, g, at.x(), at.y(), m->buttons() & Qt::LeftButton);
        else if (type == QEvent::MouseButtonRelease)
            Toolbar1_MouseUp(*commands_, g, at.x(), at.y());
    }
    // Press and release are passed on, so the tool button still gets its normal click besides the
    // flyout handling.
    return false;
}

} // namespace korvida
