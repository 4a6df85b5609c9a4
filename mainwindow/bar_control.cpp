// Developer lines about the input bars for runs without a person at the
// screen: what a field or list of a bar shows, which a script driving the
// real mouse cannot read off the screen, and where a control lies.
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

#include "mainwindow/developer_lines.h"
#include "mainwindow/main_window.h"

namespace korvida {

namespace {

void print_rect(const char* head, const QWidget* w, QRect r)
{
    if (!w || !w->isVisible()) {
        std::printf("%s none\n", head);
        return;
    }
    const QPoint at = w->mapToGlobal(r.topLeft());
    std::printf("%s %d %d %d %d\n", head, at.x(), at.y(), r.width(), r.height());
}

// "rect NAME" -> "rect X Y W H": the screen rectangle of the main window's
// shown control NAME (a bar's frame such as "Frame10", "canvas_area"),
// "rect none" when hidden
bool rect_line(MainWindow& main, const std::string& line)
{
    const auto* w = main.findChild<QWidget*>(QString::fromStdString(line.substr(5)));
    print_rect("rect", w, w ? w->rect() : QRect());
    return true;
}

// "flyoutbutton K" -> "flyoutbutton X Y W H": the screen rectangle of the
// drawing tools' flyout button K while the flyout shows
bool flyoutbutton_line(MainWindow& main, const std::string& line)
{
    const BoundToolbar* fly = main.draw_tool_flyout;
    const int k = std::atoi(line.c_str() + 13);
    print_rect("flyoutbutton", fly, fly ? fly->button_rect(k) : QRect());
    return true;
}

// "shot PATH" -> "shot ok|failed": the screen written as a PNG
bool shot_line(MainWindow&, const std::string& line)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const bool ok = screen && screen->grabWindow(0).save(QString::fromStdString(line.substr(5)), "PNG");
    std::printf("shot %s\n", ok ? "ok" : "failed");
    return true;
}

// "fieldtext NAME" -> "fieldtext TEXT": the text of the main window's shown
// line edit or drop-down list NAME (such as "Text42"), "fieldnone" for no
// such control on the screen
bool fieldtext_line(MainWindow& main, const std::string& line)
{
    const QString name = QString::fromStdString(line.substr(std::string("fieldtext ").size()));
    QString text;
    bool found = false;
    if (const auto* edit = main.findChild<QLineEdit*>(name); edit && edit->isVisible()) {
        text = edit->text();
        found = true;
    } else if (const auto* list = main.findChild<QComboBox*>(name); list && list->isVisible()) {
        text = list->currentText();
        found = true;
    }
    if (found)
        std::printf("fieldtext %s\n", text.toUtf8().constData());
    else
        std::printf("fieldnone\n");
    return true;
}

const DeveloperLines kBarLines {
    {"rect", LineWords::follow, rect_line},
    {"flyoutbutton", LineWords::follow, flyoutbutton_line},
    {"shot", LineWords::follow, shot_line},
    {"fieldtext", LineWords::follow, fieldtext_line},
};

} // namespace

} // namespace korvida
