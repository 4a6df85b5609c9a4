// Main window: its parts. The toolbars are made by the command layer
// (main_window_commands.cpp); the canvas is the canvas widget over the program's
// canvas renderer.
#include "mainwindow/main_window.h"

#include "canvas/tools/transform_drag.h"
#include "editor/canvas_tools.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QUrl>
#include <algorithm>

#include "canvas/render/canvas_renderer.h"
#include "canvas/render/canvas_view_port.h"
#include "canvas/tools/canvas_events.h"
#include "canvas/widget/canvas_widget.h"
#include "document/model_hooks.h"
#include "mainwindow/about_window.h"
#include "mainwindow/option_dialog.h"
#include "mainwindow/status_progress.h"
#include "mainwindow/tool_layer_buttons.h"
#include "params/param_dialog.h"
#include "platform/widgets/msgbox2.h"
#include "view3d/view_3d_host.h"

namespace korvida {

namespace {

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

MainWindow::MainWindow(Program& program, const MainWindowSettings& settings, QWidget* parent)
    : QMainWindow(parent), program_(program),
      canvas_surface_(std::make_unique<CanvasSurface>(800, 600, canvas_colors::kBackground)),
      canvas_renderer_(std::make_unique<CanvasRenderer>(program.view, *canvas_surface_))
{
    load_window(settings);
}

MainWindow::~MainWindow()
{
    // The drawing model's and the command layer's hooks point into this window.
    subscriptions_.clear();
    unwire_canvas_events();
    // The 3-D view lets go of its device before the window goes.
    program_.ports.view3d = nullptr;
    view_3d_.reset();
    program_.ports.command_layer = nullptr;
    program_.ports.canvas = nullptr;
    program_.ports.windows = nullptr;
    program_.ports.documents = nullptr;
    program_.ports.bars = nullptr;
    shape_bars.reset();
    program_.edit_operations.user = nullptr;
    program_.cam_operations.user = nullptr;
    tool_values_.form = nullptr;
    command_link_.form = nullptr;
    document_link_.form = nullptr;
    program_.command_hooks = CommandHooks {};
    program_.command_state.menus.changed = nullptr;
    Toolbars& t = program_.toolbars;
    for (ToolbarState* s : {&t.cad, &t.cam, &t.snap, &t.file, &t.view, &t.draw_tools})
        s->changed = nullptr;
    t.colour_flyout.changed = nullptr;
    unregister_blocked_window(this);
    unwire_subsystems();
}

void MainWindow::on_change(Change what, ChangeHub::Listener listener)
{
    subscriptions_.push_back(program_.changes.subscribe(what, std::move(listener)));
}

void MainWindow::create_parts()
{
    setObjectName(QStringLiteral("MainWindow"));
    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    separator_lines[0] = line(client, 0, QColor(128, 128, 128));
    separator_lines[1] = line(client, 1, QColor(255, 255, 255));

    // The top row: file toolbar, tool-layer buttons, milling-window button,
    // view toolbar. The left column: CAD toolbar, snap toolbar below it.
    for (int i = 0; i < 10; ++i) {
        tool_layer_buttons[static_cast<size_t>(i)] = new ToolLayerButton(i, client);
        tool_layer_buttons[static_cast<size_t>(i)]->setGeometry(154 + i * 19, 4, 18, 25);
        connect(tool_layer_buttons[static_cast<size_t>(i)], &QAbstractButton::clicked, this,
                [this, i] { run_command([this, i] { click_tool_layer_button(i); }); });
    }
    create_toolbars();
    // The file toolbar ends in a gap that reaches under the first buttons;
    // made after them, it would lie on top and swallow their clicks.
    for (ToolLayerButton* b : tool_layer_buttons)
        b->raise();

    canvas_ = new korvida::CanvasWidget(*canvas_renderer_, client);
    canvas_area = canvas_;
    canvas_area->setObjectName(QStringLiteral("canvas_area"));
    canvas_area->setCursor(Qt::ArrowCursor);
    horizontal_scroll = new QScrollBar(Qt::Horizontal, client);
    horizontal_scroll->setObjectName(QStringLiteral("horizontal_scroll"));
    vertical_scroll = new QScrollBar(Qt::Vertical, client);
    vertical_scroll->setObjectName(QStringLiteral("vertical_scroll"));
    canvas_->bind_scroll_bars(horizontal_scroll, vertical_scroll);
    // The caption the tools show beside the cursor ("Relativpunkt"), hidden
    // until a tool asks for it.
    cursor_caption = new QLabel(canvas_area);
    cursor_caption->setObjectName(QStringLiteral("cursor_caption"));
    cursor_caption->setAutoFillBackground(true);
    cursor_caption->hide();

    side_tabs = new QTabBar(client);
    side_tabs->setObjectName(QStringLiteral("side_tabs"));
    side_tabs->setExpanding(false);
    side_tabs->setDrawBase(false);
    side_tabs->setUsesScrollButtons(false);
    // Small captions, so that the three tabs fit the panel's width, in the
    // bar's own font (one in the style sheet is not the font that measures
    // the bar). The padding keeps each caption clear of its tab's frame line,
    // which the last letter ran into ("Auswah|").
    QFont tab_font = side_tabs->font();
    tab_font.setPointSize(8);
    side_tabs->setFont(tab_font);
    side_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 1px 4px; }"));
    for (const char* t : {"Objekte", "Undo-Redo", "Auswahl"})
        side_tabs->addTab(QString::fromUtf8(t));
    side_panel = new QFrame(client);
    side_panel->setObjectName(QStringLiteral("side_panel"));
    side_panel->setFrameShape(QFrame::StyledPanel);
    side_panel->setMouseTracking(true);
    side_panel->installEventFilter(this);
    connect(side_tabs, &QTabBar::tabBarClicked, this, [this](int i) { choose_side_tab(i + 1); });

    create_side_windows();

    // The input bars lie in a band under the row of toolbars, above the
    // canvas (MainLayout::input_bar).
    bar_host = std::make_unique<BarHost>(client);
    for (const InputBarEntry& e : kInputBars)
        if (e.bar != InputBar::ReferencePoints)
            bars[e.bar] = bar_host->frame(e.bar);
    canvas_area->installEventFilter(this);
    client->installEventFilter(this);
    create_command_parts();
}

void MainWindow::create_status_bar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("status_bar"));
    bar->setSizeGripEnabled(true);
    int widths[] = {180, 180, 220, 0};
    for (size_t i = 0; i < status_panels.size(); ++i) {
        status_panels[i] = new QLabel(bar);
        status_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        status_panels[i]->setFrameShape(QFrame::StyledPanel);
        status_panels[i]->setFrameShadow(QFrame::Sunken);
    }
    // The two cursor read-outs are as wide as their longest text at the font
    // in use: six whole digits a coordinate (the drawing's units reach
    // 53687 mm, a drawing unit or scale some more), signs and decimals.
    status_panels[0]->setText(coordinate_text(-888888.88, -888888.88));
    widths[0] = widths[1] = std::max(widths[0], status_panels[0]->sizeHint().width());
    status_panels[0]->clear();
    for (size_t i = 0; i < status_panels.size(); ++i) {
        if (widths[i] > 0)
            status_panels[i]->setFixedWidth(widths[i]);
        bar->addWidget(status_panels[i], widths[i] > 0 ? 0 : 1);
    }
    // The progress bar lives in the third panel.
    progress_bar = new QProgressBar(status_panels[2]);
    progress_bar->setObjectName(QStringLiteral("progress_bar"));
    progress_bar->setTextVisible(false);
    progress_bar->hide();
}

void MainWindow::update_tool_buttons_view()
{
    for (ToolLayerButton* b : tool_layer_buttons)
        b->show_state(program_.tool_layers);
}

void MainWindow::click_tool_layer_button(int index)
{
    click_tool_layer(index, program_.tool_layers, program_.drawing, program_.editor);
    update_tool_buttons_view();
    redraw_canvas();
    refresh_object_manager(-1);
    canvas_area->setFocus();
}

void MainWindow::show_options()
{
    options_window->show();
    options_window->raise();
    options_window->activateWindow();
}

void MainWindow::show_help()
{
    const QString& help = program_.program.help_file;
    // Without the file the desktop's opener fails out of sight: the user
    // would see nothing happen.
    if (!QFileInfo::exists(help)) {
        user_->message_box(
            QStringLiteral("Die Hilfedatei \"%1\" ist nicht installiert.").arg(QFileInfo(help).fileName()),
            QStringLiteral("Hilfe"), QStringLiteral("OK"), QString());
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

void MainWindow::show_about()
{
    if (!about_window)
        about_window = new AboutWindow(this);
    about_window->show();
    about_window->raise();
}

} // namespace korvida
