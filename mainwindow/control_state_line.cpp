// Reading a control of any open window for a developer script.
#include "mainwindow/control_state_line.h"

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

} // namespace

bool run_control_state_line(const std::string& line)
{
    if (line.rfind("place ", 0) == 0) {
        const QString name = QString::fromStdString(line.substr(6));
        QPoint at;
        if (const QWidget* w = visible_control(name))
            at = w->mapToGlobal(w->rect().center());
        if (at.isNull() && !tab_place(name, at))
            std::printf("place none\n");
        else
            std::printf("place %d %d\n", at.x(), at.y());
        std::fflush(stdout);
        return true;
    }
    if (line.rfind("state ", 0) != 0)
        return false;
    const QWidget* w = visible_control(QString::fromStdString(line.substr(6)));
    if (!w) {
        std::printf("state none\n");
    } else {
        // One line: a text's line breaks become blanks.
        QString text = shown_text(w);
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::printf("state %s %s\n", w->isEnabled() ? "enabled" : "disabled", text.toUtf8().constData());
    }
    std::fflush(stdout);
    return true;
}

} // namespace korvida
