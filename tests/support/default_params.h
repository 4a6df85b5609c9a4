// A default parameter file with the parameter window's built-in values, as
// "Save as Default" writes it on a fresh installation. Tests of the main
// window start with it, so that start-up finds its default file.
#pragma once

#include <QString>

#include "tests/support/param_rig.h"

namespace korvida::test {

inline bool write_builtin_default_params(const QString& path)
{
    ParamRig rig;
    rig.start(path + QStringLiteral(".missing"));
    return rig.dialog.Command3_Click(path);
}

} // namespace korvida::test
