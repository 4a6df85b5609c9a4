// What a canvas tool hands to the program around it beyond the view
// operations every tool shares: overlays it draws over the drawing, and
// effects on the command layer, the bars and the drawing. Each is a value the
// port takes (CanvasEventPort::take_effect); the port's implementation says
// what it does, a test can record it. A tool with something new to hand adds
// its type here, not a method to the port.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <variant>

#include "model/records.h"
#include "state/shape_kind.h"

namespace korvida {

// Overlays, in canvas pixels; NOT-XOR unless said, so that the same overlay a
// second time takes it off.

// A drawing tool's guide line: black, one pixel.
struct GuideLine {
    IntPoint from;
    IntPoint to;
};
// The measuring display: the line from `from` to `to` and the read-out's
// lines, one under the other, the first one's baseline starting at `anchor`.
struct MeasurementOverlay {
    IntPoint from;
    IntPoint to;
    IntPoint anchor;
    QStringList lines;
};
// One leg of the corner the corner bar's pick found, in yellow with the pen
// width and raster operation the canvas has.
struct CornerLeg {
    IntPoint from;
    IntPoint to;
};
// The CAM picks' hover feedback: the renderer's marker `code` (below 20 and
// 50) at the cursor pixel.
struct PickMarker {
    int code;
    IntPoint pixel;
};
// The transform bar's relative point: the ring at the position its fields
// give, white, or in the background colour to take it off.
struct RelativePointMark {
    bool erase;
};
// The text tool's preview drawn again after a redraw.
struct TextPreview { };
// The pan's copy of the canvas image: taken at the press, shown shifted by
// `offset` while the drag goes on, released at the release.
struct PanCopyTaken { };
struct PanCopyShown {
    IntPoint offset;
};
struct PanCopyReleased { };

// Effects.

// The construct of `kind` becomes an object (construct/construct_commit.h).
struct ConstructCommitted {
    ShapeKind kind;
    bool no_draw;
};
// The snap points collected afresh (`collect`) or the construct's added.
struct SnapPointsBuilt {
    bool collect;
};
// The transform bar's relative point: its X and Y fields; the pick's end, back
// to the frame with the bar shown.
struct RelativePointFields {
    QString x;
    QString y;
};
struct RelativePointPickEnded { };
// The corner bar's pick ended by the right button: the bar closes.
struct CornerPickEnded { };
// The copy bars' picks: the centre fields of the open grid or circle bar show
// the model point; the guide list chooses the entry of the object in `slot`;
// the centre pick's end by the right button closes its bar.
struct CopyCentrePicked {
    IntPoint point;
};
struct GuideObjectChosen {
    int32_t slot;
};
struct CopyCentrePickEnded { };
// The text tool's box placed: its dialog opens for the box whose top left
// corner is `corner`, with the text's preview drawn there.
struct TextBoxPlaced {
    IntPoint corner;
};
// The CAM picks' commands: vertex `node` of the object becomes its start
// point; the lead arc towards the model point `pick`; the chosen zero or
// reference point at the model point. Their endings switch the object and CAM
// commands on again (a CAM pick's also returns to the selection tool, the
// reference pick's hides its buttons and label and frees the view buttons).
struct StartPointPicked {
    int32_t slot;
    int32_t node;
};
struct LeadArcPicked {
    IntPoint pick;
    bool lead_in;
    double side_correction;
};
struct ReferencePointPicked {
    IntPoint point;
};
struct CamPickEnded { };
struct ReferencePointPickEnded { };

using ToolEffect = std::variant<GuideLine, MeasurementOverlay, CornerLeg, PickMarker, RelativePointMark, TextPreview,
                                PanCopyTaken, PanCopyShown, PanCopyReleased, ConstructCommitted, SnapPointsBuilt,
                                RelativePointFields, RelativePointPickEnded, CornerPickEnded, CopyCentrePicked,
                                GuideObjectChosen, CopyCentrePickEnded, TextBoxPlaced, StartPointPicked, LeadArcPicked,
                                ReferencePointPicked, CamPickEnded, ReferencePointPickEnded>;

} // namespace korvida
