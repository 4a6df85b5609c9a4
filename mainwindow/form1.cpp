// Main window: construction.
#include "mainwindow/form1.h"

namespace korvida {

Form1::Form1(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Korvida"));
    resize(1024, 720);
}

} // namespace korvida
