// The text tool's outline parser on hand-built word buffers, and the font
// side against a real font's tables as an independent reader gives them
// (tests/fixtures/text/font_reference.py).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "construct/font_face.h"
#include "construct/glyph_outline.h"
#include "model/drawing.h"

namespace korvida {
namespace {

constexpr int32_t kOne = 65536; // 1.0 in 16.16

// Builds an outline of contours and records in the parser's word layout.
struct Words {
    std::vector<int32_t> w;
    size_t header = 0;

    Words& contour(double sx, double sy, int32_t type = kContourType)
    {
        header = w.size();
        w.insert(w.end(), {0, type, fx(sx), fx(sy)});
        return close();
    }
    Words& record(int32_t type, std::initializer_list<std::pair<double, double>> pts)
    {
        w.push_back(type | static_cast<int32_t>(pts.size()) << 16);
        for (const auto& [x, y] : pts)
            w.insert(w.end(), {fx(x), fx(y)});
        return close();
    }
    Words& close()
    {
        w[header] = static_cast<int32_t>((w.size() - header) * 4);
        return *this;
    }
    static int32_t fx(double v) { return static_cast<int32_t>(v * kOne); }
};

// Model units equal tenths of a pixel, y up from the origin's baseline.
ViewState tenths_view(double scale = 10.0)
{
    ViewState v;
    v.view_scale = scale;
    v.view_min_x = 0;
    v.view_min_y = 0;
    v.canvas_height = 0.0f;
    return v;
}

struct Outlined {
    DrawingModel model;
    VectorPool pool;
    ScriptedUserPort user;
    int made = 0;

    explicit Outlined(const std::vector<int32_t>& words, ViewState view = tenths_view(), int32_t x = 0, int32_t y = 0)
    {
        made = glyph_outline_to_objects(words, x, y, view, model, pool, user);
    }
    std::vector<PathVector> chain(int position) const { return read_object_chain(pool, model.object_at(position)); }
};

TEST(GlyphOutline, LineAndQuadraticRecordsGiveTheirPointCounts)
{
    for (int lines : {1, 3, 7}) {
        Words b;
        b.contour(0, 0);
        b.w.push_back(kCurveLine | lines << 16);
        for (int i = 1; i <= lines; ++i)
            b.w.insert(b.w.end(), {Words::fx(10.0 * i), 0});
        b.close();
        b.record(kCurveQuadratic, {{80, 40}, {40, 80}, {0, 40}});
        const Outlined o(b.w);
        ASSERT_EQ(o.made, 1);
        const std::vector<PathVector> c = o.chain(0);
        // header, start, the line points, two pieces of 32, the start again
        EXPECT_EQ(static_cast<int>(c.size()), 1 + 1 + lines + 2 * 32 + 1) << lines;
        EXPECT_EQ(c[0].code, CODE_HEADER);
        EXPECT_EQ(c[0].x, 1);
        EXPECT_EQ(c[1].code, CODE_FIRST);
        EXPECT_EQ(c[2].code, CODE_FOLLOWING);
        EXPECT_EQ(c[static_cast<size_t>(1 + lines)].x, 10 * lines);
        EXPECT_EQ(c.back(), (PathVector {CODE_FOLLOWING, c[1].x, c[1].y, 0}));
        const DrawObject& obj = o.model.object_at(0);
        EXPECT_EQ(obj.closed.raw, 255);
        EXPECT_EQ(obj.tool, 1);
        EXPECT_EQ(obj.kind, KIND_CONTOUR);
        EXPECT_EQ(obj.active.raw, 255);
        EXPECT_EQ(obj.selected.raw, 0);
    }
}

TEST(GlyphOutline, ImpliedMidpointRoundsHalfToEven)
{
    struct Case {
        double b1, b2;
        int32_t mid;
    };
    for (const Case& k : {Case {1, 4, 2}, Case {3, 6, 4}, Case {-1, 2, 0}, Case {-3, 0, -2}, Case {2, 5, 4}}) {
        Words b;
        b.contour(0, 0).record(kCurveQuadratic, {{k.b1, 20}, {k.b2, 20}, {0, 40}});
        const Outlined o(b.w);
        const std::vector<PathVector> c = o.chain(0);
        // the first piece ends at its 31st sample, the implied on-curve point
        ASSERT_GE(c.size(), 34u);
        EXPECT_EQ(c[33].x, k.mid) << k.b1 << " " << k.b2;
        EXPECT_EQ(c[33].y, 20);
        EXPECT_EQ(c[34].x, k.mid); // the next piece starts there again
    }
}

TEST(GlyphOutline, AContourOfAnotherTypeEndsTheCharacterKeepingTheEarlierOnes)
{
    Words b;
    b.contour(0, 0).record(kCurveLine, {{10, 0}, {10, 10}});
    b.contour(50, 0, 25).record(kCurveLine, {{60, 0}});
    b.contour(90, 0).record(kCurveLine, {{95, 0}});
    const Outlined o(b.w);
    EXPECT_EQ(o.made, 1);
    EXPECT_EQ(o.model.last_object_index, 0);
    ASSERT_EQ(o.user.messages.size(), 1u);
    EXPECT_EQ(o.user.messages[0].text, QStringLiteral("Fehler Polygon zeichnen: Kurve ist kein Polygonzug"));
    EXPECT_EQ(o.user.messages[0].caption1, QStringLiteral("OK"));
}

// A font with cubic outlines (CFF, Type 1): each cubic piece is flattened
// as a quadratic one, its start again and 31 samples; points short of a
// whole piece are passed over.
TEST(GlyphOutline, CubicPiecesAreFlattenedAsTheQuadraticOnes)
{
    Words b;
    b.contour(0, 0)
        .record(kCurveLine, {{10, 0}})
        .record(kCurveCubic, {{20, 0}, {30, 10}, {30, 20}, {30, 30}, {20, 40}, {10, 40}, {5, 40}})
        .record(kCurveLine, {{0, 20}});
    const Outlined o(b.w);
    ASSERT_EQ(o.made, 1);
    const std::vector<PathVector> c = o.chain(0);
    // header, start, 10|0, two pieces of 32, 0|20, start
    ASSERT_EQ(c.size(), 1u + 1 + 1 + 2 * 32 + 1 + 1);
    EXPECT_EQ(c[3], c[2]); // the piece starts at the point before it
    EXPECT_EQ(c[4], c[2]);
    const std::vector<IntPoint> first = sample_cspline(30, {10, 20, 30, 30}, {0, 0, 10, 20});
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ((IntPoint {c[4 + i].x, c[4 + i].y}), first[i]) << i;
    EXPECT_EQ((IntPoint {c[34].x, c[34].y}), (IntPoint {30, 20}));
    EXPECT_EQ((IntPoint {c[66].x, c[66].y}), (IntPoint {10, 40}));
    EXPECT_EQ((IntPoint {c[67].x, c[67].y}), (IntPoint {0, 20}));
}

TEST(GlyphOutline, BrokenBuffersReadNothingOutsideThemselves)
{
    // Each buffer is copied into one of its exact size, so that a read beyond
    // it is the address sanitizer's.
    Words over_count;
    over_count.contour(0, 0).record(kCurveLine, {{10, 0}});
    over_count.w[4] = kCurveLine | 500 << 16;
    Words big_size;
    big_size.contour(0, 0).record(kCurveQuadratic, {{10, 0}, {10, 10}});
    big_size.w[0] = 1 << 20;
    Words header_only;
    header_only.contour(0, 0);
    header_only.contour(5, 5).record(kCurveLine, {{6, 6}});
    Words tiny_size;
    tiny_size.contour(0, 0).record(kCurveLine, {{10, 0}});
    tiny_size.w[0] = -8;
    const std::vector<int32_t> truncated {64, kContourType, 0};
    struct Case {
        const char* name;
        std::vector<int32_t> words;
        int made;
    };
    const Case cases[] = {
        {"count beyond the contour", over_count.w, 1},
        {"size beyond the buffer", big_size.w, 1},
        {"contour of a header only", header_only.w, 2},
        {"size below the header", tiny_size.w, 1},
        {"header cut short", truncated, 0},
        {"empty", {}, 0},
    };
    for (const Case& k : cases) {
        const std::unique_ptr<int32_t[]> exact(new int32_t[k.words.size() + 1]);
        std::copy(k.words.begin(), k.words.end(), exact.get());
        DrawingModel model;
        VectorPool pool;
        ScriptedUserPort user;
        const int made = glyph_outline_to_objects(std::span<const int32_t>(exact.get(), k.words.size()), 0, 0,
                                                  tenths_view(), model, pool, user);
        EXPECT_EQ(made, k.made) << k.name;
    }
}

TEST(GlyphOutline, TenTenthsOfAPixelAtScale500AreFiveHundredUnits)
{
    Words b;
    b.contour(0, 0).record(kCurveLine, {{10, 0}, {10, 10}});
    ViewState v = tenths_view(500.0);
    v.view_min_x = 1000;
    v.view_min_y = -3000;
    v.canvas_height = 300.0f;
    const Outlined o(b.w, v, 120, 2000);
    const std::vector<PathVector> c = o.chain(0);
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[2].x - c[1].x, 500);
    EXPECT_EQ(c[3].y - c[2].y, 500); // y up in the model
    EXPECT_EQ(c[1].x, 1000 + 12 * 500);
    EXPECT_EQ(c[1].y, -3000 + 500 * (300 - 200));
}

TEST(GlyphOutline, ObjectsTakeTheNextSlotsAndNumbers)
{
    Words b;
    b.contour(0, 0).record(kCurveLine, {{10, 0}, {10, 10}});
    b.contour(2, 2).record(kCurveLine, {{8, 2}, {8, 8}});
    const Outlined o(b.w);
    ASSERT_EQ(o.made, 2);
    EXPECT_EQ(o.model.slot_at(0), 0);
    EXPECT_EQ(o.model.slot_at(1), 1);
    EXPECT_EQ(o.model.object_at(0).number, 0);
    EXPECT_EQ(o.model.object_at(1).number, 1);
}

TEST(GlyphOutline, SampledSplineRunsFromItsFirstToItsLastPoint)
{
    const std::vector<IntPoint> s = sample_qspline(30, {0, 30, 60}, {0, 60, 0});
    ASSERT_EQ(s.size(), 31u);
    EXPECT_EQ(s.front(), (IntPoint {0, 0}));
    EXPECT_EQ(s[15], (IntPoint {30, 30}));
    EXPECT_EQ(s.back(), (IntPoint {60, 0}));
    // The cubic a-b-c-d at t = 1/2 is (a + 3b + 3c + d) / 8.
    const std::vector<IntPoint> q = sample_cspline(30, {0, 0, 80, 80}, {0, 80, 80, 0});
    ASSERT_EQ(q.size(), 31u);
    EXPECT_EQ(q.front(), (IntPoint {0, 0}));
    EXPECT_EQ(q[15], (IntPoint {40, 60}));
    EXPECT_EQ(q.back(), (IntPoint {80, 0}));
}

// The reference values of DejaVu Sans as fonttools reads its tables.
struct FontReference {
    std::map<std::string, std::vector<long>> lines; // first word(s) -> numbers

    static FontReference read()
    {
        FontReference r;
        std::ifstream in(std::string(KORVIDA_FIXTURES) + "/text/dejavu_sans.txt");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string key;
            std::string w;
            std::vector<long> numbers;
            words >> key;
            while (words >> w) {
                if (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-')
                    numbers.push_back(std::stol(w));
                else
                    key += " " + w;
            }
            if (key.rfind("char", 0) == 0)
                key = "char " + std::to_string(numbers.front());
            else if (key == "advance_at")
                key += " " + std::to_string(numbers[0]) + " " + std::to_string(numbers[1]);
            else if (key == "line_height")
                key += " " + std::to_string(numbers[0]);
            r.lines[key] = numbers;
        }
        return r;
    }
};

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(FontFace, DejaVuSansAgreesWithItsTables)
{
    const FontReference ref = FontReference::read();
    ASSERT_FALSE(ref.lines.empty());
    const std::unique_ptr<FontFace> face = FontFace::open(kDejaVuSans);
    ASSERT_TRUE(face);
    EXPECT_TRUE(face->quadratic());
    EXPECT_EQ(face->name(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(face->units_per_em(), ref.lines.at("units_per_em")[0]);
    for (const std::string ch : {"o", "I", "A", "B", "C", " ", ".", "g"}) {
        const auto code = static_cast<unsigned char>(ch[0]);
        const std::vector<long>& c = ref.lines.at("char " + std::to_string(code));
        // c: code, contours, advance, xmin, ymin, xmax, ymax in font units
        face->set_em_pixels(face->units_per_em());
        EXPECT_EQ(face->char_advance(code), c[2]) << ch;
        const std::vector<int32_t> words = face->outline_words(code);
        DrawingModel model;
        VectorPool pool;
        ScriptedUserPort user;
        // one model unit per font unit
        const int made = glyph_outline_to_objects(words, 0, 0, tenths_view(100.0), model, pool, user);
        EXPECT_EQ(made, c[1]) << ch;
        EXPECT_TRUE(user.messages.empty());
        if (made > 0) {
            int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
            for (int p = 0; p <= model.last_object_index; ++p) {
                const DrawObject& o = model.object_at(p);
                EXPECT_EQ(o.closed.raw, 255) << ch;
                x0 = std::min(x0, o.min_x);
                y0 = std::min(y0, o.min_y);
                x1 = std::max(x1, o.max_x);
                y1 = std::max(y1, o.max_y);
            }
            // The table's box holds the control points; the flattened curve
            // reaches its extremes on on-curve points, within the rounding.
            EXPECT_NEAR(x0, c[3] * 10, 10) << ch;
            EXPECT_NEAR(y0, c[4] * 10, 10) << ch;
            EXPECT_NEAR(x1, c[5] * 10, 10) << ch;
            EXPECT_NEAR(y1, c[6] * 10, 10) << ch;
        }
        for (const int em : {400, 4000, 133}) {
            face->set_em_pixels(em);
            EXPECT_EQ(face->char_advance(code),
                      ref.lines.at("advance_at " + std::to_string(em) + " " + std::to_string(code))[2])
                << ch << " at " << em;
        }
    }
    for (const int em : {400, 4000, 133}) {
        face->set_em_pixels(em);
        EXPECT_EQ(face->line_height(), ref.lines.at("line_height " + std::to_string(em))[1]) << em;
    }
}

TEST(FontFace, OAndIGiveTheirClosedObjects)
{
    const std::unique_ptr<FontFace> face = FontFace::open(kDejaVuSans);
    ASSERT_TRUE(face);
    face->set_em_pixels(4000);
    DrawingModel model;
    VectorPool pool;
    ScriptedUserPort user;
    EXPECT_EQ(glyph_outline_to_objects(face->outline_words('o'), 0, 0, tenths_view(), model, pool, user), 2);
    EXPECT_EQ(glyph_outline_to_objects(face->outline_words('I'), 0, 0, tenths_view(), model, pool, user), 1);
    ASSERT_EQ(model.last_object_index, 2);
    for (int p = 0; p <= 2; ++p) {
        const DrawObject& o = model.object_at(p);
        EXPECT_EQ(o.number, p);
        EXPECT_EQ(o.tool, 1);
        EXPECT_EQ(o.active.raw, 255);
        EXPECT_EQ(o.selected.raw, 0);
        EXPECT_EQ(o.closed.raw, 255);
    }
    // the I is four straight sides: start, three line points, start again
    EXPECT_EQ(read_object_chain(pool, model.object_at(2)).size(), 6u);
}

// A font with cubic outlines gives its contours, closed, with the size its
// glyphs have (tests/fixtures/text/make_font_fixtures.py): the ring "o" two
// objects spanning 50..550 by 0..500 font units, the bar "I" one.
TEST(FontFace, CubicOutlinesGiveClosedObjectsOfTheGlyphsSize)
{
    const std::unique_ptr<FontFace> face = FontFace::open(KORVIDA_FIXTURES "/text/cubic_outlines.otf");
    ASSERT_TRUE(face);
    EXPECT_FALSE(face->quadratic());
    face->set_em_pixels(face->units_per_em());
    const struct {
        char ch;
        int objects;
        int32_t min_x, min_y, max_x, max_y; // font units
    } glyphs[] = {{'o', 2, 50, 0, 550, 500}, {'I', 1, 100, 0, 300, 700}};
    for (const auto& g : glyphs) {
        DrawingModel model;
        VectorPool pool;
        ScriptedUserPort user;
        // one model unit per font unit
        ASSERT_EQ(glyph_outline_to_objects(face->outline_words(g.ch), 0, 0, tenths_view(100.0), model, pool, user),
                  g.objects)
            << g.ch;
        EXPECT_TRUE(user.messages.empty());
        const DrawObject& outer = model.object_at(0);
        EXPECT_EQ(outer.closed.raw, 255);
        EXPECT_NEAR(outer.min_x, g.min_x * 10, 10) << g.ch;
        EXPECT_NEAR(outer.min_y, g.min_y * 10, 10) << g.ch;
        EXPECT_NEAR(outer.max_x, g.max_x * 10, 10) << g.ch;
        EXPECT_NEAR(outer.max_y, g.max_y * 10, 10) << g.ch;
        if (g.objects == 2) { // the inner ring: radius 150 about 300|250
            EXPECT_NEAR(model.object_at(1).max_x - model.object_at(1).min_x, 3000, 10);
        }
    }
}

TEST(FontFace, TheFontListOffersQuadraticFontsByName)
{
    const std::vector<FontEntry> fonts = scan_fonts({"/usr/share/fonts/truetype/dejavu"});
    const FontEntry* sans = find_font(fonts, QStringLiteral("dejavu sans"));
    ASSERT_TRUE(sans);
    EXPECT_EQ(sans->file, kDejaVuSans);
    EXPECT_TRUE(find_font(fonts, QStringLiteral("DejaVu Sans Bold")));
    EXPECT_FALSE(find_font(fonts, QStringLiteral("No Such Font")));
    EXPECT_TRUE(std::is_sorted(fonts.begin(), fonts.end(), [](const FontEntry& a, const FontEntry& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    }));
}

// Every font the outline parser reads is offered, cubic ones too: a font
// the list leaves out cannot be chosen, and a typed name of it was refused.
TEST(FontFace, TheFontListOffersCubicFontsBesideQuadraticOnes)
{
    const std::vector<FontEntry> fonts = scan_fonts({KORVIDA_FIXTURES "/text"});
    for (const char* name : {"Korvida Cubic", "Korvida Broken"}) {
        const FontEntry* f = find_font(fonts, QString::fromLatin1(name));
        ASSERT_TRUE(f) << name;
        EXPECT_TRUE(FontFace::open(f->file, f->face_index)) << name;
    }
}

} // namespace
} // namespace korvida
