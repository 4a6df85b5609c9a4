// The job's settings among the parameters, "Werkzeugwechsel" and "Position
// nach Jobende", typed: the milling window and korvida-tool read them at the
// start of a job from the stored parameter texts.
#pragma once

#include <QString>

namespace korvida {

struct ParamTexts;

// "Werkzeugwechsel" of the parameters.
enum class ToolChangeMode { None, Ask, AskAtPark };
// "Position nach Jobende".
enum class JobEndPosition { Stay, Park, Zero };

// The parameter texts of both ("nein", "ja", "ja, an Parkposition";
// "stehen bleiben", "Parkposition", "Nullpunkt"); any other text is the first.
ToolChangeMode tool_change_of(const QString& text);
JobEndPosition end_position_of(const QString& text);

// Both as stored, at the place their rows of the page tables name.
ToolChangeMode stored_tool_change(const ParamTexts& texts);
JobEndPosition stored_end_position(const ParamTexts& texts);

} // namespace korvida
