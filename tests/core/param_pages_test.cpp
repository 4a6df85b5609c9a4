// The parameter dialog's page tables: a row that names a wrong stored place
// would save one control over another, and a number field without a name
// would make a failed conversion's message name nothing; a control's start
// text is what the user sees.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <set>
#include <string>
#include <tuple>

#include "params/default_params.h"
#include "params/machine_state.h"
#include "params/param_pages.h"
#include "params/param_sync.h"

using namespace korvida;

TEST(ParamPages, EveryStoredPlaceBelongsToOneControlAndEveryIdIsDeclaredOnce)
{
    ParamDialogModel m;
    ParamTexts p;
    std::set<const void*> places;
    std::set<size_t> io_entries;
    std::set<std::string> ids;
    size_t stored = 0;
    for (const ParamPageTable& page : param_page_tables()) {
        for (const ParamControl& row : page.controls) {
            EXPECT_TRUE(ids.insert(row.old_id).second) << row.old_id;
            const ControlGroup g = row.controls(m);
            for (size_t e = 0; e < g.size(); ++e) {
                const size_t element = g.first + e;
                if (row.stored.where == Stored::IoEntry) {
                    EXPECT_TRUE(io_entries.insert(row.stored.item + e).second) << row.old_id;
                    continue;
                }
                const void* place = stored_text(p, row.stored, element);
                if (!place)
                    place = stored_byte(p, row.stored, element);
                if (!place)
                    place = stored_colour(p, row.stored, element);
                if (row.stored.where == Stored::None) {
                    EXPECT_EQ(place, nullptr) << row.old_id;
                    continue;
                }
                ASSERT_NE(place, nullptr) << row.old_id << " has no place of its kind";
                EXPECT_TRUE(places.insert(place).second) << row.old_id << " element " << element;
                ++stored;
            }
        }
    }
    // Every entry of a port in the I/O staging table has its control.
    EXPECT_EQ(io_entries.size(), static_cast<size_t>(kIoPageEntries));
    EXPECT_EQ(*io_entries.rbegin(), static_cast<size_t>(kIoPageEntries - 1));
    // Tools, machine, speeds, coordinates, port, limit switches, reference
    // switches, path planning: no control left out of the parameter texts.
    EXPECT_EQ(stored, 110u + 15u + 15u + 21u + 1u + 22u + 10u + 6u);
}

TEST(ParamPages, EveryCheckedNumberFieldIsNamedForTheConversionMessage)
{
    ParamDialogModel m;
    for (const ParamPageTable& page : param_page_tables())
        for (const ParamControl& row : page.controls) {
            const ControlGroup g = row.controls(m);
            const bool checked = row.rule && row.rule->kind != FieldKind::Plain &&
                row.rule->kind != FieldKind::MacroParam && row.rule->kind != FieldKind::Scale;
            for (const TextControl& c : g.texts)
                if (checked) {
                    EXPECT_FALSE(m.field_caption(c).isEmpty()) << row.old_id;
                }
        }
    EXPECT_EQ(m.field_caption(m.machine_area_to[1]), QStringLiteral("Maschinenbereich bis Y"));
    EXPECT_EQ(m.field_caption(m.pass_counts[9]), QStringLiteral("Werkzeug 10: Anzahl"));
    EXPECT_EQ(m.field_caption(m.path_planning[3]), QStringLiteral("Distanz"));
}

// A page laid out from its table: every control has a place in one of the
// page's frames, and no two controls, heads or fixed texts share a cell (one
// would hide the other).
TEST(ParamPages, GridPagesPlaceEveryControlInACellOfItsOwn)
{
    ParamDialogModel m;
    for (const ParamPageTable& page : param_page_tables()) {
        if (page.frames.empty())
            continue;
        std::set<std::tuple<int, int, int>> cells;
        auto take = [&](int frame, int row, int column, const std::string& what) {
            ASSERT_GE(frame, 0) << what;
            ASSERT_LT(static_cast<size_t>(frame), page.frames.size()) << what;
            EXPECT_TRUE(cells.insert({frame, row, column}).second)
                << page.title << ": " << what << " in frame " << frame << " row " << row << " column " << column;
        };
        for (size_t f = 1; f < page.frames.size(); ++f) {
            const PageFrame& frame = page.frames[f];
            EXPECT_LT(frame.parent, f) << page.title;
            take(frame.parent, frame.row, frame.column, frame.title ? frame.title : "frame");
        }
        for (const PageText& t : page.texts)
            for (int k = 0; k < t.count; ++k)
                take(t.frame, t.row + k, t.column, t.text);
        for (const ParamControl& row : page.controls) {
            const GridPlace& at = row.place;
            const ControlGroup g = row.controls(m);
            for (size_t e = 0; e < g.size(); ++e) {
                const int step = at.frame_per_element ? 0 : static_cast<int>(e);
                const int frame = at.frame + (at.frame_per_element ? static_cast<int>(e) : 0);
                const int r = at.row + (at.across ? 0 : step);
                const int c = at.column + (at.across ? step : 0);
                take(frame, r, c, row.old_id);
                if (step == 0 && at.head == HeadAt::Above)
                    take(frame, at.head_row >= 0 ? at.head_row : r - 1, c, std::string(row.old_id) + " head");
                if (step == 0 && at.head == HeadAt::Left)
                    take(frame, r, c - 1, std::string(row.old_id) + " head");
            }
        }
    }
}

// What the window shows before anything was typed, and the built-in values
// made of it, carry the program's texts: never the id of a control of the old
// layout ("Text27" as a pin's name).
TEST(ParamPages, NoControlStartsWithAnOldControlId)
{
    const QRegularExpression old_id(QStringLiteral("^(Text|Combo|Check|Command|Frame|Label|List|Option)\\d+$"));
    ParamDialogModel m;
    for (const ParamPageTable& page : param_page_tables())
        for (const ParamControl& row : page.controls) {
            const ControlGroup g = row.controls(m);
            for (const TextControl& c : g.texts)
                EXPECT_FALSE(old_id.match(c.text).hasMatch()) << row.old_id;
            for (const LabelControl& c : g.labels)
                EXPECT_FALSE(old_id.match(c.caption).hasMatch()) << row.old_id;
            for (const ListControl& c : g.lists)
                for (const QString& entry : c.entries)
                    EXPECT_FALSE(old_id.match(entry).hasMatch()) << row.old_id;
        }
    const MachineState machine = builtin_default_machine();
    for (const PortConfig& port : machine.port_config) {
        QStringList names = {port.input_scale_name, port.input_scale_unit, port.output_scale_name,
                             port.output_scale_unit};
        for (size_t pin = 0; pin < 8; ++pin)
            names << port.input_names[pin] << port.output_names[pin];
        for (const QString& name : names)
            EXPECT_FALSE(old_id.match(name).hasMatch()) << name.toStdString();
    }
}

// A parameter file saved by an earlier version carries the old ids as the
// pins' and ports' names: the page and the milling window show none there,
// and a name the user gave stays.
TEST(ParamPages, OldIdsReadAsNamesShowAsNone)
{
    ParamTexts p;
    p.input_pin_texts[0][0] = {QStringLiteral("Text27"), QStringLiteral("0"), QStringLiteral("1")};
    p.input_pin_texts[0][1][0] = QStringLiteral("Schutztür");
    p.output_pin_texts[3][7][0] = QStringLiteral("Text28         ");
    p.input_port_texts[1] = {QStringLiteral("Text29"), QStringLiteral("1"), QStringLiteral("Text31"),
                             QStringLiteral("0"), QStringLiteral("0")};
    p.output_port_texts[2][0] = QStringLiteral("Drehzahl");
    p.output_port_texts[2][2] = QStringLiteral("U/min");
    IoPageTexts io;
    rebuild_io_page_texts(p, io);
    EXPECT_EQ(io[0][0], QString());
    EXPECT_EQ(io[0][16], QStringLiteral("1"));
    EXPECT_EQ(io[0][1], QStringLiteral("Schutztür"));
    EXPECT_EQ(io[3][24 + 7], QString());
    EXPECT_EQ(io[1][56], QString());
    EXPECT_EQ(io[1][57], QStringLiteral("1"));
    EXPECT_EQ(io[1][58], QString());
    EXPECT_EQ(io[2][61], QStringLiteral("Drehzahl"));
    EXPECT_EQ(io[2][63], QStringLiteral("U/min"));
}
