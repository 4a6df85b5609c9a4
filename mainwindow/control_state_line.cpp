// Developer lines that read a control of any open window, for scripts that
// drive the program by real mouse and key events and must see what a window
// shows (a result text, a status, whether a button takes clicks yet).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QWidget>
#include <cstdio>

#include "mainwindow/developer_lines.h"

namespace korvida {

namespace {

QString shown_text(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (const auto* f = qobject_cast<const QLineEdit*>(w))
        return f->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (const auto* list = qobject_cast<const QListWidget*>(w)) {
        const int n = list->count();
        return QString::number(n) + QStringLiteral(": ") + (n > 0 ? list->item(n - 1)->text() : QString());
    }
    return {};
}

QWidget* visible_control(const QString& name)
{
    // Modal dialogs and tool windows are top-level widgets of their own,
    // whoever owns them.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (top->objectName() == name)
            return top;
        for (QWidget* c : top->findChildren<QWidget*>(name))
            if (c->isVisible())
                return c;
    }
    return nullptr;
}

// The screen centre of a visible tab with that text in any open window.
bool tab_place(const QString& text, QPoint& at)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            for (QTabBar* bar : top->findChildren<QTabBar*>())
                for (int i = 0; i < bar->count() && bar->isVisible(); ++i)
                    if (bar->tabText(i) == text) {
                        at = bar->mapToGlobal(bar->tabRect(i).center());
                        return true;
                    }
    return false;
}

// "place NAME" -> "place X Y|none": the screen centre of that control, or of
// a tab with that text, in any open window
bool place_line(MainWindow&, const std::string& line)
{
    const QString name = QString::fromStdString(line.substr(6));
    QPoint at;
    if (const QWidget* w = visible_control(name))
        at = w->mapToGlobal(w->rect().center());
    if (at.isNull() && !tab_place(name, at))
        std::printf("place none\n");
    else
        std::printf("place %d %d\n", at.x(), at.y());
    return true;
}

// "state NAME" -> "state enabled|disabled TEXT" of the visible control of
// that object name in any open window (a label's, field's, button's, group's
// or list box's text; a list's last entry and its count "N: ENTRY"), or
// "state none"
bool state_line(MainWindow&, const std::string& line)
{
    const QWidget* w = visible_control(QString::fromStdString(line.substr(6)));
    if (!w) {
        std::printf("state none\n");
    } else {
        // One line: a text's line breaks become blanks.
        QString text = shown_text(w);
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::printf("state %s %s\n", w->isEnabled() ? "enabled" : "disabled", text.toUtf8().constData());
    }
    return true;
}

const DeveloperLines kControlStateLines {
    {"place", LineWords::follow, place_line},
    {"state", LineWords::follow, state_line},
};

} // namespace

} // namespace korvida
