// The height grid: how a ball cutter of 15 cells' radius that follows every
// path of the drawing lowers a block of material, on square cells of 1000
// units laid over the drawing's extents, and the text file it is written to.
// The computation works on a copy of the paths taken when it starts, runs in
// slices so that a window stays usable and can end it, and refuses a grid
// above kMaxHeightGridCells before it allocates anything.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "model/drawing.h"
#include "model/vector_pool.h"

namespace korvida {

inline constexpr int32_t kHeightCellUnits = 1000;
inline constexpr int32_t kProfileRadius = 15;
// 8 bytes a cell: 50 million cells are 400 MB, a drawing of about 175 mm
// square. Beyond that the grid is refused.
inline constexpr int64_t kMaxHeightGridCells = 50'000'000;
inline constexpr int32_t kUntouchedColor = 6579300; // RGB(100, 100, 100)
inline constexpr int32_t kCutColor = 1000;

struct HeightCell {
    int32_t color = kUntouchedColor;
    float height = 0;
};

struct GridPoint {
    int32_t x = 0, y = 0, z = 0;
};

// The drawing as the grid reads it: per drawing position the object's points
// (none for an object of rapid moves), and the extents of the others.
struct HeightGridPaths {
    std::vector<std::vector<GridPoint>> objects;
    int32_t min_x = 0, min_y = 0, min_z = 0, max_x = 0, max_y = 0, max_z = 0;
};

HeightGridPaths copy_height_grid_paths(const DrawingModel& drawing, const VectorPool& pool);

class HeightGrid {
public:
    using Profile = std::array<std::array<float, 2 * kProfileRadius + 1>, 2 * kProfileRadius + 1>;

    explicit HeightGrid(HeightGridPaths paths);

    // Sizes the grid from the extents and allocates it; false with the
    // message for the user when it is too large or cannot be had.
    bool allocate(QString* why);
    // Cuts up to `segments` more segments; true when every path is done.
    bool run(int64_t segments);
    bool done() const { return position_ >= static_cast<int64_t>(paths_.objects.size()); }
    // 0 .. 100 by the drawing positions handled.
    int progress_percent() const;

    // The file: "rows,columns", then per cell "depth,colour", row by row,
    // each line ending in CR LF; replaced whole or not at all.
    bool write_file(const QString& path, QString* why) const;

    int32_t grid_columns() const { return grid_columns_; }
    int32_t grid_rows() const { return grid_rows_; }
    int32_t grid_depth() const { return grid_depth_; }
    const HeightCell& cell(int32_t x, int32_t y) const
    {
        return height_grid_[static_cast<size_t>(y) * static_cast<size_t>(grid_columns_ + 1) + static_cast<size_t>(x)];
    }
    double depth(int32_t x, int32_t y) const { return grid_depth_ - static_cast<double>(cell(x, y).height); }
    const Profile& tool_profile() const { return tool_profile_; }

    // One segment in cell coordinates (public for the tests of its lines).
    void berechne_simbahn(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2);
    GridPoint to_cells(const GridPoint& p) const;

private:
    HeightGridPaths paths_;
    int32_t grid_columns_ = 0, grid_rows_ = 0, grid_depth_ = 0;
    std::vector<HeightCell> height_grid_;
    Profile tool_profile_ {};
    int64_t position_ = 0; // drawing position being cut
    int64_t segment_ = 0;  // its next segment
    bool has_last_cut_ = false;
    int32_t last_cut_x_ = 0, last_cut_y_ = 0;

    void stamp(int32_t x, int32_t y, int32_t z);
    void sweep_line_3d(int32_t x1, int32_t y1, float z1, int32_t x2, int32_t y2, int32_t z2, int32_t k);
    void cut_grid_cell(int32_t x, int32_t y, float z, int32_t k);
    void lower(int32_t x, int32_t y, float h);
    void append_row(QByteArray& out, int32_t y) const;
};

// The file's name in the temporary folder.
QString height_grid_file_name();

} // namespace korvida
