// Entry of the link tests: one QCoreApplication for the event loop that the
// serial port, the timers and the simulated controller run on.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
