// The options: defaults, values from the file, refusal of values that break
// geometry, the written file, and the checks of the dialog's number fields.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "controller/milling_connection.h"
#include "platform/cp1252.h"
#include "state/options.h"

using namespace korvida;

namespace {

// Checks the path of an option from file text to stored values, to the texts shown in the dialog,
// and back. Loading fills two views: values in internal units and fields as the user sees them.
// Taking the fields over converts them into values or returns a message and changes nothing.
// Writing merges the values into an existing profile, and a job option can also be written
// straight to the file on disk.
struct Loaded {
    OptionValues values;
    OptionFields fields;
};

// The test texts are UTF-8, while the profile is parsed from CP1252 bytes, so umlauts in section
// and key names are converted first.
Loaded load(const std::string& utf8)
{
    Loaded l;
    load_options(PrivateProfile::parse(utf8_to_cp1252(utf8)), l.values, l.fields);
    return l;
}

} // namespace

TEST(Options, DefaultsAndTheFirstWrite)
{
    // Empty text stands for a file without any entries.
    const Loaded l = load("");
    EXPECT_EQ(l.values.hpgl_glatt, 1);
    EXPECT_TRUE(l.values.ignore_speed);
    // 10 mm at 40000 units each. The arc segment below is also shown as 10 but counts 400 units
    // per step, which gives 4000.
    EXPECT_EQ(l.values.grid_size, 400000);
    EXPECT_EQ(l.values.arc_segment_length, 4000.0);
    EXPECT_EQ(l.values.manager_posx, 833);
    EXPECT_EQ(l.fields.grid_spacing_mm, QStringLiteral("10"));
    EXPECT_EQ(l.fields.arc_segment, QStringLiteral("10"));

    PrivateProfile file;
    write_options(l.values, file);
    // Counts the lines with an equals sign: writing into an empty profile must produce every key,
    // including those still at their default.
    int keys = 0;
    for (const QString& line : file.lines())
        keys += line.contains(QLatin1Char('=')) ? 1 : 0;
    EXPECT_EQ(keys, 13);
}

TEST(Options, ValuesFromTheFile)
{
    const Loaded l = load("[DIN-ISO]\r\nGeschw. ignorieren=Ja\r\nEinheit Vorschub=7\r\nBenutzer Vorschub=2,5\r\n"
                          "[Kreisauflösung]\r\nSegmentlänge=10,4\r\n[Fangraster]\r\nRaster-Abstand=1,5\r\n");
    EXPECT_FALSE(l.values.ignore_speed); // only "ja" means yes
    EXPECT_EQ(l.values.speed_mode, 7);
    EXPECT_EQ(l.fields.feed_unit, 1); // shown as mm/min, kept until confirmed
    // The file uses a decimal comma.
    EXPECT_EQ(l.values.speed_factor, 2.5);
    // The fraction does not count: 10.4 steps of 400 units would be 4160.
    EXPECT_EQ(l.values.arc_segment_length, 4000.0);
    // 1.5 mm times 40000 units.
    EXPECT_EQ(l.values.grid_size, 60000);
    EXPECT_EQ(l.fields.grid_spacing_mm, QStringLiteral("1,5"));

    OptionValues v = l.values;
    // An empty result means the fields were accepted; otherwise it holds the message.
    ASSERT_FALSE(take_option_fields(l.fields, v));
    // The unknown unit 7 survives loading and is replaced by the displayed choice once the fields
    // are taken over.
    EXPECT_EQ(v.speed_mode, 1);
}

TEST(Options, GeometryBreakingFileValuesGiveTheDefault)
{
    // Zero, negative, not a number, and a value too large for 32 bits once converted to units.
    // Both keys get the same text.
    const char* bad[] = {"0", "-5", "abc", "99999999999"};
    for (const char* b : bad) {
        const Loaded l =
            load(std::string("[Kreisauflösung]\nSegmentlänge=") + b + "\n[Fangraster]\nRaster-Abstand=" + b + "\n");
        EXPECT_EQ(l.values.arc_segment_length, 4000.0) << b;
        EXPECT_EQ(l.values.grid_size, 400000) << b;
    }
}

TEST(Options, WrittenFileReadsBackTheSameValues)
{
    // The comment line and the drilling key belong to the user's file and must come through the
    // rewrite.
    Loaded l = load("; eigene Zeile\r\n[Joboptionen]\r\nBohren mit Spanbrechen=ja\r\n");
    l.fields.hpgl_smoothing = QStringLiteral("4");
    l.fields.grid_spacing_mm = QStringLiteral("2,5");
    l.fields.arc_segment = QStringLiteral("25");
    l.fields.feed_factor = QStringLiteral("0,5");
    l.fields.ignore_file_feed = false;
    l.fields.length_unit = 3;
    l.values.manager_posx = 700;
    l.values.versatz_x = QStringLiteral("1,25");
    ASSERT_FALSE(take_option_fields(l.fields, l.values));

    // Starts again from the original text, so the write has foreign lines to preserve.
    PrivateProfile file =
        PrivateProfile::parse(utf8_to_cp1252("; eigene Zeile\r\n[Joboptionen]\r\nBohren mit Spanbrechen=ja\r\n"));
    write_options(l.values, file);
    const std::string bytes = file.to_bytes();
    const Loaded back = load(cp1252_to_utf8(bytes));
    EXPECT_EQ(back.values.hpgl_glatt, 4);
    // 2.5 mm times 40000 units; the segment length below is 25 steps of 400 units.
    EXPECT_EQ(back.values.grid_size, 100000);
    EXPECT_EQ(back.values.arc_segment_length, 10000.0);
    EXPECT_EQ(back.values.speed_factor, 0.5);
    EXPECT_FALSE(back.values.ignore_speed);
    EXPECT_EQ(back.values.scale_mode, 3);
    EXPECT_EQ(back.values.manager_posx, 700);
    EXPECT_EQ(back.values.versatz_x, QStringLiteral("1,25"));
    EXPECT_EQ(file.value(QStringLiteral("Joboptionen"), QStringLiteral("Bohren mit Spanbrechen")),
              QStringLiteral("ja"));
    EXPECT_EQ(file.lines().front(), QStringLiteral("; eigene Zeile"));
    // In CP1252 the umlaut is the single byte E4, where UTF-8 would need two.
    EXPECT_NE(bytes.find("Segmentl\xE4nge=25\r\n"), std::string::npos); // CP1252, CRLF
}

TEST(Options, RefusesGridAndSegmentLengthOfZeroOrLess)
{
    const struct {
        const char* grid;
        // 60000 mm would be 2400000000 units, more than a signed 32-bit integer holds.
        const char* segments;
    } refused[] = {{"0", "10"}, {"-1", "10"}, {"60000", "10"}, {"10", "0"}, {"10", "-"}, {"10", "-3"}};
    for (const auto& r : refused) {
        Loaded l = load("");
        l.fields.grid_spacing_mm = QString::fromLatin1(r.grid);
        l.fields.arc_segment = QString::fromLatin1(r.segments);
        // A valid change next to the bad one: if values were taken before all fields are checked,
        // this 9 would show up below.
        l.fields.hpgl_smoothing = QStringLiteral("9");
        const OptionValues before = l.values;
        const auto message = take_option_fields(l.fields, l.values);
        ASSERT_TRUE(message) << r.grid << " " << r.segments;
        EXPECT_EQ(l.values.hpgl_glatt, before.hpgl_glatt); // nothing taken
        EXPECT_EQ(l.values.grid_size, before.grid_size);
    }
}

// Every number field of the dialog at its extremes: taken exactly when its use
// can carry it, and a refusal leaves every value as it was.
TEST(Options, EveryNumberFieldAtItsExtremes)
{
    using Field = QString OptionFields::*;
    const struct {
        Field field;
        // The bounds follow from the 32-bit limit of 2147483647: 53687.09 times 40000 and 5368709
        // times 400 both give 2147483600.
        double bound;    // the largest value taken
        bool zero_taken; // 0 and 1E-20
    } fields[] = {
        {&OptionFields::grid_spacing_mm, 53687.09, false}, {&OptionFields::arc_segment, 5368709, false},
        {&OptionFields::feed_factor, 53687.09, false},     {&OptionFields::length_factor, 53687.09, false},
        {&OptionFields::hpgl_smoothing, 2147483647, true},
    };
    for (const auto& f : fields) {
        // One above and one below the bound, with two decimals and a comma as the user would type
        // it, for example 53688,09 and 53686,09.
        const QString above = QString::number(f.bound + 1, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        const QString below = QString::number(f.bound - 1, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        // 1E-20 as the field takes it: it drops the exponent's letter.
        const QString tiny = QStringLiteral("0,") + QString(19, QLatin1Char('0')) + QLatin1Char('1');
        // The two factors accept a tiny positive number although they refuse 0. The grid and the
        // segment length refuse it, as it would come to no units at all.
        const bool tiny_taken =
            f.zero_taken || f.field == &OptionFields::feed_factor || f.field == &OptionFields::length_factor;
        const struct {
            QString typed;
            bool taken;
        } cases[] = {{QStringLiteral("99999999999999999999"), false},
                     {QStringLiteral("-99999999999999999999"), false},
                     {tiny, tiny_taken},
                     {QStringLiteral("0"), f.zero_taken},
                     {above, false},
                     {below, true}};
        for (const auto& c : cases) {
            Loaded l = load("");
            // Set before the field under test, so the row for smoothing itself overwrites it with
            // its own text.
            l.fields.hpgl_smoothing = QStringLiteral("9");
            l.fields.*f.field = c.typed;
            const OptionValues before = l.values;
            const auto message = take_option_fields(l.fields, l.values);
            EXPECT_EQ(!message, c.taken) << c.typed.toStdString();
            // After a refusal the values must equal the copy taken before, including those whose
            // fields were valid.
            if (message) {
                EXPECT_EQ(l.values.hpgl_glatt, before.hpgl_glatt);
                EXPECT_EQ(l.values.grid_size, before.grid_size);
                EXPECT_EQ(l.values.arc_segment_length, before.arc_segment_length);
                EXPECT_EQ(l.values.speed_factor, before.speed_factor);
                EXPECT_EQ(l.values.scale_factor, before.scale_factor);
            }
        }
    }
    // A file value no field would take gives the default factor.
    const Loaded l = load("[DIN-ISO]\r\nBenutzer Vorschub=0\r\nBenutzer Einheit=99999999999999999999\r\n");
    EXPECT_EQ(l.values.speed_factor, 1.0);
    EXPECT_EQ(l.values.scale_factor, 1.0);
}

TEST(Options, FieldChecks)
{
    // Each row gives the text before the keystroke, the text after it, and what the field must
    // then show. A letter or second comma restores the earlier text with a beep, a trailing minus
    // is removed silently, and an emptied field becomes a selected 0 that the next digit replaces.
    const struct {
        const char* last;
        const char* typed;
        PointRule rule;
        const char* shown;
        bool beep, select;
    } cases[] = {
        {"1", "1.5", PointRule::ToComma, "1,5", false, false},
        {"1", "1.5", PointRule::Drop, "15", false, false},
        {"12", "12-", PointRule::Drop, "12", false, false},
        {"12", "-", PointRule::Drop, "-", false, false},
        {"12", "", PointRule::Drop, "0", false, true},
        {"12", "12a", PointRule::Drop, "12", true, false},
        {"12", "1,2,3", PointRule::ToComma, "12", true, false},
        // A comma or point typed over the selected "0" begins a fraction.
        {"0", ",", PointRule::ToComma, "0,", false, false},
        {"0", ".", PointRule::ToComma, "0,", false, false},
        {"-", "-,", PointRule::Drop, "-0,", false, false},
    };
    for (const auto& c : cases) {
        QString last = QString::fromLatin1(c.last);
        const FieldCheck r = check_option_field(QString::fromLatin1(c.typed), c.rule, last);
        EXPECT_EQ(r.text, QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(r.beep, c.beep) << c.typed;
        EXPECT_EQ(r.select, c.select) << c.typed;
    }
    // A lone minus is allowed while typing, since a number may follow, but becomes 0 when the
    // field is finished.
    EXPECT_EQ(finish_option_field(QStringLiteral("-")), QStringLiteral("0"));
}

// A click on a job option writes its own key of "Joboptionen" at once; the
// file keeps its other lines, its CP1252 text and its CRLF line ends.
TEST(Options, JobOptionClickWritesItsOwnKey)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvida.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; von Hand\r\n[Joboptionen]\r\nAn- und Abb\xF6gen=ja\r\n[intern]\r\nfraes_x=5\r\n");
    // Closing writes out the buffered bytes before the function under test opens the same path.
    f.close();
    // Option 2 has no entry yet and is added at the end of its section; option 0 exists and is
    // changed in its place.
    ASSERT_TRUE(write_job_option(path, 2, true));
    ASSERT_TRUE(write_job_option(path, 0, false));
    // Opened without text mode, so the CRLF line ends reach the comparison unchanged.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(),
              "; von Hand\r\n[Joboptionen]\r\nAn- und Abb\xF6gen=nein\r\n"
              "Bohren mit Spanbrechen=ja\r\n[intern]\r\nfraes_x=5\r\n");
    // The folder does not exist, so the file cannot be created and the failure must be reported.
    EXPECT_FALSE(write_job_option(dir.filePath(QStringLiteral("fehlt/korvida.ini")), 1, true));
}
