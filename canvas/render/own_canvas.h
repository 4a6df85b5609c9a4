// A canvas with its own drawing, toolbars, inputs, view, surface and
// renderer, none of them the program-wide instances: what the developer tool,
// the tests and the benchmarks paint on without a window.
#pragma once

#include "canvas/render/canvas_renderer.h"

namespace korvida {

struct OwnCanvas {
    DrawingModel drawing;
    VectorPool pool;
    DocumentState document;
    Toolbars toolbars;
    ToolLayers layers;
    MachineInputs machine;
    EditorState editor;
    OptionValues options;
    TraceRing trace;
    CanvasHooks hooks;
    CanvasEnv env {drawing, pool, document, toolbars, layers, machine, editor, options, trace, hooks};
    CanvasView cv {env};
    CanvasSurface surface;
    CanvasRenderer r {cv, surface};

    // An open document's editor, and the options' default snap grid of 10 mm.
    OwnCanvas()
    {
        editor.edit_mode = EditMode::Idle;
        options.grid_size = 400000;
    }
    // The parts hold references to each other.
    OwnCanvas(const OwnCanvas&) = delete;
    OwnCanvas& operator=(const OwnCanvas&) = delete;
};

} // namespace korvida
