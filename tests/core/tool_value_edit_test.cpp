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
