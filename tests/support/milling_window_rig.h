// The running program with its milling window open against the simulated
// controller: options and the built-in default parameters in a folder of the
// test's own, the design ramp as the default ramp file, the main window
// shown, the milling button pressed, the ramp upload through and the
// connect's two stops at the controller. Closing waits until the window is
// gone, and the controller saw no breach of its protocol.
#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "controller/command_catalogue.h"
#include "machine/milling_window.h"
#include "mainwindow/main_window.h"
#include "mainwindow/milling_button.h"
#include "params/ramp.h"
#include "sim_controller.h"
#include "tests/support/default_params.h"
#include "tests/support/event_wait.h"

namespace korvida::test {

struct MillingWindowRig {
    Program program;
    QTemporaryDir dir;
    ScriptedUserPort user;
    sim::SimController sim;
    std::unique_ptr<MainWindow> main;
    MillingWindow* w = nullptr;

    void open_milling_window()
    {
        QString error;
        ASSERT_TRUE(sim.open(&error)) << error.toStdString();
        ASSERT_TRUE(save_ramp_file(dir.filePath(QStringLiteral("default.rmp")), design_ramp(), error));
        qputenv("KORVIDA_COM_PORT", sim.slave_path().toLocal8Bit());
        MainWindowSettings s;
        s.options_read_path = s.options_write_path = dir.filePath(QStringLiteral("korvida.ini"));
        s.user = &user;
        s.default_params_path = dir.filePath(QStringLiteral("fraes_default.par"));
        ASSERT_TRUE(write_builtin_default_params(s.default_params_path));
        main = std::make_unique<MainWindow>(program, s);
        install_milling_button(*main);
        main->show();
        program.program.app_path = dir.path();
        qobject_cast<QAbstractButton*>(main->milling_button)->click();
        w = main->milling_window;
        ASSERT_TRUE(w);
        ASSERT_TRUE(wait_until([&] { return w->isEnabled(); }, 120000)) << "ramp upload did not finish";
        ASSERT_TRUE(wait_until([&] { return sim.count_of(cmd::stop) >= 2; }, 20000));
    }

    void close_milling_window()
    {
        if (MillingWindow* open = main ? main->milling_window.data() : nullptr) {
            open->close();
            wait_until(
                [&] {
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return main->milling_window == nullptr;
                },
                20000);
        }
        main.reset();
        qunsetenv("KORVIDA_COM_PORT");
        EXPECT_TRUE(sim.violations().empty()) << sim.violations().front();
    }
};

} // namespace korvida::test
