// korvida-tool edit join / split / split --nodes: the edits on a drawing file
// with the pick segment list the canvas would have.
#include "tools/korvida-tool/edit_join_split.h"

#include <algorithm>
#include <cstdio>

#include "canvas/canvas_view.h"
#include "edit/join_split.h"
#include "platform/user_port.h"
#include "state/tool_layers.h"
#include "tools/korvida-tool/number_args.h"

namespace korvida::tool {

namespace {

// Runs join and split for the tool and prints how many pieces a split made. A split either takes
// its crossings from a segment list built by a canvas view or takes its nodes from flags set in
// the editor state. The piece count comes from comparing the number of objects before and after,
// so the first count must be taken before the split.
int32_t live_objects(const DrawingModel& m)
{
    return m.last_object_index + 1;
}

} // namespace

QString edit_join(SelectionEditContext& ctx)
{
    return join_objects(ctx);
}

int edit_split(SelectionEditContext& ctx, samples::OwnedDrawing& d, const Args& args)
{
    DrawingModel& m = d.model;
    const int32_t before = live_objects(m);
    bool split = false;
    if (args.empty()) {
        // The segment list as the canvas builds it for this drawing.
        DocumentState document;
        Toolbars toolbars;
        MachineInputs inputs;
        OptionValues options;
        TraceRing trace;
        CanvasHooks hooks;
        // The model, pool, tool layers and editor are those of the run; the rest is default-built
        // just to complete the environment.
        CanvasView view(
            CanvasEnv {m, d.pool, document, toolbars, d.tool_layers, inputs, ctx.editor, options, trace, hooks});
        view.build_segment_list();
        ScriptedUserPort quiet;
        // Only the first segment_count entries of the list are passed on.
        split = split_at_intersections(ctx,
                                       std::span<const PickSegment>(view.segments.segment_list.data(),
                                                                    static_cast<size_t>(view.segments.segment_count)),
                                       quiet) == SplitOutcome::Split;
    } else if (args.size() == 2 && args[0] == "--nodes") {
        const auto nodes = whole_list_arg("split --nodes", args[1], 0, 1'000'000'000);
        if (!nodes)
            return kUsageExit;
        EditorState& ed = ctx.editor;
        ed.node_edit_active = true;
        // The flags must reach the highest node: for 3,7 there are 9 flags, 0 to 8. Negative nodes
        // were already turned away by the lower bound of 0.
        int64_t highest = 0;
        for (int64_t n : *nodes)
            highest = std::max(highest, n);
        ed.node_selected.assign(static_cast<size_t>(highest) + 2, 0);
        for (int64_t n : *nodes)
            ed.node_selected[static_cast<size_t>(n)] = 1;
        split = split_at_nodes(ctx);
    } else {
        return kUsageExit;
    }
    // The split object is itself replaced by its pieces, hence the + 1: 5 objects before and 7
    // after mean 3 pieces.
    if (split)
        std::printf("%d pieces\n", live_objects(m) - before + 1);
    else
        std::printf("nothing to split\n");
    // Finding nothing to split also counts as success, so the caller goes on to save.
    return 0;
}

} // namespace korvida::tool
