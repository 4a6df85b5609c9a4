// The numeric fields of the input bars, one row each: the bar that holds
// it, its caption and unit, the text it starts with, its change test, and
// what its keys and leaving it do. The bar widgets build their fields from
// these rows; nothing else describes a field.
#pragma once

#include <cstdint>
#include <span>

#include "editor/command_layer.h"
#include "editor/field_rules.h"

namespace korvida {

// When Enter applies the field: on the key's press, on its release, or never.
enum class FieldEnter : uint8_t { None, Press, Release };
// What leaving the field does beyond turning a lone "-" into "0": nothing,
// the field's Enter action, or a leave action of its bar.
enum class FieldLeave : uint8_t { None, Enter, Handler };

struct BarFieldRow {
    const char* old_id; // the field's name in the old window layout; the widget's object name
    InputBar bar;
    const char* caption; // the label in front; empty where the bar shows a picture
    const char* unit;    // the caption after it, may be empty
    const char* start_text;
    ChangeTest check;
    bool key_filter; // only digits, "," (also typed as "."), "-", Backspace and Enter can be typed
    FieldEnter enter;
    FieldLeave leave;
    bool starts_enabled = true;
};

std::span<const BarFieldRow> bar_field_rows();
// The row of a field by its old id; nullptr for an unknown id.
const BarFieldRow* bar_field_row(const char* old_id);

} // namespace korvida
