// FreeType under the text tool's font side.
#include "construct/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_FONT_FORMATS_H
#include FT_ADVANCES_H

#include <QDir>
#include <QDirIterator>
#include <algorithm>
#include <cmath>

#include "platform/cp1252.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Reads font files through FreeType and turns glyphs into contours of 32-bit words, along with the
// advances and line heights needed to set text. FontFace::open yields a face or nothing;
// outline_words then loads a glyph and passes each contour to add_contour, which puts its points
// in order and lets ContourWords pack them. All glyph calls on one face share its single glyph
// slot, so each load replaces the outline before it. scan_fonts opens every face it finds to build
// a sorted list of names for find_font.
constexpr int32_t kWordsPerHeader = 4;
constexpr int32_t kQuadraticOutlineType = 24;
constexpr int32_t kLineRecord = 1;
constexpr int32_t kQuadraticRecord = 2;
constexpr int32_t kCubicRecord = 3;

struct Point {
    double x;
    double y;
};

// Builds one contour's words: the header, then records, each a type and its
// points; consecutive points of one kind share a record.
class ContourWords {
public:
    // Contours are appended one after another to the same vector. The header is remembered as an
    // index, because a pointer would dangle once the vector grows.
    ContourWords(std::vector<int32_t>& out, double scale) : out_(out), scale_(scale), header_(out.size())
    {
        out_.insert(out_.end(), static_cast<size_t>(kWordsPerHeader), 0);
        out_[header_ + 1] = kQuadraticOutlineType;
    }
    void start(Point p)
    {
        // The start point lives in the header, so no record repeats it.
        out_[header_ + 2] = fixed(p.x);
        out_[header_ + 3] = fixed(p.y);
    }
    void add(int32_t type, std::initializer_list<Point> points, bool own_record)
    {
        // A record stays open while the type is unchanged, so a run of straight lines shares one
        // record unless the caller asks for its own.
        if (own_record || type != record_type_) {
            record_ = out_.size();
            record_type_ = type;
            out_.push_back(type);
        }
        for (const Point& p : points) {
            out_.push_back(fixed(p.x));
            out_.push_back(fixed(p.y));
            // The upper 16 bits of a record's first word count its points and the lower 16 hold
            // its type: a quadratic record with three points reads 2 + 3 * 65536 = 196610.
            out_[record_] += 65536;
        }
    }
    // A quadratic run ends at an on-curve point: the next one opens its own.
    void end_run() { record_type_ = 0; }
    // The length is in bytes and includes the header: a triangle takes 4 header words, 1 record
    // word and 4 for two points, so 9 * 4 = 36. It can only be set once all records are in.
    void finish() { out_[header_] = static_cast<int32_t>((out_.size() - header_) * 4); }

private:
    std::vector<int32_t>& out_;
    double scale_;
    size_t header_;
    size_t record_ = 0;
    int32_t record_type_ = 0;
    // Coordinates are stored in 16.16 fixed point: 1.5 units at scale 1 become 98304.
    int32_t fixed(double units) const { return round_to_int32(units * scale_ * 65536.0); }
};

void add_contour(std::vector<int32_t>& out, const FT_Outline& o, int first, int last, double scale)
{
    const int n = last - first + 1;
    auto pt = [&](int i) {
        const FT_Vector& v = o.points[first + i];
        return Point {static_cast<double>(v.x), static_cast<double>(v.y)};
    };
    auto tag = [&](int i) { return static_cast<int>(FT_CURVE_TAG(o.tags[first + i])); };
    // The start is an on-curve point; a contour of off-curve points only
    // starts halfway between its last and first point.
    struct Step {
        Point p;
        int tag;
    };
    std::vector<Step> walk;
    Point s = pt(0);
    int from = 1;
    int to = n - 1;
    if (tag(0) != FT_CURVE_TAG_ON) {
        // Point 0 is a control point here, so it stays in the walk. If the last point is on the
        // curve it becomes the start and is dropped from the end, to avoid visiting it twice.
        from = 0;
        if (tag(n - 1) == FT_CURVE_TAG_ON) {
            s = pt(n - 1);
            to = n - 2;
        } else {
            // TrueType implies an on-curve point midway between two neighbouring quadratic control
            // points: (0, 0) and (10, 20) give a start at (5, 10).
            s = {(pt(n - 1).x + pt(0).x) / 2.0, (pt(n - 1).y + pt(0).y) / 2.0};
        }
    }
    for (int i = from; i <= to; ++i)
        walk.push_back({pt(i), tag(i)});
    // Ending the walk on the start gives a curve whose control points come last its end point.
    walk.push_back({s, FT_CURVE_TAG_ON});

    ContourWords words(out, scale);
    words.start(s);
    std::vector<Point> offs;
    for (size_t i = 0; i < walk.size(); ++i) {
        const bool closing = i + 1 == walk.size();
        const Step& st = walk[i];
        if (st.tag == FT_CURVE_TAG_CUBIC) {
            // The second control point and the end follow the first; the limits keep the index
            // inside the walk if an outline breaks off early.
            const Point c2 = walk[std::min(i + 1, walk.size() - 1)].p;
            const Point e = walk[std::min(i + 2, walk.size() - 1)].p;
            words.add(kCubicRecord, {st.p, c2, e}, true);
            // Together with the loop's own increment this passes all three points of the cubic.
            i += 2;
            continue;
        }
        if (st.tag == FT_CURVE_TAG_CONIC) {
            // Control points are held back until the next on-curve point. They are written as they
            // come, without the implied points between them.
            offs.push_back(st.p);
            continue;
        }
        if (!offs.empty()) {
            // Adding no points opens a fresh record, which the control points and the end point
            // then fill.
            words.add(kQuadraticRecord, {}, true);
            for (const Point& q : offs)
                words.add(kQuadraticRecord, {q}, false);
            words.add(kQuadraticRecord, {st.p}, false);
            words.end_run();
            offs.clear();
        } else if (!closing) {
            // The closing line needs no record: the contour closes itself.
            words.add(kLineRecord, {st.p}, false);
        }
    }
    words.finish();
}

} // namespace

struct FontFace::Library {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ~Library()
    {
        // The face goes before the library, since FT_Done_FreeType also destroys the library's
        // remaining faces. The null checks let a half-finished open be cleaned up.
        if (face)
            FT_Done_Face(face);
        if (lib)
            FT_Done_FreeType(lib);
    }
};

std::unique_ptr<FontFace> FontFace::open(const std::string& file, int face_index)
{
    std::unique_ptr<FontFace> f(new FontFace());
    f->ft_ = std::make_unique<Library>();
    // Each early return destroys f, and with it whatever Library has opened so far.
    if (FT_Init_FreeType(&f->ft_->lib) != 0)
        return nullptr;
    if (FT_New_Face(f->ft_->lib, file.c_str(), face_index, &f->ft_->face) != 0)
        return nullptr;
    // Bitmap-only fonts have no outlines to read, and later scale calculations divide by
    // units_per_EM.
    if (!FT_IS_SCALABLE(f->ft_->face) || f->ft_->face->units_per_EM == 0)
        return nullptr;
    // With em_ equal to the face's own units the scale is 1, so outlines and metrics come out in
    // font units.
    f->em_ = f->ft_->face->units_per_EM;
    return f;
}

// Defined here because Library must be a complete type where the unique_ptr deletes it.
FontFace::~FontFace() = default;

QString FontFace::name() const
{
    const FT_Face face = ft_->face;
    QString n = QString::fromUtf8(face->family_name ? face->family_name : "");
    const QString style = QString::fromUtf8(face->style_name ? face->style_name : "");
    // Plain styles add nothing to the name, while a Bold face is listed as the family name
    // followed by "Bold".
    if (!style.isEmpty() && style.compare(QStringLiteral("Regular"), Qt::CaseInsensitive) != 0 &&
        style.compare(QStringLiteral("Book"), Qt::CaseInsensitive) != 0)
        n += QLatin1Char(' ') + style;
    return n;
}

bool FontFace::quadratic() const
{
    const char* format = FT_Get_Font_Format(ft_->face);
    // OpenType fonts with CFF outlines report another format, so they return false here.
    return format && std::string_view(format) == "TrueType";
}

int FontFace::units_per_em() const
{
    return ft_->face->units_per_EM;
}

int FontFace::face_count() const
{
    return static_cast<int>(ft_->face->num_faces);
}

unsigned FontFace::glyph_of(unsigned char code) const
{
    // FreeType returns index 0, the missing-glyph shape, for a character the face lacks.
    return FT_Get_Char_Index(ft_->face, cp1252_to_unicode(code));
}

std::vector<int32_t> FontFace::outline_words(unsigned char code) const
{
    std::vector<int32_t> words;
    const FT_Face face = ft_->face;
    // This is more than a test: it loads the glyph that o refers to below, so no other load may
    // come between. An empty result can mean a failed load or a blank glyph such as a space.
    if (!outline_readable(code))
        return words;
    const FT_Outline& o = face->glyph->outline;
    const double scale = em_ / face->units_per_EM;
    int first = 0;
    for (int c = 0; c < o.n_contours; ++c) {
        // FreeType stores the index of each contour's last point: ends of 3 and 7 mean points 0..3
        // and 4..7.
        const int last = o.contours[c];
        if (last >= first && last < o.n_points)
            add_contour(words, o, first, last, scale);
        first = last + 1;
    }
    return words;
}

bool FontFace::outline_readable(unsigned char code) const
{
    const FT_Face face = ft_->face;
    return FT_Load_Glyph(face, glyph_of(code), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0 &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

int32_t FontFace::char_advance(unsigned char code) const
{
    FT_Fixed advance = 0;
    if (FT_Get_Advance(ft_->face, glyph_of(code), FT_LOAD_NO_SCALE, &advance) != 0)
        return 0;
    return round_to_int32(static_cast<double>(advance) * em_ / ft_->face->units_per_EM);
}

int32_t FontFace::line_height() const
{
    const FT_Face face = ft_->face;
    const double scale = em_ / face->units_per_EM;
    double ascent = face->ascender;
    // FreeType gives the descender as negative below the baseline, whereas usWinDescent is already
    // positive.
    double descent = -face->descender;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && (os2->usWinAscent != 0 || os2->usWinDescent != 0)) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    }
    // Ascent and descent are rounded separately: 900.4 and 200.4 give 1100, not 1101. Adding them
    // as double avoids overflow before the result is limited.
    return saturate_to_int32(static_cast<double>(round_to_int32(ascent * scale)) + round_to_int32(descent * scale));
}

std::vector<std::string> system_font_folders()
{
    std::vector<std::string> folders {"/usr/share/fonts", "/usr/local/share/fonts"};
    const QString home = QDir::homePath();
    folders.push_back((home + QStringLiteral("/.local/share/fonts")).toStdString());
    folders.push_back((home + QStringLiteral("/.fonts")).toStdString());
    return folders;
}

std::vector<FontEntry> scan_fonts(const std::vector<std::string>& folders)
{
    std::vector<FontEntry> fonts;
    for (const std::string& folder : folders) {
        QDirIterator it(
            QString::fromStdString(folder),
            {QStringLiteral("*.ttf"), QStringLiteral("*.ttc"), QStringLiteral("*.otf"), QStringLiteral("*.otc")},
            QDir::Files, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const std::string file = it.next().toStdString();
            // The count starts at 1 so that face 0 is tried, then takes the number of faces the
            // file reports, at most 64. A file that will not open adds nothing.
            for (int index = 0, count = 1; index < count; ++index) {
                const std::unique_ptr<FontFace> face = FontFace::open(file, index);
                if (!face)
                    break;
                count = std::min(face->face_count(), 64);
                fonts.push_back({face->name(), file, index});
            }
        }
    }
    std::sort(fonts.begin(), fonts.end(), [](const FontEntry& a, const FontEntry& b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        // For equal names the lower file path sorts first, so that file's entry is the one kept
        // below.
        return c != 0 ? c < 0 : a.file < b.file;
    });
    // std::unique only drops neighbours, so it relies on the sort above ignoring case in the same
    // way.
    const auto dup = std::unique(fonts.begin(), fonts.end(), [](const FontEntry& a, const FontEntry& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) == 0;
    });
    fonts.erase(dup, fonts.end());
    return fonts;
}

const FontEntry* find_font(const std::vector<FontEntry>& fonts, const QString& name)
{
    const auto it = std::find_if(fonts.begin(), fonts.end(),
                                 [&](const FontEntry& f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; });
    // The pointer refers into the caller's vector and is valid only until that vector changes or
    // goes away.
    return it == fonts.end() ? nullptr : &*it;
}

} // namespace korvida
