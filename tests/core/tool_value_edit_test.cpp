// Depth cells of the object list edit the tool through the parameter
// dialog's field check, and the list reads the converted tool table.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "sidelists/tool_value_edit.h"
#include "tests/support/param_rig.h"

using namespace korvida;

TEST(ToolValueEditTest, DepthCellsGoThroughTheToolsFields)
{
    QTemporaryDir dir;
    test::ParamRig rig;
    rig.start(dir.filePath(QStringLiteral("none.par")));
    rig.user.messages.clear();

    edit_tool_value(rig.dialog, COL_FIRST_DEPTH, 2, QStringLiteral("1,5"));
    edit_tool_value(rig.dialog, COL_PASSES, 2, QStringLiteral("4"));
    ObjectListSource s = object_list_source(rig.machine, false);
    EXPECT_DOUBLE_EQ(s.tools[2].first_depth, 1.5 * kModelUnitsPerMm);
    EXPECT_EQ(s.tools[2].passes, 4);
    EXPECT_EQ(s.tools[2].name, rig.dialog.model.tool_names[2].text);

    // The field refuses what is no number: the value stays. No tool 13.
    edit_tool_value(rig.dialog, COL_FIRST_DEPTH, 2, QStringLiteral("tief"));
    edit_tool_value(rig.dialog, COL_FIRST_DEPTH, 12, QStringLiteral("9"));
    s = object_list_source(rig.machine, false);
    EXPECT_DOUBLE_EQ(s.tools[2].first_depth, 1.5 * kModelUnitsPerMm);
}

// A depth cell at its extremes: taken when its units fit 32 bits, else
// refused with the dialog's message and left out of the dialog, so that the
// next edit of the list is taken.
TEST(ToolValueEditTest, ARefusedDepthLeavesTheNextEditFree)
{
    const struct {
        const char* typed;
        double depth_mm; // after the edit; 1,5 is the value before
        bool told;       // the conversion's message
    } cases[] = {
        {"99999999999999999999", 1.5, true},
        {"-99999999999999999999", 1.5, true},
        {"0,00000000000000000001", 0, false},
        {"0", 0, false},
        {"53688,09", 1.5, true},
        {"53686,09", 53686.09, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QTemporaryDir dir;
        test::ParamRig rig;
        rig.start(dir.filePath(QStringLiteral("none.par")));
        edit_tool_value(rig.dialog, COL_FIRST_DEPTH, 2, QStringLiteral("1,5"));
        rig.user.messages.clear();

        edit_tool_value(rig.dialog, COL_FIRST_DEPTH, 2, QString::fromLatin1(c.typed));
        EXPECT_EQ(rig.user.messages.size(), c.told ? 1u : 0u);
        edit_tool_value(rig.dialog, COL_PASSES, 4, QStringLiteral("3"));
        const ObjectListSource s = object_list_source(rig.machine, false);
        EXPECT_DOUBLE_EQ(s.tools[2].first_depth, c.depth_mm * kModelUnitsPerMm);
        EXPECT_EQ(s.tools[4].passes, 3);
    }
}
