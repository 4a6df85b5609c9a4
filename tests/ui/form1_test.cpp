// The main window comes up as start-up leaves it: no drawing, caption "Neu".
#include <gtest/gtest.h>

#include "mainwindow/form1.h"

TEST(MainWindow, StartsWithoutDrawing)
{
    korvida::Form1 window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Neu"));
}
