// Main window: its parts. The toolbars are made by the command layer
// (form1_commands.cpp); the canvas is the canvas widget over the program's
// canvas renderer.
#include "mainwindow/form1.h"

#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>

#include "canvas/render/canvas_renderer.h"
#include "canvas/render/canvas_view_port.h"
#include "canvas/widget/picture1.h"
#include "document/model_hooks.h"
#include "mainwindow/about_window.h"
#include "mainwindow/option_dialog.h"
#include "mainwindow/tool_layer_buttons.h"
#include "params/param_dialog.h"
#include "platform/widgets/msgbox2.h"
#include "sidelists/side_window_hooks.h"

namespace korvida {

namespace {

// Gives a one-pixel square at height y; only its position and colour are settled here. The Window
// colour is painted only because autoFillBackground is on.
QFrame* line(QWidget* parent, int y, QColor colour)
{
    auto* l = new QFrame(parent);
    l->setGeometry(0, y, 1, 1);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, colour);
    l->setPalette(pal);
    return l;
}

} // namespace

// The renderer is given *canvas_surface_, so the surface has to be built first. Members are built
// in the order the class declares them, not in the order of this list, so keep the surface
// declared ahead of the renderer.
Form1::Form1(Program& program, const Form1Settings& settings, QWidget* parent)
    : QMainWindow(parent), program_(program),
      canvas_surface_(std::make_unique<CanvasSurface>(800, 600, canvas_colors::BACKGROUND)),
      canvas_renderer_(std::make_unique<CanvasRenderer>(program.view, *canvas_surface_))
{
    Form_Load(settings);
}

// Works on program_, which is held by reference, so the Program must outlive the window. Qt
// deletes the child widgets only after this body, so the hooks are already empty by then.
Form1::~Form1()
{
    // The drawing model's and the command layer's hooks point into this window.
    subscriptions_.clear();
    program_.model_hooks.after_load = nullptr;
    program_.side_window_hooks = SideWindowHooks {};
    program_.command_hooks = CommandHooks {};
    program_.command_state.changed = nullptr;
    program_.command_state.menus.changed = nullptr;
    Toolbars& t = program_.toolbars;
    for (ToolbarState* s :
         {&t.toolbar1, &t.toolbar_cam, &t.toolbar_snap, &t.toolbar3, &t.toolbar4, &t.toolbar_zeichnen})
        s->changed = nullptr;
    t.toolbar_colors.changed = nullptr;
    unregister_blocked_window(this);
    unwire_subsystems();
}

// Keeps what subscribe returns in subscriptions_, which the destructor clears first. Listeners
// that capture this window should be added here, so that they end with it.
void Form1::on_change(Change what, ChangeHub::Listener listener)
{
    subscriptions_.push_back(program_.changes.subscribe(what, std::move(listener)));
}

// The order matters: client comes first as the parent of the parts, the scroll bars exist before
// they are bound to the canvas, and the input bars come after the widgets they cover, because Qt
// stacks later siblings on top.
void Form1::create_parts()
{
    setObjectName(QStringLiteral("Form1"));
    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    Line2[0] = line(client, 0, QColor(128, 128, 128));
    Line2[1] = line(client, 1, QColor(255, 255, 255));

    // The top row: file toolbar, tool-layer buttons, milling-window button,
    // view toolbar. The left column: CAD toolbar, snap toolbar below it.
    for (int i = 0; i < 10; ++i) {
        Command1[static_cast<size_t>(i)] = new ToolLayerButton(i, client);
        // A step of 19 with a width of 18 leaves one pixel between buttons: button 0 starts at x =
        // 154, button 9 at 154 + 9 * 19 = 325.
        Command1[static_cast<size_t>(i)]->setGeometry(154 + i * 19, 4, 18, 25);
        connect(Command1[static_cast<size_t>(i)], &QAbstractButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    create_toolbars();

    // The member Picture1 hides the class of the same name here, hence the korvida:: prefix.
    // canvas_ and Picture1 then point to the same widget.
    canvas_ = new korvida::Picture1(*canvas_renderer_, client);
    Picture1 = canvas_;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setCursor(Qt::ArrowCursor);
    HScroll2 = new QScrollBar(Qt::Horizontal, client);
    HScroll2->setObjectName(QStringLiteral("HScroll2"));
    VScroll1 = new QScrollBar(Qt::Vertical, client);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    canvas_->bind_scroll_bars(HScroll2, VScroll1);

    TabStrip1 = new QTabBar(client);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(false);
    TabStrip1->setUsesScrollButtons(false);
    TabStrip1->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 1px 3px; font-size: 8pt; }"));
    for (const char* t : {"Objekte", "Undo-Redo", "Auswahl"})
        TabStrip1->addTab(QString::fromUtf8(t));
    Frame11 = new QFrame(client);
    Frame11->setObjectName(QStringLiteral("Frame11"));
    Frame11->setFrameShape(QFrame::StyledPanel);
    // Without tracking, the frame would get move events only while a mouse button is held, and the
    // event filter would see no plain hovering.
    Frame11->setMouseTracking(true);
    Frame11->installEventFilter(this);
    // The handler counts tabs from 1, so "Objekte" arrives as 1 and "Auswahl" as 3. tabBarClicked
    // also fires for the tab already chosen, and gives -1 beside the tabs, which arrives as 0.
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int i) { TabStrip1_Click(i + 1); });

    create_side_windows();

    // The input bars lie over the top row while one is open.
    for (const char* name : {"Frame2", "Frame3", "Frame4", "Frame5", "Frame6", "Frame7", "Frame8", "Frame9", "Frame10",
                             "Frame12", "Frame13"}) {
        auto* bar = new QFrame(client);
        bar->setObjectName(QString::fromLatin1(name));
        bar->setFrameShape(QFrame::StyledPanel);
        // An opaque background keeps the buttons underneath from showing through.
        bar->setAutoFillBackground(true);
        bar->hide();
        // The map finds a bar by its object name, so the names in the list above serve as keys.
        bars[bar->objectName()] = bar;
    }
    Picture1->installEventFilter(this);
    client->installEventFilter(this);
    create_command_parts();
}

void Form1::create_status_bar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(true);
    // A width of 0 marks the panel that takes the remaining room: it gets no fixed width and a
    // stretch of 1, while the others keep 180, 180 and 220 pixels. The array needs an entry for
    // every element of status_panels.
    const int widths[] = {180, 180, 220, 0};
    for (size_t i = 0; i < status_panels.size(); ++i) {
        status_panels[i] = new QLabel(bar);
        status_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        status_panels[i]->setFrameShape(QFrame::StyledPanel);
        status_panels[i]->setFrameShadow(QFrame::Sunken);
        if (widths[i] > 0)
            status_panels[i]->setFixedWidth(widths[i]);
        bar->addWidget(status_panels[i], widths[i] > 0 ? 0 : 1);
    }
    // The progress bar lives in the third panel.
    ProgressBar1 = new QProgressBar(status_panels[2]);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    // A child hidden explicitly stays hidden when its parent is shown, so the bar appears only
    // when asked for.
    ProgressBar1->hide();
}

// Sets every button from the layer state, not just the one clicked, so a change that touches
// several layers shows fully.
void Form1::update_tool_buttons_view()
{
    for (ToolLayerButton* b : Command1)
        b->show_state(program_.tool_layers);
}

// index counts from 0. The layer state changes first, since the buttons are then refreshed from
// it.
void Form1::Command1_Click(int index)
{
    click_tool_layer(index, program_.tool_layers, program_.drawing, program_.editor);
    update_tool_buttons_view();
    redraw_canvas();
    // The callback may be unset, and calling an empty one would fail.
    if (refresh_object_manager)
        refresh_object_manager(-1);
    // Hands the keyboard back to the canvas after the click on a button.
    Picture1->setFocus();
}

// frmOption must already exist here; unlike the about window, it is not made on demand.
void Form1::mnuOption_Click()
{
    frmOption->show();
    frmOption->raise();
    frmOption->activateWindow();
}

void Form1::mnuAbout_Click()
{
    // Made on the first call and reused afterwards; as a child of this window it is deleted with
    // it.
    if (!frmAbout)
        frmAbout = new AboutWindow(this);
    frmAbout->show();
    frmAbout->raise();
}

} // namespace korvida
