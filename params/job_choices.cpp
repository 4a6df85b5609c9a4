// The job's settings among the parameters.
#include "params/job_choices.h"

#include "params/param_pages.h"

namespace korvida {

// Turns two German parameter texts into enums. The stored_ functions get their text from
// stored_choice, telling it the setting by a ParamDialogModel member, and pass it to the _of
// functions, which trim it and compare exactly.
ToolChangeMode tool_change_of(const QString& text)
{
    const QString t = text.trimmed();
    if (t == QStringLiteral("ja"))
        return ToolChangeMode::Ask;
    if (t == QStringLiteral("ja, an Parkposition"))
        return ToolChangeMode::AskAtPark;
    // Matching is case-sensitive, so "Ja" lands here just like "nein" or an empty text.
    return ToolChangeMode::None;
}

JobEndPosition end_position_of(const QString& text)
{
    const QString t = text.trimmed();
    if (t == QStringLiteral("Parkposition"))
        return JobEndPosition::Park;
    if (t == QStringLiteral("Nullpunkt"))
        return JobEndPosition::Zero;
    return JobEndPosition::Stay;
}

ToolChangeMode stored_tool_change(const ParamTexts& texts)
{
    return tool_change_of(stored_choice(texts, &ParamDialogModel::tool_change));
}

JobEndPosition stored_end_position(const ParamTexts& texts)
{
    return end_position_of(stored_choice(texts, &ParamDialogModel::position_after_job));
}

} // namespace korvida
