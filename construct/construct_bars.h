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
    int kind;            // the construct kind of the bar: 3 circle, 4 line, 7 rectangle, 1 drill point
    const char* caption; // the label in front of the field; none where the bar shows its own
    const char* old_id;  // the field's name in the old window layout; the widget's object name
};

inline constexpr BarFieldEntry kBarFields[] = {
    {BarField::CircleCentreX, 3, "MPx", "Text8"},   {BarField::CircleCentreY, 3, "MPy", "Text6"},
    {BarField::CircleDiameterA, 3, "Da", "Text26"}, {BarField::CircleDiameterB, 3, "Db", "Text11"},
    {BarField::CircleStart, 3, "Start", "Text13"},  {BarField::CircleEnd, 3, "End", "Text12"},
    {BarField::LineStartX, 4, "P1x", "Text16"},     {BarField::LineStartY, 4, "P1y", "Text17"},
    {BarField::LineEndX, 4, "P2x", "Text18"},       {BarField::LineEndY, 4, "P2y", "Text19"},
    {BarField::LineLength, 4, "Länge", "Text14"},   {BarField::LineAngle, 4, "Winkel", "Text15"},
    {BarField::RectReferenceX, 7, "", "Text22"},    {BarField::RectReferenceY, 7, "", "Text23"},
    {BarField::RectWidth, 7, "", "Text20"},         {BarField::RectHeight, 7, "", "Text21"},
    {BarField::DrillX, 1, "Px", "Text29"},          {BarField::DrillY, 1, "Py", "Text28"},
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
    virtual void select_tool(int kind, int index) = 0;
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
    std::array<int, 8> tool_index {}; // by kind; -1 none
    bool clockwise_box = false;
    bool circle_shown = false;
    RectReference reference = RectReference::None;
    std::vector<BarField> tab_order; // first to last; fields never put first are not listed

    ConstructBarTexts() { tool_index.fill(-1); }

    const QString& text(BarField f) const { return texts[static_cast<size_t>(f)]; }

    void set_field_text(BarField field, const QString& text) override { texts[static_cast<size_t>(field)] = text; }
    void select_tool(int kind, int index) override;
    void set_clockwise_box(bool checked) override { clockwise_box = checked; }
    bool circle_bar_shown() const override { return circle_shown; }
    void show_circle_bar(bool shown) override { circle_shown = shown; }
    RectReference rect_reference() const override { return reference; }
    void put_first_in_tab_order(BarField field) override;
};

} // namespace korvida
