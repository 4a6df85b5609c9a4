// The parameter dialog's page tables: a row that names a wrong stored place
// would save one control over another, and a number field without a name
// would make a failed conversion's message name nothing.
#include <gtest/gtest.h>

#include <set>
#include <string>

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
                if (checked)
                    EXPECT_FALSE(m.field_caption(c).isEmpty()) << row.old_id;
        }
    EXPECT_EQ(m.field_caption(m.machine_area_to[1]), QStringLiteral("Maschinenbereich bis Y"));
    EXPECT_EQ(m.field_caption(m.pass_counts[9]), QStringLiteral("Werkzeug 10: Anzahl"));
    EXPECT_EQ(m.field_caption(m.path_planning[3]), QStringLiteral("Distanz"));
}
