// Inside the DXF reader: the object under construction (the pending object),
// joining and storing, and the entity handlers. Shared by dxf_reader.cpp,
// dxf_polylines.cpp and dxf_curves.cpp only.
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "formats/dxf_pairs.h"
#include "formats/import_frame.h"
#include "model/records.h"

namespace korvida::dxf {

// A value that is no number where the reader needs one: the file can't be read.
struct BadValue {
    int32_t line = 0;
    std::string value;
};

// One polyline vertex: x and y in 1/40 mm (not rounded), its bulge and the
// vertex flags.
struct Vertex {
    double x = 0.0;
    double y = 0.0;
    double bulge = 0.0;
};

// The points of one entity in model units: the first point and the points
// appended after it. An entity whose curve is degenerate or whose points do
// not fit the model's 32-bit range is not valid and is skipped whole; so is
// one that has an extent in the file but whose points all fall on one model
// point (a user unit of 10^9 drawing units per inch): a drawing of such
// points would be one object at the origin.
struct EntityPath {
    IntPoint first;
    std::vector<IntPoint> more;
    bool valid = true;
    // False where the file's own coordinates are all one point (a LINE of
    // no length): the file holds such an object, and it is read as written.
    bool extent_in_file = true;

    // Adds a point given in model units (a real, rounded half to even).
    void add(double x, double y);
    IntPoint model_point(double x, double y);
    // Empty and valid again, keeping the room its points took.
    void reset()
    {
        first = {};
        more.clear();
        valid = true;
        extent_in_file = true;
    }
    // Every point on the first one, though the file gave the entity an extent.
    bool lost_its_extent() const
    {
        return extent_in_file && std::all_of(more.begin(), more.end(), [this](IntPoint p) { return p == first; });
    }
};

// The largest angle step (radians) for a radius in model units: the central
// angle of a chord of the segment length; pi when the chord is at least the
// diameter.
double largest_step(double radius, double segment_length);

// The number of chords for an angle span, or 0 when the span or the step
// gives no sensible count (nothing to draw, or far beyond any drawing).
int32_t chord_count(double span, double step);

class Reader {
public:
    Reader(double unit_factor, double segment_length) : f_(unit_factor), segment_length_(segment_length) { }

    // Entities; each gets the pairs after its code-0 pair.
    void line_entity(std::span<const DxfPair> pairs);
    void lwpolyline_entity(std::span<const DxfPair> pairs);
    void circle_entity(std::span<const DxfPair> pairs);
    void arc_entity(std::span<const DxfPair> pairs);
    void ellipse_entity(std::span<const DxfPair> pairs);
    // POLYLINE: the header's pairs, then each VERTEX's, then the end.
    void polyline_begin(std::span<const DxfPair> pairs);
    void polyline_vertex(std::span<const DxfPair> pairs);
    void polyline_end();
    bool polyline_open() const { return polyline_active_; }

    // Stores the last pending object after the walk.
    void finish();
    uint8_t import_tool() const { return import_tool_; }

    ImportedDrawing imported;
    int32_t skipped = 0;           // entities left out as degenerate, shrunk to a point or out of range
    int32_t skipped_off_plane = 0; // entities whose plane is not the drawing's (extrusion neither +z nor -z)

private:
    double f_;
    double segment_length_;

    // The pending object.
    std::vector<PathVector> dxf_points_ = std::vector<PathVector>(1);
    int32_t dxf_point_count_ = 0;
    int32_t dxf_pending_kind_ = 0;
    int32_t dxf_join_count_ = 0;
    bool dxf_object_open_ = false;
    IntPoint dxf_last_end_;
    uint8_t import_tool_ = 0;
    CircleShape dxf_pending_shape_;

    // POLYLINE being collected.
    bool polyline_active_ = false;
    bool polyline_closed_ = false;
    int32_t polyline_colour_tool_ = 256;
    std::vector<Vertex> polyline_vertices_;

    // The entity being read: one path and one vertex list reused for every
    // entity, so that reading allocates only while they still grow.
    EntityPath path_;
    std::vector<Vertex> lwpolyline_vertices_;
    EntityPath& new_path()
    {
        path_.reset();
        return path_;
    }

    // Joins the entity to the pending object or starts a new one, then
    // appends its points and sets the kind; an invalid entity is counted and
    // changes nothing.
    void add_entity(const EntityPath& path, int32_t tool, int32_t kind, const CircleShape* shape = nullptr);
    void store_pending_object();
    void append(IntPoint p, int32_t code = CODE_FOLLOWING);

    // Which way an entity's own plane faces, by its extrusion direction (210,
    // 220, 230; +z when absent). Along -z the entity is mirrored: by the
    // arbitrary-axis rule its x axis is the drawing's -x, its y the same.
    // An entity in any other plane is counted in skipped_off_plane; its
    // handler then leaves it out.
    enum class Facing { Up, Down, Other };
    Facing facing(std::span<const DxfPair> pairs);
    Facing polyline_side_ = Facing::Up; // the POLYLINE being collected

    double real(const DxfPair& p) const;
    int32_t whole(const DxfPair& p) const;
    int32_t colour_tool(const DxfPair& p) const;
    static int32_t final_tool(int32_t tool) { return tool > 10 ? 1 : tool; }

    // Polylines: the vertices written as points, bulges flattened.
    static void mirror(std::vector<Vertex>& vertices);
    void write_vertices(std::vector<Vertex>& vertices, bool closing_point, int32_t tool);
    void flatten_bulge(EntityPath& path, const Vertex& p, const Vertex& q) const;
};

} // namespace korvida::dxf
