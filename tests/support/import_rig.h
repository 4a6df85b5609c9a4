// A reader's target with tables of its own: the drawing, its pool, the state
// around them and a scripted user. Shared by the reader tests, the fuzz
// targets and `korvida-tool import`.
#pragma once

#include "document/drawing_samples.h"
#include "formats/import_frame.h"
#include "model/check_model.h"
#include "params/param_model.h"
#include "platform/user_port.h"

namespace korvida::test {

struct ImportRig {
    samples::OwnedDrawing owned;
    ImportState state;
    OptionValues options; // what the readers read of the options
    ImportEnvironment environment {.options = &options};
    ScriptedUserPort port;
    // The parameter dialog's controls, once a test chooses the zero point in
    // the file; the DXF and DIN/ISO readers then lock its file unit.
    ParamDialogModel parameters;

    ImportRig() = default;
    ImportRig(const ImportRig&) = delete;
    ImportRig& operator=(const ImportRig&) = delete;

    void choose_zero_point(const QString& choice)
    {
        environment.parameters = &parameters;
        parameters.set_list_text(parameters.file_zero_point, choice);
    }

    ImportTarget target()
    {
        return ImportTarget {owned.model, owned.pool, owned.tool_layers, owned.document,   state,
                             environment, owned.undo, owned.machine,     owned.selections, owned.hooks};
    }

    // The imported drawing is consistent and uses only the ten tools.
    bool sound() const
    {
        if (!check_model(owned.model, owned.pool).empty())
            return false;
        for (int32_t p = 0; p <= owned.model.last_object_index; ++p)
            if (owned.model.object_at(p).tool < 1 || owned.model.object_at(p).tool > 10)
                return false;
        return true;
    }
};

} // namespace korvida::test
