// The main window comes up with the program's title.
#include <gtest/gtest.h>

#include "mainwindow/form1.h"

TEST(MainWindow, TitleIsKorvida)
{
    korvida::Form1 window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Korvida"));
}
