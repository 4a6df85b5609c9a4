// Ramp computation and the ramp file: table values, refusal of bad settings
// and bad files, and that a saved file always carries its computed table.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "params/ramp.h"
#include "platform/byte_io.h"

using namespace korvida;

namespace {

// Checks the entries from step 1 on: at least 1, never falling, at most 39999. Equal neighbours
// are allowed, as the table stays flat once it has reached the top. Entry 0 only serves as the
// predecessor of entry 1, where the lower limit of 1 takes over.
bool table_is_sound(const RampDefinition& r)
{
    for (int s = 1; s <= kRampSteps; ++s)
        if (r.step_frequencies[s] < std::max(1, r.step_frequencies[s - 1]) || r.step_frequencies[s] > 39999)
            return false;
    // The finite check is needed besides the comparison, because infinity is also greater than 0.
    return std::isfinite(r.total_time_ms) && r.total_time_ms > 0;
}

} // namespace

TEST(RampComputation, DesignRampTable)
{
    const RampDefinition r = design_ramp();
    // Ten tenths of a step add 2 * 55000 = 110000 to the squared frequency. Step 1 is sqrt(110000)
    // = 331.7, rounded to 332, and step 2 is sqrt(220000) = 469.04, rounded to 469.
    EXPECT_DOUBLE_EQ(fixpoint_acceleration(r, 2), 55000.0);
    EXPECT_EQ(r.step_frequencies[0], 0);
    EXPECT_EQ(r.step_frequencies[1], 332);
    EXPECT_EQ(r.step_frequencies[2], 469);
    EXPECT_EQ(r.step_frequencies[3], 574);
    // The last entry below the cap: the root is just under 39998. One step later it would be
    // 39999.4, and from there on the cap holds.
    EXPECT_EQ(r.step_frequencies[14544], 39998);
    EXPECT_EQ(r.step_frequencies[14545], 39999);
    EXPECT_EQ(r.step_frequencies[32000], 39999);
    // The ramp ends at step 32000; the entry behind it stays 0.
    EXPECT_EQ(r.step_frequencies[32001], 0);
    EXPECT_NEAR(r.total_time_ms, 1159.26, 0.005);

    // With one acceleration everywhere the recurrence f' = sqrt(f^2 + 0.2 a)
    // has the closed form f(s) = sqrt(s * 2 a) until the cap.
    for (int s = 1; s <= kRampSteps; ++s)
        ASSERT_EQ(r.step_frequencies[s], std::min(39999, static_cast<int>(std::lround(std::sqrt(s * 110000.0))))) << s;
}

TEST(RampComputation, ShapedAndSteepRampsStayWithinTheTable)
{
    // Alternating fixed points with a large range: a tenth of a step crosses
    // several intervals at once. The table must still rise from 1 to 39999.
    for (int32_t accel_max : {100, 10000, 100000, 2000000}) {
        RampDefinition r = design_ramp();
        // With 40 intervals all 41 fixed points are in use, hence the loop up to and including 40.
        // The values 4 and 197 are the smallest and largest allowed; 3 and 198 are refused.
        r.interval_count = 40;
        for (int i = 0; i <= 40; ++i)
            r.fixpoint_values[i] = static_cast<int16_t>(i % 2 ? 197 : 4);
        r.accel_max = accel_max;
        r.accel_min = 1;
        ASSERT_TRUE(compute_ramp(r));
        EXPECT_TRUE(table_is_sound(r)) << accel_max;
        EXPECT_EQ(r.step_frequencies[kRampSteps], 39999) << accel_max;
    }
}

TEST(RampComputation, RefusesSettingsItCannotCompute)
{
    // Each case breaks a single setting of a valid ramp and names the part of the message that
    // must point to it.
    const std::pair<std::function<void(RampDefinition&)>, const char*> cases[] = {
        {[](RampDefinition& r) { r.interval_count = 0; }, "Fixpunkte"},
        {[](RampDefinition& r) { r.interval_count = 41; }, "Fixpunkte"},
        {[](RampDefinition& r) { r.accel_min = 0; }, "a min"},
        {[](RampDefinition& r) { r.accel_min = -5; }, "a min"},
        {[](RampDefinition& r) { r.accel_max = 9; }, "a max"},
        {[](RampDefinition& r) { r.fixpoint_values[4] = 198; }, "Fixpunkt 4"},
        {[](RampDefinition& r) { r.fixpoint_values[0] = 3; }, "Fixpunkt 0"},
    };
    for (const auto& [change, message] : cases) {
        RampDefinition r = design_ramp();
        change(r);
        // Copied after the change, so the comparison shows that a refused computation leaves the
        // whole definition alone, without a half-filled table.
        const RampDefinition before = r;
        EXPECT_TRUE(check_ramp_settings(r).contains(QString::fromUtf8(message))) << message;
        EXPECT_FALSE(compute_ramp(r)) << message;
        EXPECT_EQ(r, before) << message;
    }
    // Point 4 is still checked in the cases above and point 5 is not, because the design ramp has
    // four intervals and so uses points 0 to 4.
    RampDefinition unused = design_ramp();
    unused.fixpoint_values[5] = 0; // above interval_count: not used, not checked
    EXPECT_TRUE(check_ramp_settings(unused).isEmpty());
}

TEST(RampFile, SaveAndLoadKeepEveryField)
{
    QTemporaryDir dir;
    RampDefinition r = design_ramp();
    r.fixpoint_values[2] = 40;
    r.fixpoint_values[7] = 150; // unused entry, still stored
    // Needed before saving: the file carries the table that belongs to the fixed points, so a
    // definition with an outdated table would not compare equal after loading.
    ASSERT_TRUE(compute_ramp(r));
    const QString path = dir.filePath(QStringLiteral("r.rmp"));
    QString error;
    ASSERT_TRUE(save_ramp_file(path, r, error)) << error.toStdString();
    EXPECT_EQ(QFile(path).size(), static_cast<qint64>(kRampFileSize));

    RampDefinition back;
    ASSERT_TRUE(load_ramp_file(path, back, error)) << error.toStdString();
    EXPECT_EQ(back, r);
    EXPECT_EQ(back.fixpoint_values[7], 150);
}

TEST(RampFile, SavedFileCarriesTheTableOfItsFixedPoints)
{
    // Fixed points changed after the last computation: the file must not hold
    // the old table next to the new points.
    QTemporaryDir dir;
    RampDefinition r = design_ramp();
    // Changes the fixed points only; the table in r is still that of the design ramp.
    r.fixpoint_values.fill(20);
    const QString path = dir.filePath(QStringLiteral("r.rmp"));
    QString error;
    ASSERT_TRUE(save_ramp_file(path, r, error));
    RampDefinition back;
    ASSERT_TRUE(load_ramp_file(path, back, error));
    // The expected content is computed on a copy, so the comparison does not depend on what saving
    // does to r.
    RampDefinition expected = r;
    ASSERT_TRUE(compute_ramp(expected));
    EXPECT_EQ(back, expected);
    // Makes sure the new points really lead to another table; otherwise the test would pass even
    // if the old one had been written.
    EXPECT_NE(back.step_frequencies, design_ramp().step_frequencies);
}

TEST(RampFile, FailedLoadOrSaveChangesNothing)
{
    QTemporaryDir dir;
    const RampDefinition design = design_ramp();
    RampDefinition r = design;
    QString error;
    const QString missing = dir.filePath(QStringLiteral("fehlt.rmp"));
    EXPECT_FALSE(load_ramp_file(missing, r, error));
    EXPECT_FALSE(error.isEmpty());
    // Trying to load a missing file must not create an empty one.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(r, design);

    error.clear();
    // The folder does not exist, so the file cannot be opened for writing.
    EXPECT_FALSE(save_ramp_file(dir.filePath(QStringLiteral("kein/ordner.rmp")), r, error));
    EXPECT_FALSE(error.isEmpty());

    // A definition that cannot be computed is not written, and an existing
    // file of that name stays as it was.
    const QString path = dir.filePath(QStringLiteral("alt.rmp"));
    ASSERT_TRUE(save_ramp_file(path, design, error));
    RampDefinition bad = design;
    bad.accel_min = 0;
    // The refusal has to come before the existing file is opened for writing, as opening could
    // already empty it.
    EXPECT_FALSE(save_ramp_file(path, bad, error));
    RampDefinition back;
    ASSERT_TRUE(load_ramp_file(path, back, error));
    EXPECT_EQ(back, design);
}

TEST(RampFile, MalformedFilesAreRefused)
{
    // A valid file as the starting point. Each case spoils one thing in a copy, so a refusal can
    // be traced to that one rule.
    const std::string good = ramp_file_bytes(design_ramp());
    // Overwrites exactly two bytes in place. The length stays the same and no later field moves.
    auto patch16 = [&](size_t at, int16_t v) {
        std::string b = good;
        std::string p;
        put_i16(p, v);
        b.replace(at, 2, p);
        return b;
    };
    auto patch32 = [&](size_t at, int32_t v) {
        std::string b = good;
        std::string p;
        put_i32(p, v);
        b.replace(at, 4, p);
        return b;
    };
    // The table starts at byte 102 with four bytes per entry, so entry 1 is at 106. Its 33002
    // entries end at byte 132110, where the ramp time follows.
    auto entry = [](int s) { return 102 + 4 * static_cast<size_t>(s); };
    std::string nan_time = good;
    // The length is given explicitly because the bytes begin with zeros, which would otherwise end
    // the string at once.
    nan_time.replace(132110, 8, std::string("\0\0\0\0\0\0\xf8\x7f", 8));
    // Fixed points start at byte 2 with two bytes each, so point 3 is at byte 8 and all 41 end at
    // 84, where a max and then a min follow. The falling table comes from 400 in entry 3, below
    // the 469 of entry 2; 40000 is one above the highest allowed frequency.
    const std::pair<std::string, const char*> cases[] = {
        {std::string(), "empty"},
        {good.substr(0, kRampFileSize - 1), "one byte short"},
        {patch16(0, 0), "no interval"},
        {patch16(0, 41), "41 intervals"},
        {patch16(2 + 2 * 3, 0), "fixed point 3 out of range"},
        {patch32(88, 0), "a min 0"},
        {patch32(84, 5), "a max below a min"},
        {patch16(92, 2), "two dimensions"},
        {patch32(94, 33001), "other entry count"},
        {patch32(98, 1), "other first index"},
        {patch32(entry(1), 0), "entry 1 is 0"},
        {patch32(entry(3), 400), "table falls"},
        {patch32(entry(32000), 40000), "entry reaches 40000"},
        {patch32(entry(32001), 5), "entry past the ramp"},
        {nan_time, "ramp time NaN"},
    };
    for (const auto& [bytes, what] : cases) {
        RampDefinition r = design_ramp();
        r.accel_max = 77; // marks the holder: it must come back untouched
        const RampDefinition before = r;
        QString error;
        // Parsing must fill the caller's definition only after every check has passed, since some
        // of these errors lie at the very end of the data.
        EXPECT_FALSE(parse_ramp_file(bytes, r, error)) << what;
        EXPECT_FALSE(error.isEmpty()) << what;
        EXPECT_EQ(r, before) << what;
    }
    RampDefinition r;
    QString error;
    EXPECT_TRUE(parse_ramp_file(good + "Rest", r, error)) << "bytes after the record are ignored";
}
