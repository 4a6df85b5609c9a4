// korvida-canvas-demo: the canvas widget on its own with the built-in demo
// drawing, its scroll bars, and the view buttons as keys (R raster, M machine
// area, S start marks, D direction, A lead arcs, F milling paths, P reference
// marks; 1, 2, 3 the planes XY, XZ, YZ; + and - zoom).
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <memory>

#include "canvas/demo_drawing.h"
#include "canvas/render/canvas_renderer.h"
#include "canvas/widget/canvas_widget.h"
#include "program/program.h"

using namespace korvida;

namespace {

// Keys change the renderer's state directly; the scroll bars and the picture are brought into line
// after each one.
class DemoWindow : public QWidget {
public:
    explicit DemoWindow(CanvasRenderer& renderer) : picture_(new CanvasWidget(renderer, this))
    {
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        auto* h = new QScrollBar(Qt::Horizontal, this);
        auto* v = new QScrollBar(Qt::Vertical, this);
        grid->addWidget(picture_, 0, 0);
        grid->addWidget(v, 0, 1);
        grid->addWidget(h, 1, 0);
        picture_->bind_scroll_bars(h, v);
        // The picture has the focus, so a key reaches this window's handler when the picture
        // leaves it unaccepted and Qt passes it on to the parent.
        picture_->setFocus();
        resize(1000, 700);
    }
    CanvasWidget* picture() { return picture_; }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Buttons are named as the toolbar state knows them; the number that click() needs is
        // looked up from the name at each key press.
        static const std::pair<int, const char*> buttons[] = {
            {Qt::Key_R, "raster"},        {Qt::Key_M, "maschinenbereich"}, {Qt::Key_S, "startpunkte"},
            {Qt::Key_D, "richtung"},      {Qt::Key_A, "anbogen"},          {Qt::Key_F, "fraeswege"},
            {Qt::Key_P, "referenzpunkte"}};
        CanvasRenderer& r = picture_->renderer();
        ToolbarState& t4 = r.cv.env.toolbars.view;
        for (const auto& [key, name] : buttons)
            if (e->key() == key)
                t4.click(t4.number_of(QString::fromLatin1(name)));
        // Qt numbers the digit keys consecutively, so the subtraction gives planes 0 to 2: key 3
        // gives 2. A change of plane also fits the drawing into the window again.
        if (e->key() >= Qt::Key_1 && e->key() <= Qt::Key_3) {
            r.cv.view.view_plane = static_cast<uint8_t>(e->key() - Qt::Key_1);
            r.zoom_to_fit();
        } else {
            // A smaller view_scale means a closer view, hence the division for plus: a scale of 3
            // becomes 2, and minus takes it back to 3.
            if (e->key() == Qt::Key_Plus)
                r.cv.view.view_scale /= 1.5;
            if (e->key() == Qt::Key_Minus)
                r.cv.view.view_scale *= 1.5;
            // Any key other than 1 to 3 ends here, so a button clicked above shows its effect in
            // the redrawn canvas.
            r.redraw_canvas(false);
        }
        picture_->sync_scroll_bars();
        picture_->refresh();
    }

private:
    CanvasWidget* picture_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The demo's own program state and canvas renderer.
    const auto program = std::make_unique<Program>();
    CanvasView& view = program->view;
    // Surface and renderer are declared before the window that draws with them, so they are
    // destroyed after it.
    CanvasSurface surface(800, 600, canvas_colors::kBackground);
    CanvasRenderer renderer(view, surface);
    build_demo_drawing(view.env);
    // Sets the starting state of the buttons before the first fit. "liniehaar" has no key in
    // DemoWindow, so it stays as set here.
    for (const char* key : {"raster", "maschinenbereich", "startpunkte", "anbogen", "liniehaar"})
        view.env.toolbars.view.set_pressed(QString::fromLatin1(key), true);
    DemoWindow w(renderer);
    w.show();
    // Runs on the first pass of the event loop, after show(), so the fit is not made before the
    // window has been laid out.
    QTimer::singleShot(0, [&w] {
        w.picture()->renderer().zoom_to_fit();
        w.picture()->sync_scroll_bars();
        w.picture()->refresh();
    });
    // "--quit-after 2000" ends the demo after two seconds, and without a number after 300 ms. Text
    // that is not a number converts to 0 and quits as soon as the event loop runs.
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--quit-after"))
        QTimer::singleShot(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 300, &app, &QApplication::quit);
    return app.exec();
}
