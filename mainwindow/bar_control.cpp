// Developer lines about the input bars.
#include "mainwindow/bar_control.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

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

// The lines about where things are on the screen; false for another line.
bool run_screen_line(MainWindow& main, const std::string& line)
{
    if (line.rfind("rect ", 0) == 0) {
        const auto* w = main.findChild<QWidget*>(QString::fromStdString(line.substr(5)));
        print_rect("rect", w, w ? w->rect() : QRect());
    } else if (line.rfind("flyoutbutton ", 0) == 0) {
        const BoundToolbar* fly = main.draw_tool_flyout;
        const int k = std::atoi(line.c_str() + 13);
        print_rect("flyoutbutton", fly, fly ? fly->button_rect(k) : QRect());
    } else if (line.rfind("shot ", 0) == 0) {
        QScreen* screen = QGuiApplication::primaryScreen();
        const bool ok = screen && screen->grabWindow(0).save(QString::fromStdString(line.substr(5)), "PNG");
        std::printf("shot %s\n", ok ? "ok" : "failed");
    } else {
        return false;
    }
    std::fflush(stdout);
    return true;
}

} // namespace

bool run_bar_control_line(MainWindow& main, const std::string& line)
{
    if (run_screen_line(main, line))
        return true;
    const std::string head = "fieldtext ";
    if (line.rfind(head, 0) != 0)
        return false;
    const QString name = QString::fromStdString(line.substr(head.size()));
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
    std::fflush(stdout);
    return true;
}

} // namespace korvida
