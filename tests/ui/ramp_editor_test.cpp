// The ramp editor window, offscreen: fixed points by scroll bar, the ramp
// computed on request, refused input and the ramp files.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include "params/windows/ramp_window.h"
#include "platform/user_port.h"

using namespace korvida;

namespace {

// Each test gets its own empty directory, so no default ramp file exists until `write_default` or
// button 5 creates one. `user` collects the messages of every window a test opens, which is why
// tests clear it before counting.
struct RampEditorFixture : ::testing::Test {
    QTemporaryDir dir;
    ScriptedUserPort user;
    QString chosen; // what the file dialog answers
    std::unique_ptr<RampWindow> open_window()
    {
        return std::make_unique<RampWindow>(
            user, dir.path(), nullptr,
            [this](const QString&, const QString&, const QString&, const QString&, bool) { return chosen; });
    }
    // A failing ASSERT leaves only this helper; the calling test goes on after it.
    void write_default(const RampDefinition& r)
    {
        QString error;
        ASSERT_TRUE(save_ramp_file(default_ramp_path(dir.path()), r, error));
    }
};

bool is_red(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

} // namespace

TEST_F(RampEditorFixture, OpensWithTheDefaultRampOrTheDesignRamp)
{
    auto fresh = open_window();
    EXPECT_EQ(user.messages.size(), 1u); // no default ramp yet: said once
    EXPECT_EQ(fresh->model().ramp, design_ramp());
    EXPECT_EQ(fresh->fixpoint_bars().size(), 5u);

    RampDefinition r = design_ramp();
    // Fixed points are one more than intervals: 2 intervals give the "3" in the text field and the
    // three bars below.
    r.interval_count = 2;
    // Zeroes the entries past the third too, since the final comparison covers the whole ramp.
    r.fixpoint_values = {};
    r.fixpoint_values[0] = 30, r.fixpoint_values[1] = 120, r.fixpoint_values[2] = 190;
    r.accel_max = 300;
    r.accel_min = 20;
    write_default(r);
    user.messages.clear();
    auto w = open_window();
    EXPECT_TRUE(user.messages.empty());
    EXPECT_EQ(w->text_fixpunkte()->text(), QStringLiteral("3"));
    EXPECT_EQ(w->text_a_max()->text(), QStringLiteral("300"));
    EXPECT_EQ(w->text_a_min()->text(), QStringLiteral("20"));
    ASSERT_EQ(w->fixpoint_bars().size(), 3u);
    EXPECT_EQ(w->fixpoint_bars()[1]->value(), 120);
    // `r` was written to the file before this call, so the comparison needs the window to hold a
    // computed table as well.
    ASSERT_TRUE(compute_ramp(r));
    EXPECT_EQ(w->model().ramp, r);
}

TEST_F(RampEditorFixture, MovingABarChangesItsFixedPointAndTheCurveOnly)
{
    auto w = open_window();
    const QImage accel_before = w->accel_picture();
    const QImage ramp_before = w->ramp_picture();
    const auto table_before = w->model().ramp.step_frequencies;
    // Column 300 belongs to bar 2, the middle of five. Its curve runs through row 100 at value 100
    // and row 41 at value 40, so smaller values lie higher.
    EXPECT_TRUE(is_red(accel_before.pixel(300, 100)));

    w->fixpoint_bars()[2]->setValue(40);
    EXPECT_EQ(w->model().ramp.fixpoint_values[2], 40);
    EXPECT_EQ(w->model().ramp.fixpoint_values[1], 100);
    EXPECT_TRUE(is_red(w->accel_picture().pixel(300, 41)));
    EXPECT_FALSE(is_red(w->accel_picture().pixel(300, 100))); // the old curve is gone
    EXPECT_EQ(w->ramp_picture(), ramp_before);
    EXPECT_EQ(w->model().ramp.step_frequencies, table_before);

    w->button(2)->click(); // "Berechne Rampe"
    EXPECT_NE(w->ramp_picture(), ramp_before);
    EXPECT_NE(w->model().ramp.step_frequencies, table_before);

    // The table still belongs to value 40 here, as button 2 is not clicked again; the acceleration
    // picture depends on the fixed points alone.
    w->fixpoint_bars()[2]->setValue(100); // back: the picture is as it was
    EXPECT_EQ(w->accel_picture(), accel_before);

    w->option_steps()->click();
    EXPECT_FALSE(w->model().time_diagram);
    EXPECT_EQ(w->model().ramp_x_labels().at(1), QStringLiteral("3000"));
}

TEST_F(RampEditorFixture, SetzeDiagrammTakesValidFieldsAndRefusesOthers)
{
    auto w = open_window();
    user.messages.clear();
    const RampDefinition before = w->model().ramp;
    // Columns are points, maximum and minimum acceleration. One point would leave zero intervals;
    // "5", "5", "10" has valid numbers but a maximum below the minimum; 2147483648 is one above
    // the signed 32-bit limit.
    const char* refused[][3] = {
        {"1", "100", "10"},
        {"42", "100", "10"},
        {"abc", "100", "10"},
        {"", "100", "10"},
        {"5", "100", "0"},
        {"5", "100", "-3"},
        {"5", "5", "10"},
        {"5", "x", "10"},
        // Beyond what the ramp keeps: 16-bit points, 32-bit accelerations.
        {"99999999999999999999", "100", "10"},
        {"-99999999999999999999", "100", "10"},
        {"5", "99999999999999999999", "10"},
        {"5", "2147483648", "10"},
        {"5", "100", "0,00000000000000000001"},
    };
    for (const auto& [points, a_max, a_min] : refused) {
        w->text_fixpunkte()->setText(QString::fromUtf8(points));
        w->text_a_max()->setText(QString::fromUtf8(a_max));
        w->text_a_min()->setText(QString::fromUtf8(a_min));
        // Messages pile up over the rows, so each row is measured against its own starting count
        // and must add exactly one.
        const size_t asked = user.messages.size();
        w->button(1)->click();
        EXPECT_EQ(user.messages.size(), asked + 1) << points << " " << a_max << " " << a_min;
        EXPECT_EQ(w->model().ramp, before) << points;
        EXPECT_EQ(w->fixpoint_bars().size(), 5u) << points;
    }

    // Sets the first point apart from the others at 100, which shows that a new diagram gives all
    // nine points the first one's value.
    w->fixpoint_bars()[0]->setValue(60);
    w->text_fixpunkte()->setText(QStringLiteral("9"));
    w->text_a_max()->setText(QStringLiteral("200"));
    w->text_a_min()->setText(QStringLiteral("10"));
    w->button(1)->click();
    ASSERT_EQ(w->fixpoint_bars().size(), 9u);
    for (auto* bar : w->fixpoint_bars())
        EXPECT_EQ(bar->value(), 60);
    EXPECT_EQ(w->model().ramp.accel_max, 200);
    EXPECT_EQ(w->model().ramp.step_frequencies, before.step_frequencies); // not yet computed
}

TEST_F(RampEditorFixture, FilesThroughTheDialogs)
{
    auto w = open_window();
    user.messages.clear();
    // No click on button 2 follows, so the table is still that of the old points when Save is
    // pressed.
    w->fixpoint_bars()[1]->setValue(10);

    chosen = dir.filePath(QStringLiteral("rampe1"));
    w->button(4)->click(); // "Save": the file holds the table of the moved bar
    RampDefinition saved;
    QString error;
    ASSERT_TRUE(load_ramp_file(chosen, saved, error)) << error.toStdString();
    EXPECT_EQ(saved.fixpoint_values[1], 10);
    EXPECT_EQ(saved, w->model().ramp);

    w->button(5)->click(); // "Set as Default"
    EXPECT_TRUE(QFile::exists(default_ramp_path(dir.path())));

    // A broken file is refused with a message; the working ramp stays.
    const QString broken = dir.filePath(QStringLiteral("kaputt.rmp"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("zu kurz");
    f.close();
    // Makes the working ramp differ from the saved one: the refused load must keep 150, and
    // loading "rampe1" at the end must bring back 100.
    w->fixpoint_bars()[3]->setValue(150);
    const RampDefinition before = w->model().ramp;
    chosen = broken;
    w->button(3)->click();
    // Counted since the clear at the start, so saving and setting the default must have been
    // silent.
    EXPECT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(w->model().ramp, before);

    chosen.clear(); // cancelled dialogs do nothing
    w->button(3)->click();
    w->button(4)->click();
    EXPECT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(w->model().ramp, before);

    chosen = dir.filePath(QStringLiteral("rampe1"));
    w->button(3)->click();
    EXPECT_EQ(w->model().ramp, saved);
    EXPECT_EQ(w->fixpoint_bars()[3]->value(), 100);
}
