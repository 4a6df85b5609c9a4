// The height grid's cuts: footprint stamps at a segment's ends and, between
// them, 31 parallel 3-D lines, each lowering the cells it passes to the
// sphere's height at its offset. A cell is only ever lowered.
#include "simulation/height_grid.h"

#include <QDir>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/numeric.h"

namespace korvida {

// Each position of the drawing order keeps its own point list, which stays empty for rapid
// objects. Rapid objects do not widen the box either.
HeightGridPaths copy_height_grid_paths(const DrawingModel& d, const VectorPool& pool)
{
    HeightGridPaths out;
    bool any = false;
    out.objects.resize(static_cast<size_t>(std::max(d.last_object_index + 1, 0)));
    for (int32_t p = 0; p <= d.last_object_index; ++p) {
        const DrawObject& o = d.object_at(p);
        if (o.rapid)
            continue;
        // The first object that counts seeds the box; starting from the zeros of an empty one
        // would pull the origin into it.
        if (!any) {
            out.min_x = o.min_x, out.min_y = o.min_y, out.min_z = o.min_z;
            out.max_x = o.max_x, out.max_y = o.max_y, out.max_z = o.max_z;
            any = true;
        }
        out.min_x = std::min(out.min_x, o.min_x), out.min_y = std::min(out.min_y, o.min_y);
        out.min_z = std::min(out.min_z, o.min_z), out.max_x = std::max(out.max_x, o.max_x);
        out.max_y = std::max(out.max_y, o.max_y), out.max_z = std::max(out.max_z, o.max_z);
        // A broken chain gives no segment; its bounding box still counts.
        const std::vector<PathVector> chain = read_object_chain(pool, o);
        auto& points = out.objects[static_cast<size_t>(p)];
        // The chain's first entry is not copied, so a chain of n entries gives n - 1 points and n
        // - 2 segments.
        for (size_t k = 1; k < chain.size(); ++k)
            points.push_back(
                {chain[static_cast<size_t>(k)].x, chain[static_cast<size_t>(k)].y, chain[static_cast<size_t>(k)].z});
    }
    return out;
}

HeightGrid::HeightGrid(HeightGridPaths paths) : paths_(std::move(paths))
{
    constexpr int32_t r = kProfileRadius;
    for (int32_t i = 0; i <= 2 * r; ++i)
        for (int32_t j = 0; j <= 2 * r; ++j) {
            // Height of the sphere's surface above its lowest point at distance d from the axis.
            // For a radius of 15 that is 0 in the centre, 15 - 12 = 3 at distance 9 and 15 at the
            // rim. Cells beyond the rim get -1, which stamp skips.
            const double d = std::sqrt(static_cast<double>((i - r) * (i - r) + (j - r) * (j - r)));
            const double v = d <= r ? r - std::sqrt(static_cast<double>(r * r) - d * d) : -1.0;
            tool_profile_[static_cast<size_t>(i)][static_cast<size_t>(j)] = static_cast<float>(v);
        }
}

namespace {

int32_t cells_between(int32_t hi, int32_t lo)
{
    // Working in double keeps the difference of two far apart coordinates from overflowing 32
    // bits.
    return round_to_int32(hi / static_cast<double>(kHeightCellUnits) - lo / static_cast<double>(kHeightCellUnits));
}

} // namespace

GridPoint HeightGrid::to_cells(const GridPoint& p) const
{
    return {cells_between(p.x, paths_.min_x), cells_between(p.y, paths_.min_y), cells_between(p.z, paths_.min_z)};
}

bool HeightGrid::allocate(QString* why)
{
    // These are the highest cell indexes, not counts: the box's minimum lies in cell 0 and its
    // maximum in cell grid_columns_. Sizes and row strides therefore add one.
    grid_columns_ = cells_between(paths_.max_x, paths_.min_x);
    grid_rows_ = cells_between(paths_.max_y, paths_.min_y);
    grid_depth_ = cells_between(paths_.max_z, paths_.min_z);
    const int64_t cells = (static_cast<int64_t>(grid_columns_) + 1) * (static_cast<int64_t>(grid_rows_) + 1);
    // Leaves an empty grid, which berechne_simbahn and write_file test for, and moves the position
    // past the last object, so progress_percent reports 100.
    auto refuse = [&](const QString& text) {
        if (why)
            *why = text;
        height_grid_.clear();
        position_ = static_cast<int64_t>(paths_.objects.size());
        return false;
    };
    if (cells > kMaxHeightGridCells)
        return refuse(QStringLiteral("Die Zeichnung ist für die 3D-Simulation zu groß: %1 × %2 Rasterzellen, höchstens "
                                     "%3 Zellen sind möglich.")
                          .arg(grid_columns_ + 1)
                          .arg(grid_rows_ + 1)
                          .arg(kMaxHeightGridCells));
    try {
        // Each cell starts at the top of the box, and cuts only bring it down from there.
        height_grid_.assign(static_cast<size_t>(cells), HeightCell {kUntouchedColor, static_cast<float>(grid_depth_)});
    } catch (const std::bad_alloc&) {
        return refuse(QStringLiteral("Für die 3D-Simulation ist nicht genug Speicher frei."));
    }
    position_ = 0;
    segment_ = 0;
    return true;
}

bool HeightGrid::run(int64_t segments)
{
    // Cuts at most the given number of segments and keeps its place in position_ and segment_, so
    // the next call carries on from there. Moving on to the next object costs nothing from the
    // budget.
    while (!done() && segments > 0) {
        const auto& points = paths_.objects[static_cast<size_t>(position_)];
        // n points make n - 1 segments; an object with no point or a single one is passed over
        // here.
        if (segment_ + 1 >= static_cast<int64_t>(points.size())) {
            ++position_;
            segment_ = 0;
            continue;
        }
        const GridPoint a = to_cells(points[static_cast<size_t>(segment_)]);
        const GridPoint b = to_cells(points[static_cast<size_t>(segment_ + 1)]);
        berechne_simbahn(a.x, a.y, a.z, b.x, b.y, b.z);
        ++segment_;
        --segments;
    }
    return done();
}

int HeightGrid::progress_percent() const
{
    // Counts finished objects, not segments, so it stands still during a long object. An empty
    // drawing counts as complete, which also avoids dividing by zero.
    const auto n = static_cast<int64_t>(paths_.objects.size());
    return n == 0 ? 100 : static_cast<int>(std::min<int64_t>(100, position_ * 100 / n));
}

void HeightGrid::lower(int32_t x, int32_t y, float h)
{
    // Stamps and offset lines reach up to kProfileRadius cells past the path, so cells outside the
    // grid are normal here. The upper bounds are inclusive because they are the last indexes.
    if (x < 0 || x > grid_columns_ || y < 0 || y > grid_rows_)
        return;
    HeightCell& c =
        height_grid_[static_cast<size_t>(y) * static_cast<size_t>(grid_columns_ + 1) + static_cast<size_t>(x)];
    // Keeping the minimum makes the result independent of the order in which overlapping cuts
    // arrive.
    if (h < c.height) {
        c.height = h;
        c.color = kCutColor;
    }
}

void HeightGrid::stamp(int32_t x, int32_t y, int32_t z)
{
    constexpr int32_t r = kProfileRadius;
    for (int32_t u = -r; u <= r; ++u)
        for (int32_t v = -r; v <= r; ++v) {
            const float p = tool_profile_[static_cast<size_t>(r + u)][static_cast<size_t>(r + v)];
            if (p >= 0)
                lower(x + u, y + v, static_cast<float>(static_cast<double>(p) + z));
        }
}

void HeightGrid::berechne_simbahn(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2)
{
    if (height_grid_.empty())
        return;
    const double ex = static_cast<double>(x2) - x1, ey = static_cast<double>(y2) - y1,
                 ez = static_cast<double>(z2) - z1;
    const double length = std::sqrt(ex * ex + ey * ey + ez * ez);
    // Two points that round to the same cell cut nothing, and the divisions by length below stay
    // valid.
    if (!(length > 0))
        return;
    stamp(x1, y1, z1);
    // Up to two cells long, the two end stamps alone make the cut.
    if (length > 2)
        for (int32_t k = -kProfileRadius; k <= kProfileRadius; ++k) {
            // The offset is at right angles to the segment in X/Y. A level move along +X has ey 0
            // and ex equal to length, so line k runs at y - k. In a vertical move both offsets are
            // 0 and all lines share one column.
            const int32_t offx = round_to_int32(k * (ey / length));
            const int32_t offy = round_to_int32(k * (-ex / length));
            sweep_line_3d(x1 + offx, y1 + offy, static_cast<float>(z1), x2 + offx, y2 + offy, z2, k);
        }
    stamp(x2, y2, z2);
}

void HeightGrid::sweep_line_3d(int32_t x1, int32_t y1, float z1, int32_t x2, int32_t y2, int32_t z2, int32_t k)
{
    const int64_t dx = std::llabs(static_cast<int64_t>(x2) - x1), dy = std::llabs(static_cast<int64_t>(y2) - y1);
    const int32_t sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    const double rz = round_half_even(static_cast<double>(z2) - z1);
    const auto dz = static_cast<int64_t>(std::fabs(rz));
    const int32_t sz = rz >= 0 ? 1 : -1;
    int32_t x = x1, y = y1;
    float z = z1;
    // Each line starts without a previous cell; otherwise the first cut would fill a corner
    // towards the end of the line before.
    has_last_cut_ = false;
    // Steps along the longest axis, one cell per turn, while error terms decide when the shorter
    // ones follow. Both end cells are included.
    if (dx >= dy && dx >= dz) {
        const float step = dx == 0 ? 0.0f : static_cast<float>(sz * dz) / static_cast<float>(dx);
        // With dx 4 and dy 2 from (0,0), e alternates between 0 and -4, and the line passes (0,0),
        // (1,1), (2,1), (3,2) and (4,2).
        int64_t e = 2 * dy - dx;
        for (int64_t i = 0; i <= dx; ++i) {
            cut_grid_cell(x, y, z, k);
            if (e >= 0) {
                y += sy;
                e -= 2 * dx;
            }
            e += 2 * dy;
            x += sx;
            z += step;
        }
    } else if (dy >= dz) {
        // dy is at least 1 here: if it were 0, dz would be 0 too and the first branch would have
        // been taken.
        const float step = static_cast<float>(sz * dz) / static_cast<float>(dy);
        int64_t e = 2 * dx - dy;
        for (int64_t i = 0; i <= dy; ++i) {
            cut_grid_cell(x, y, z, k);
            if (e >= 0) {
                x += sx;
                e -= 2 * dy;
            }
            e += 2 * dx;
            y += sy;
            z += step;
        }
    } else {
        // On steep moves Z leads and X and Y each carry their own error term, so both can step in
        // the same turn. A column may be cut several times in a row; lower keeps the deepest.
        int64_t ey = 2 * dy - dz, ex = 2 * dx - dz;
        for (int64_t i = 0; i <= dz; ++i) {
            cut_grid_cell(x, y, z, k);
            if (ey >= 0) {
                y += sy;
                ey -= 2 * dz;
            }
            if (ex >= 0) {
                x += sx;
                ex -= 2 * dz;
            }
            ey += 2 * dy;
            ex += 2 * dx;
            z += static_cast<float>(sz);
        }
    }
}

void HeightGrid::cut_grid_cell(int32_t x, int32_t y, float z, int32_t k)
{
    // Line k runs k cells beside the path, so the profile's middle column gives the sphere's
    // height there: z itself for k = 0, higher towards both sides.
    const float h = static_cast<float>(static_cast<double>(z) +
                                       tool_profile_[static_cast<size_t>(kProfileRadius + k)][kProfileRadius]);
    lower(x, y, h);
    // A diagonal step would leave the corner between the two cells standing.
    if (has_last_cut_ && last_cut_x_ != x && last_cut_y_ != y)
        lower(last_cut_x_, y, h);
    // Remembered even when the cell lay outside the grid, since the corner beside it can still be
    // inside.
    has_last_cut_ = true;
    last_cut_x_ = x;
    last_cut_y_ = y;
}

namespace {

// A depth as plain decimal text with a point: whole values without one,
// others with up to six decimals and no trailing zeros.
void append_depth(QByteArray& out, double v)
{
    char buf[64];
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        // The test for 0 keeps a negative zero from being written as "-0".
        std::snprintf(buf, sizeof buf, "%.0f", v == 0 ? 0.0 : v);
    } else {
        std::snprintf(buf, sizeof buf, "%.6f", v);
        char* end = buf + std::strlen(buf);
        // "2.500000" becomes "2.5". A value that rounds to "0.000000" is stripped to "0." and then
        // loses its point below.
        while (end > buf && end[-1] == '0')
            *--end = '\0';
        if (end > buf && end[-1] == '.')
            *--end = '\0';
    }
    out.append(buf);
}

} // namespace

void HeightGrid::append_row(QByteArray& out, int32_t y) const
{
    // One line per cell, X running fastest, with both ends included.
    for (int32_t x = 0; x <= grid_columns_; ++x) {
        append_depth(out, depth(x, y));
        out.append(',').append(QByteArray::number(cell(x, y).color)).append("\r\n");
    }
}

bool HeightGrid::write_file(const QString& path, QString* why) const
{
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file as it
    // was.
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        // Written a row at a time: a large grid's text is never held whole.
        QByteArray row;
        // Rows come before columns, and both are last indexes: a reader has to expect one more of
        // each. This line stays in the buffer and goes out together with the first grid row.
        row.append(QByteArray::number(grid_rows_)).append(',').append(QByteArray::number(grid_columns_)).append("\r\n");
        for (int32_t y = 0; ok && !height_grid_.empty() && y <= grid_rows_; ++y) {
            append_row(row, y);
            ok = file.write(row) == row.size();
            row.clear();
        }
        // Reached with text only when the grid is empty and the loop never wrote the header.
        if (ok && !row.isEmpty())
            ok = file.write(row) == row.size();
        ok = ok && file.commit();
    }
    if (!ok && why)
        *why = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                   .arg(QDir::toNativeSeparators(path), file.errorString());
    return ok;
}

QString height_grid_file_name()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("3dsim.tmp"));
}

} // namespace korvida
