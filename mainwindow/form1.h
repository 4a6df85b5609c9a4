// The main window. It owns the canvas area, the menus, the toolbars, the status
// bar and the side panel; start-up and shut-down run through it.
#pragma once

#include <QMainWindow>

namespace korvida {

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
};

} // namespace korvida
