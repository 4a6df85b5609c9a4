// Developer lines about the input bars.
#include "mainwindow/bar_control.h"

#include <QComboBox>
#include <QLineEdit>
#include <cstdio>

#include "mainwindow/main_window.h"

namespace korvida {

bool run_bar_control_line(MainWindow& main, const std::string& line)
{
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
