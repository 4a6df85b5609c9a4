// The rows of the bars' numeric fields.
#include "editor/bar_field_table.h"

#include <cstring>
#include <iterator>

namespace korvida {

namespace {

using enum ChangeTest;
// P, R and NoEnter fill the Enter column. P serves the plain input rows and the count rows of the
// copy bars, so such a field is applied as soon as the key goes down.
constexpr FieldEnter P = FieldEnter::Press;
// Only the two Drill rows use R; they are applied when the key comes up, not when it goes down.
constexpr FieldEnter R = FieldEnter::Release;
// Each row with NoEnter also has Stay, so neither the key nor leaving the field applies its text.
constexpr FieldEnter NoEnter = FieldEnter::None;
constexpr FieldLeave Stay = FieldLeave::None;
// E repeats the Enter action on leaving, so it needs a row that has one: each row with E also has
// P.
constexpr FieldLeave E = FieldLeave::Enter;
// H sends leaving to the bar's own action instead of the field's Enter action. The five rows with
// it also have P, so Enter and leaving can do different things there.
constexpr FieldLeave H = FieldLeave::Handler;

// Old id, bar, caption, unit, start text, test, key filter, Enter, leave,
// enabled. "Da" takes the plain test like its neighbour "Db": without a
// test it could hold texts such as "1,2,3" that Enter would have to read.
constexpr BarFieldRow kRows[] = {
    {"Text27", InputBar::Transform, "X", "", "0", Plain, false, P, Stay},
    {"Text10", InputBar::Transform, "Y", "", "0", Plain, false, P, Stay},
    {"Text1", InputBar::Transform, "", "mm", "Text1", Plain, true, P, E},
    {"Text2", InputBar::Transform, "", "mm", "Text2", Plain, true, P, E},
    {"Text3", InputBar::Transform, "", "mm", "Text3", Plain, true, P, E},
    {"Text4", InputBar::Transform, "", "mm", "Text4", Plain, true, P, E},
    {"Text5", InputBar::Transform, "", "Grad", "Text5", Plain, true, P, E},
    {"Text8", InputBar::Circle, "MPx", "", "0", Plain, true, P, Stay},
    {"Text6", InputBar::Circle, "MPy", "", "0", Plain, true, P, Stay},
    {"Text26", InputBar::Circle, "Da", "mm", "0", Plain, true, P, Stay},
    {"Text11", InputBar::Circle, "Db", "mm", "0", Plain, true, P, Stay},
    {"Text13", InputBar::Circle, "Start", "Grad", "0", Plain, true, P, Stay},
    {"Text12", InputBar::Circle, "End", "Grad", "0", Plain, true, P, Stay},
    {"Text16", InputBar::Line, "P1x", "", "0", Plain, true, P, Stay},
    {"Text17", InputBar::Line, "P1y", "", "0", Plain, true, P, Stay},
    {"Text18", InputBar::Line, "P2x", "", "0", Plain, true, P, Stay},
    {"Text19", InputBar::Line, "P2y", "", "0", Plain, true, P, Stay},
    {"Text14", InputBar::Line, "Länge", "mm", "0", Plain, true, P, Stay},
    {"Text15", InputBar::Line, "Winkel", "Grad", "0", Plain, true, P, Stay},
    {"Text22", InputBar::Rectangle, "", "mm", "0", Plain, true, P, Stay},
    {"Text23", InputBar::Rectangle, "", "mm", "0", Plain, true, P, Stay},
    {"Text20", InputBar::Rectangle, "", "mm", "0", Plain, true, P, Stay},
    {"Text21", InputBar::Rectangle, "", "mm", "0", Plain, true, P, Stay},
    {"Text29", InputBar::Drill, "Px", "", "0", Plain, false, R, Stay},
    {"Text28", InputBar::Drill, "Py", "", "0", Plain, false, R, Stay},
    {"Text9", InputBar::GridCopy, "Anzahl X", "", "1", Count, false, P, H},
    {"Text7", InputBar::GridCopy, "Anzahl Y", "", "1", Count, false, P, H},
    {"Text33", InputBar::GridCopy, "Abstand X", "mm", "0", Plain, false, NoEnter, Stay},
    {"Text32", InputBar::GridCopy, "Abstand Y", "mm", "0", Plain, false, NoEnter, Stay},
    {"Text42", InputBar::GridCopy, "MPx", "", "0", Plain, false, NoEnter, Stay},
    {"Text41", InputBar::GridCopy, "MPy", "", "0", Plain, false, NoEnter, Stay},
    {"Text35", InputBar::CircleCopy, "Anzahl ", "", "1", Count, false, P, H},
    {"Text31", InputBar::CircleCopy, "Abstand", "Grad", "0", Plain, false, NoEnter, Stay},
    {"Text37", InputBar::CircleCopy, "MPx", "", "0", Plain, false, NoEnter, Stay},
    {"Text36", InputBar::CircleCopy, "MPy", "", "0", Plain, false, NoEnter, Stay},
    {"Text40", InputBar::CircleCopy, "Radius", "mm", "0", Plain, false, NoEnter, Stay},
    {"Text34", InputBar::CircleCopy, "Startwinkel", "Grad", "0", Plain, false, P, H},
    {"Text30", InputBar::CircleCopy, "Endwinkel", "Grad", "360", Plain, false, P, H},
    {"Text39", InputBar::ContourCopy, "Anzahl ", "", "1", Count, false, P, E},
    {"Text38", InputBar::ContourCopy, "Abstand", "mm", "0", NoLoneMinus, false, NoEnter, Stay},
    {"Text44", InputBar::Corner, "Radius", "mm", "25", Plain, false, NoEnter, Stay},
    {"Text43", InputBar::Corner, "Länge", "mm", "25", Plain, false, NoEnter, Stay, false},
    {"Text45", InputBar::Corner, "Winkel", "Grad", "0", Angle, false, NoEnter, Stay, false},
    {"Text48", InputBar::ContourOffset, "Schritte", "", "1", Count, false, NoEnter, Stay},
    {"Text47", InputBar::ContourOffset, "Abstand", "mm", "5", Plain, false, NoEnter, Stay},
    {"Text25", InputBar::Spiral, "Abstand", "mm", "5", Plain, false, NoEnter, Stay},
    {"Text24", InputBar::Spiral, "Aufmaß", "mm", "0,5", Plain, false, NoEnter, Stay},
};

} // namespace

// The span points into the constant table, so it stays valid for the whole run and nobody frees
// it. The rows come in table order, with those of one bar next to each other.
std::span<const BarFieldRow> bar_field_rows()
{
    // The length comes from the array's type, so a new row is included without a count to update.
    return kRows;
}

// Searches the table from the top by exact, case-sensitive text. The id must not be null, because
// strcmp reads it at once. The returned pointer refers to the table itself and stays valid.
const BarFieldRow* bar_field_row(const char* old_id)
{
    // Whole texts are compared, so "Text1" passes over "Text10" in the second row and matches the
    // third. The first match wins; a new row therefore needs an id of its own, or it would never
    // be found here.
    for (const BarFieldRow& r : kRows)
        if (std::strcmp(r.old_id, old_id) == 0)
            return &r;
    // For example, "Text46" has no row and ends up here, so a caller with an id from elsewhere
    // must test the result.
    return nullptr;
}

} // namespace korvida
