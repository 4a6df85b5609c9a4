// The input bars of the circle, line, rectangle and drill point as the
// construction layer sees them: value fields it writes, a tool list per bar,
// the circle bar's direction box and its visibility, the rectangle's
// reference choice and the tab order. `ConstructBarTexts` keeps all of it as
// plain values; it stands in for the bars until they are widgets and is what
// tests read.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

#include "state/shape_kind.h"

namespace korvida {

// The value fields of the four bars.
enum class BarField : uint8_t {
    CircleCentreX,
    CircleCentreY,
    CircleDiameterA,
    CircleDiameterB,
    CircleStart,
    CircleEnd,
    LineStartX,
    LineStartY,
    LineEndX,
    LineEndY,
    LineLength,
    LineAngle,
    RectReferenceX,
    RectReferenceY,
    RectWidth,
    RectHeight,
    DrillX,
    DrillY,
    Count,
};
inline constexpr size_t kBarFieldCount = static_cast<size_t>(BarField::Count);

struct BarFieldEntry {
    BarField field;
    ShapeKind kind;      // whose bar holds the field
    const char* caption; // the label in front of the field; none where the bar shows its own
    const char* old_id;  // the field's name in the old window layout; the widget's object name
};

inline constexpr BarFieldEntry kBarFields[] = {
    {BarField::CircleCentreX, ShapeKind::Circle, "MPx", "Text8"},
    {BarField::CircleCentreY, ShapeKind::Circle, "MPy", "Text6"},
    {BarField::CircleDiameterA, ShapeKind::Circle, "Da", "Text26"},
    {BarField::CircleDiameterB, ShapeKind::Circle, "Db", "Text11"},
    {BarField::CircleStart, ShapeKind::Circle, "Start", "Text13"},
    {BarField::CircleEnd, ShapeKind::Circle, "End", "Text12"},
    {BarField::LineStartX, ShapeKind::Line, "P1x", "Text16"},
    {BarField::LineStartY, ShapeKind::Line, "P1y", "Text17"},
    {BarField::LineEndX, ShapeKind::Line, "P2x", "Text18"},
    {BarField::LineEndY, ShapeKind::Line, "P2y", "Text19"},
    {BarField::LineLength, ShapeKind::Line, "Länge", "Text14"},
    {BarField::LineAngle, ShapeKind::Line, "Winkel", "Text15"},
    {BarField::RectReferenceX, ShapeKind::Rect, "", "Text22"},
    {BarField::RectReferenceY, ShapeKind::Rect, "", "Text23"},
    {BarField::RectWidth, ShapeKind::Rect, "", "Text20"},
    {BarField::RectHeight, ShapeKind::Rect, "", "Text21"},
    {BarField::DrillX, ShapeKind::Drill, "Px", "Text29"},
    {BarField::DrillY, ShapeKind::Drill, "Py", "Text28"},
};
static_assert(std::size(kBarFields) == kBarFieldCount);

// The rectangle bar's reference choice ("Bezug:"), -1 while it shows no entry.
enum class RectReference : int { None = -1, Centre = 0, TopLeft, TopRight, BottomLeft, BottomRight };

class ConstructBars {
public:
    virtual ~ConstructBars() = default;

    // Writing a field's text; its change handler only checks the text.
    virtual void set_field_text(BarField field, const QString& text) = 0;
    // The selection of the tool list of the bar of `kind` (entry i: tool i + 1).
    virtual void select_tool(ShapeKind kind, int index) = 0;
    // The circle bar's box "UZS": checked = clockwise.
    virtual void set_clockwise_box(bool checked) = 0;
    virtual bool circle_bar_shown() const = 0;
    virtual void show_circle_bar(bool shown) = 0;
    virtual RectReference rect_reference() const = 0;
    // Tab index 0 for the field: it moves to the head of the tab order.
    virtual void put_first_in_tab_order(BarField field) = 0;
};

class ConstructBarTexts : public ConstructBars {
public:
    std::array<QString, kBarFieldCount> texts;
    std::array<int, 8> tool_index {}; // by the kind's object kind byte; -1 none
    bool clockwise_box = false;
    bool circle_shown = false;
    RectReference reference = RectReference::None;
    std::vector<BarField> tab_order; // first to last; fields never put first are not listed

    ConstructBarTexts() { tool_index.fill(-1); }

    const QString& text(BarField f) const { return texts[static_cast<size_t>(f)]; }

    void set_field_text(BarField field, const QString& text) override { texts[static_cast<size_t>(field)] = text; }
    void select_tool(ShapeKind kind, int index) override;
    void set_clockwise_box(bool checked) override { clockwise_box = checked; }
    bool circle_bar_shown() const override { return circle_shown; }
    void show_circle_bar(bool shown) override { circle_shown = shown; }
    RectReference rect_reference() const override { return reference; }
    void put_first_in_tab_order(BarField field) override;
};

} // namespace korvida
