// The one Qt application object of the benchmark program: the link
// benchmarks need an event loop, and a process may hold only one
// application, whichever benchmark asks first.
#pragma once

#include <QCoreApplication>

namespace korvida::bench {

inline QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "korvida_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

} // namespace korvida::bench
