// The parameter dialog's controls as plain values: text fields with their
// change checks and leave formats, check boxes, list boxes and labels. The
// dialog's widgets show these and hand every edit back to them, so the
// fields' behaviour and everything that reads them work without a window.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace korvida {

// What a field does when its text changes.
enum class FieldKind : uint8_t {
    Plain,      // no check
    Standard,   // refused changes fall back to the last accepted text
    Depth,      // Standard, then the row's total-depth read-out follows
    MacroParam, // holds only a whole number; a refused text empties it
    Scale,      // the input port's scaling: beeps and takes a refused change back
    Autark,     // no check; the stand-alone acceleration's read-out follows
    Smoothing,  // no check; held to 0..99 when left
};

enum class LeaveFormat : uint8_t { None, TwoDecimals, ThreeDecimals, Whole };

struct FieldRule {
    FieldKind kind = FieldKind::Plain;
    QString fallback; // written by a refused change while nothing was accepted yet
    LeaveFormat format = LeaveFormat::None;
    QString zero;       // what a zero becomes when left; empty: kept
    bool enter = false; // Enter runs the leave format
};

struct TextControl {
    QString text;
    int caret = 0;
    int selection = 0; // length of the selection after the caret
    bool enabled = true;
    bool visible = true;
    int max_length = 0; // 0: any length
    QString last_valid; // the text the change check last accepted
    const FieldRule* rule = nullptr;
    int index = 0; // member index (tool row, axis, pin)
};

struct CheckControl {
    int value = 0; // 0 clear, 1 checked, 2 greyed
    bool enabled = true;
    bool visible = true;
    QString caption;
};

struct ListControl {
    QStringList entries;
    int index = -1;        // -1: no entry chosen
    bool editable = false; // an editable box keeps any text
    QString edit_text;     // the text of an editable box
    bool enabled = true;
    bool visible = true;

    QString text() const
    {
        if (editable)
            return edit_text;
        return index >= 0 && index < entries.size() ? entries[index] : QString();
    }
    // A list box that accepts only its entries: a text that is none of them
    // leaves no entry chosen.
    void set_text(const QString& t)
    {
        if (editable) {
            edit_text = t;
            index = static_cast<int>(entries.indexOf(t));
        } else {
            index = static_cast<int>(entries.indexOf(t));
        }
    }
};

struct LabelControl {
    QString caption;
    bool enabled = true;
    bool visible = true;
};

} // namespace korvida
