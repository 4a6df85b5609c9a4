// The text tool's conversion at OK and its size field.
#include <gtest/gtest.h>

#include "construct/text_placement.h"
#include "construct_fixture.h"
#include "model/drawing.h"

namespace korvida {
namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct TextFixture : test::ConstructFixture {
    TextPlacement t;
    ScriptedUserPort user;

    TextFixture()
    {
        set_view(100.0, 0, 0);
        t.face = QStringLiteral("DejaVu Sans");
        t.file = kDejaVuSans;
        t.font_size = 30;
        measure_line_height(t);
        t.hx = 40;
        t.hy = 50;
    }
    int insert(const QString& text, int32_t size = 30)
    {
        ConstructEnv e = env();
        return insert_text(t, text, size, e, user);
    }
    // Every point of the objects from position `from` on, in drawing order.
    std::vector<PathVector> points(int from = 0) const
    {
        std::vector<PathVector> all;
        for (int p = from; p <= drawing.last_object_index; ++p) {
            const std::vector<PathVector> c = read_object_chain(pool, drawing.object_at(p));
            all.insert(all.end(), c.begin(), c.end());
        }
        return all;
    }
};

TEST(TextPlacement, LinesStartAgainAtTheLeftOneLineHeightLower)
{
    TextFixture f;
    // ascent 1901 and descent 483 of 2048 units at 30 points = 40 px: 37 + 9
    EXPECT_EQ(f.t.Theight, 46);
    EXPECT_EQ(f.insert(QStringLiteral("AB\r\nC")), 2 + 3 + 1);
    EXPECT_EQ(f.t.hy, 50 + f.t.Theight);
    const std::vector<PathVector> c_in_text = f.points(5);

    TextFixture g;
    g.t.hy = 50 + g.t.Theight;
    EXPECT_EQ(g.insert(QStringLiteral("C")), 1);
    EXPECT_EQ(c_in_text, g.points());
}

TEST(TextPlacement, SpacesAdvanceWithoutObjects)
{
    TextFixture f;
    EXPECT_EQ(f.insert(QStringLiteral("I  I")), 2);
    TextFixture g;
    EXPECT_EQ(g.insert(QStringLiteral("I")), 1);
    const int32_t one_i = g.drawing.object_at(0).min_x;
    const int32_t second_i = f.drawing.object_at(1).min_x;
    // an I and two spaces, 604 + 2 x 651 of 2048 units at an em of 400
    // tenths of a pixel, at 100 units a pixel
    EXPECT_NEAR(second_i - one_i, (2 * 651 + 604) * 400.0 / 2048.0 / 10.0 * 100.0, 10.0);
}

TEST(TextPlacement, OneUndoStepAndTheObjectsOnToolOne)
{
    TextFixture f;
    const int16_t count = f.ring.undo_count;
    EXPECT_EQ(f.insert(QStringLiteral("o")), 2);
    EXPECT_EQ(f.ring.undo_count, count + 2);
    EXPECT_EQ(f.drawing.current_object, -1);
    for (int p = 0; p <= 1; ++p) {
        const DrawObject& o = f.drawing.object_at(p);
        EXPECT_EQ(o.tool, 1);
        EXPECT_EQ(o.active.raw, 255);
        EXPECT_EQ(o.selected.raw, 0);
        EXPECT_EQ(o.closed.raw, 255);
    }
    EXPECT_TRUE(f.windows.log.contains(QStringLiteral("objects -1")));
    UndoContext u = f.env().undo;
    perform_undo(u, true);
    EXPECT_EQ(f.drawing.last_object_index, -1);
}

TEST(TextPlacement, ThePlaceOfADeletedObjectPassesNothingOn)
{
    TextFixture f;
    // A deleted object's slot still holding its fields.
    f.drawing.object_table.resize(4);
    DrawObject& stale = f.drawing.object_table[0];
    stale.feed = 120.0;
    stale.marked = ByteFlag::yes();
    stale.rapid = ByteFlag::yes();
    stale.selected = ByteFlag::yes();
    EXPECT_EQ(f.insert(QStringLiteral("I")), 1);
    const DrawObject& o = f.drawing.object_at(0);
    EXPECT_EQ(f.drawing.slot_at(0), 0);
    EXPECT_EQ(o.feed, 0.0);
    EXPECT_EQ(o.marked.raw, 0);
    EXPECT_EQ(o.rapid.raw, 0);
    EXPECT_EQ(o.selected.raw, 0);
}

TEST(TextPlacement, TwiceTheZoomHalvesTheSize)
{
    TextFixture f;
    f.insert(QStringLiteral("I"));
    TextFixture g;
    g.set_view(50.0, 0, 0);
    g.insert(QStringLiteral("I"));
    const DrawObject& a = f.drawing.object_at(0);
    const DrawObject& b = g.drawing.object_at(0);
    EXPECT_NEAR(b.max_x - b.min_x, (a.max_x - a.min_x) / 2.0, 1.0);
    EXPECT_NEAR(b.max_y - b.min_y, (a.max_y - a.min_y) / 2.0, 1.0);
}

TEST(TextPlacement, SizesOutsideTheFontsRangeAreRefused)
{
    for (const int32_t size : {0, -5, 2001, 1000000}) {
        TextFixture f;
        const int16_t count = f.ring.undo_count;
        EXPECT_EQ(f.insert(QStringLiteral("I"), size), -1) << size;
        EXPECT_EQ(f.drawing.last_object_index, -1);
        EXPECT_EQ(f.ring.undo_count, count);
        ASSERT_EQ(f.user.messages.size(), 1u);
        EXPECT_EQ(f.user.messages[0].text, QStringLiteral("Die Schriftgröße muss zwischen 1 und 2000 liegen."));
    }
    for (const int32_t size : {1, 2000}) {
        TextFixture f;
        EXPECT_EQ(f.insert(QStringLiteral("I"), size), 1) << size;
        EXPECT_TRUE(f.user.messages.empty());
    }
}

// A font whose glyph tables are garbage (every glyph byte overwritten, see
// tests/fixtures/text/make_font_fixtures.py) is refused before anything is
// made, naming the font and the character; a text of spaces alone, whose
// outlines are none, still goes through it. A cubic font makes its objects.
TEST(TextPlacement, AFontWithBrokenGlyphsIsRefusedWithAMessage)
{
    TextFixture f;
    f.t.face = QStringLiteral("Korvida Broken");
    f.t.file = KORVIDA_FIXTURES "/text/broken_glyphs.ttf";
    const int16_t count = f.ring.undo_count;
    EXPECT_EQ(f.insert(QStringLiteral("  Io")), -1);
    EXPECT_EQ(f.drawing.last_object_index, -1);
    EXPECT_EQ(f.ring.undo_count, count);
    ASSERT_EQ(f.user.messages.size(), 1u);
    EXPECT_EQ(f.user.messages[0].text,
              QStringLiteral("Die Schrift \"Korvida Broken\" lässt sich nicht verwenden: der "
                             "Umriss des Zeichens \"I\" ist fehlerhaft."));
    f.user.messages.clear();
    EXPECT_EQ(f.insert(QStringLiteral("  ")), 0);
    EXPECT_TRUE(f.user.messages.empty());

    TextFixture g;
    g.t.face = QStringLiteral("Korvida Cubic");
    g.t.file = KORVIDA_FIXTURES "/text/cubic_outlines.otf";
    EXPECT_EQ(g.insert(QStringLiteral("Io")), 3);
    EXPECT_TRUE(g.user.messages.empty());
}

TEST(TextPlacement, SizeFieldFilter)
{
    struct Case {
        const char* last_valid;
        const char* typed;
        const char* shown;
        bool beep;
        bool select;
    };
    const Case cases[] = {
        {"12", "12.5", "12,5", false, false}, // a lone point is the decimal comma
        {"12", "", "1", false, false},
        {"", "0", "1", false, true},
        {"5", "5-", "5", false, false}, // a minus after digits goes at once
        {"5", "-5", "5", true, false},  // no negative size
        {"", "-", "1", true, false},
        {"30", "3x0", "30", true, false},  // not a number: the last valid text
        {"1", "1,5", "1,5", false, false}, // a fraction stays for OK to refuse, never 15
        {"1", "1,", "1,", false, false},
        {"300", "0300", "300", false, false},
        {"1", ",", "0,", false, false}, // a comma over the selected size begins a fraction, never 9 for "0,9"
        {"5", "1.234,5", "1234,5", false, false},
    };
    for (const Case& c : cases) {
        QString last = QString::fromUtf8(c.last_valid);
        const SizeFieldEdit e = filter_size_text(QString::fromUtf8(c.typed), last);
        EXPECT_EQ(e.text, QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(e.beep, c.beep) << c.typed;
        EXPECT_EQ(e.select_first, c.select) << c.typed;
    }
}

} // namespace
} // namespace korvida
