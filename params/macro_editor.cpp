// The macro page's model: line edits written into macro_table at once.
#include "params/macro_editor.h"

#include <algorithm>

#include "params/macro_table.h"
#include "platform/number_text.h"

namespace korvida {

// Edits one macro column at a time through a working copy of its lines, and keeps the numbered
// messages list. choose_event copies a column into lines_, choose_command prepares the pin list
// and field layout, and new_line builds a text from these for insert and replace. Each line edit
// changes lines_ first and then calls write_back, which puts texts into the table but leaves codes
// and values alone. The table and the messages are held by reference, so both must outlive the
// model.
QString message_number(int position)
{
    return position < 10 ? QStringLiteral("0%1").arg(position) : QString::number(position);
}

void MacroEditorModel::choose_event(int e)
{
    if (e < 0 || e >= kMacroEvents)
        return;
    event_ = e;
    lines_.clear();
    for (int r = 0; r < kMacroMaxLines && !table_.at(r, e).text.isEmpty(); ++r)
        lines_ << table_.at(r, e).text;
    // An empty macro gives 0 - 1 = -1, which the edits take as no line selected.
    selected_ = static_cast<int>(lines_.size()) - 1;
}

void MacroEditorModel::choose_command(int c)
{
    if (c < 0 || c >= kMacroCommands)
        return;
    command_ = c;
    command_text_ = macro_command_names()[c];
    pin_entries_.clear();
    auto pins = [&](const std::array<std::array<QString, 8>, 4>& names) {
        for (int p = 0; p < 4; ++p)
            for (int q = 0; q < 8; ++q)
                pin_entries_ << QStringLiteral("P%1/P%2 %3").arg(p).arg(q).arg(fit_fixed_text(names[p][q], 15));
    };
    auto ports = [&](const std::array<QString, 4>& names) {
        for (int p = 0; p < 4; ++p)
            pin_entries_ << QStringLiteral("P%1 %2").arg(p).arg(fit_fixed_text(names[p], 15));
    };
    MacroFieldLayout l;
    // The order of these tests matters: each upper bound relies on the lower codes being taken
    // already, so c <= 2 means 1 and 2 here.
    if (c == MACRO_WARTEN) {
        l = {false, true, true, true, QStringLiteral("ms (0 - 65535)")};
    } else if (c <= 2) {
        pins(pin_names.input_names);
        l = {true, false, false, false, {}};
    } else if (c <= MACRO_SWITCH_OUTPUT_OFF) {
        pins(pin_names.output_names);
        l = {true, false, false, false, {}};
    } else if (c <= MACRO_MOVE_LAST) {
        l = {false, true, true, true, QStringLiteral("mm")};
    } else if (c <= MACRO_REFERENCE_LAST) {
        l = {false, false, true, true, {}};
    } else if (c <= MACRO_HIDE_MESSAGE) {
        l = {false, true, true, false, {}};
    } else if (c == MACRO_SET_PORT) {
        ports(pin_names.output_scale_name);
        l = {true, true, true, false, {}};
    } else {
        ports(pin_names.input_scale_name);
        l = {true, true, true, false, {}};
    }
    layout_ = l;
    pin_entry = pin_entries_.isEmpty() ? -1 : 0;
}

QString MacroEditorModel::new_line()
{
    const QString head = command_text_ + QLatin1Char(' ');
    // With no entry chosen (-1) the first one counts, which keeps the sums below from going
    // negative.
    const int entry = std::max(pin_entry, 0);
    // The list has eight pins per port, while the value carries the port times 256 plus the pin:
    // entry 10 is P1/P2 and gives 1 * 256 + 2 = 258.
    if (command_ >= MACRO_WAIT_INPUT_ON && command_ <= MACRO_SWITCH_OUTPUT_OFF)
        return head + QString::number(entry / 8 * 256 + entry % 8);
    if (value_text.isEmpty())
        return {};
    if (command_ >= MACRO_SET_PORT && command_ <= MACRO_WAIT_PORT_LAST) {
        const auto typed = parse_whole_number(value_text, 32);
        if (!typed)
            return {};
        int32_t byte = *typed;
        // A byte of 256 would carry into the next port's range: on entry 0 it would read as port
        // 1, byte 0.
        if (byte >= 256) {
            byte = 255;
            value_text = QStringLiteral("255");
        } else if (byte < 0) {
            // Below 0 the sum would name a byte of the port before.
            byte = 0;
            value_text = QStringLiteral("0");
        }
        // Here an entry is a whole port, so entry 2 with byte 40 gives 552.
        return head + QString::number(static_cast<int64_t>(byte) + static_cast<int64_t>(entry) * 256);
    }
    // The value goes in as typed; its range is checked only when the macro is compiled.
    return head + value_text;
}

QString MacroEditorModel::insert()
{
    const QString line = new_line();
    if (line.isEmpty())
        return {};
    // With 100 lines the cell at index 100 is still free for the empty text that ends the macro.
    if (lines_.size() >= kMacroMaxLines)
        return QStringLiteral("Ein Makro kann höchstens 100 Zeilen haben.");
    const int at = selected_ < 0 ? 0 : selected_ + 1;
    lines_.insert(at, line);
    // Selecting the new line makes repeated inserts follow one another in the order they were
    // made.
    selected_ = at;
    write_back();
    return {};
}

void MacroEditorModel::replace()
{
    if (selected_ < 0)
        return;
    const QString line = new_line();
    if (line.isEmpty())
        return;
    lines_[selected_] = line;
    write_back();
}

void MacroEditorModel::remove()
{
    if (selected_ < 0)
        return;
    lines_.removeAt(selected_);
    // Removing the last line moves the selection up one; removing the sole line leaves -1.
    if (selected_ >= lines_.size())
        selected_ = static_cast<int>(lines_.size()) - 1;
    write_back();
}

void MacroEditorModel::write_back()
{
    // The cell after the last line becomes empty: it ends the macro.
    for (int r = 0; r <= lines_.size() && r < kMacroLines; ++r)
        table_.at(r, event_).text = r < lines_.size() ? lines_[r] : QString();
}

void MacroEditorModel::add_message(const QString& text)
{
    if (text.isEmpty())
        return;
    messages_ << message_number(static_cast<int>(messages_.size()) + 1) + QStringLiteral(": ") + text;
}

void MacroEditorModel::delete_messages(std::vector<int> selected)
{
    // Duplicates must go, or a second removal at the same index would take the next message. Going
    // from the highest index down keeps the remaining indices valid.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (*it >= 0 && *it < messages_.size())
            messages_.removeAt(*it);
    // mid(4) drops two digits, colon and blank, so "03: Text" moved to index 1 becomes "02: Text".
    for (int i = 0; i < messages_.size(); ++i)
        if (messages_[i].size() > 4)
            messages_[i] = message_number(i + 1) + QStringLiteral(": ") + messages_[i].mid(4);
}

} // namespace korvida
