// Storing the dialog's controls as texts and putting them back.
#include "params/param_sync.h"

#include "params/param_pages.h"

namespace korvida {

namespace {

uint8_t check_byte(const CheckControl& c)
{
    return static_cast<uint8_t>(c.value);
}

// A stored check value as the box takes it: 0, 1 or 2 (greyed).
int check_from_byte(uint8_t v)
{
    // Values above 2 count as checked, so a stored 255 ticks the box instead of reaching it as an
    // unknown state.
    return v <= 2 ? v : 1;
}

// A stored polarity (1 "high", 0 "low", 2 none) as the list index.
int polarity_index(uint8_t v)
{
    // "high" is list index 0 and "low" index 1, the reverse of the stored digits: 1 gives 0, 0
    // gives 1, and 2 or more gives -1, no entry.
    return v <= 1 ? 1 - v : -1;
}

} // namespace

// The I/O pin and port members are filled from `io` alone, so what was typed for the shown port
// must already be in `io` before the call.
void update_save_param(const ParamDialogModel& m, const IoPageTexts& io, ParamTexts& p)
{
    // Only read: the page tables hand out a model's members as they are.
    auto& model = const_cast<ParamDialogModel&>(m);
    for (const ParamPageTable& page : param_page_tables()) {
        for (const ParamControl& row : page.controls) {
            const ControlGroup g = row.controls(model);
            const StoredSlot& s = row.stored;
            // Only one span of a group is filled, so the other loops run zero times. `first`
            // shifts the element: with `first` 3, control 0 is stored as element 3. A null place
            // means the row is not stored as this kind and is skipped.
            for (size_t e = 0; e < g.texts.size(); ++e)
                if (QString* t = stored_text(p, s, g.first + e))
                    *t = g.texts[e].text;
            for (size_t e = 0; e < g.labels.size(); ++e)
                if (QString* t = stored_text(p, s, g.first + e))
                    *t = g.labels[e].caption;
            for (size_t e = 0; e < g.checks.size(); ++e)
                if (uint8_t* v = stored_byte(p, s, g.first + e))
                    *v = check_byte(g.checks[e]);
            for (size_t e = 0; e < g.lists.size(); ++e) {
                const ListControl& c = g.lists[e];
                // The byte place is tried first: a list with one is a polarity choice, the others
                // are kept by their text. The two fixed texts are cut or padded to ten characters,
                // so "COM1" gets six blanks.
                if (uint8_t* v = stored_byte(p, s, g.first + e))
                    *v = polarity_value(c);
                else if (QString* t = stored_text(p, s, g.first + e))
                    *t = s.where == Stored::ComPort || s.where == Stored::RefOrder
                        ? fit_fixed_text(c.text(), kFixedParamText)
                        : c.text();
            }
            for (size_t e = 0; e < g.colours.size(); ++e)
                if (int32_t* v = stored_colour(p, s, g.first + e))
                    *v = g.colours[e];
        }
    }
    // The flat layout must match `rebuild_io_page_texts`. Input pin 2 has entries 2, 10 and 18,
    // output pin 2 has 26, 34, 42 and 50; the port entries follow from 56 and end at 66.
    for (size_t port = 0; port < 4; ++port) {
        const auto& e = io[port];
        for (size_t j = 0; j < 8; ++j) {
            p.input_pin_texts[port][j] = {e[j], e[8 + j], e[16 + j]};
            p.output_pin_texts[port][j] = {e[24 + j], e[32 + j], e[40 + j], e[48 + j]};
        }
        for (size_t k = 0; k < 5; ++k)
            p.input_port_texts[port][k] = e[56 + k];
        for (size_t k = 0; k < 6; ++k)
            p.output_port_texts[port][k] = e[61 + k];
    }
}

void update_param(const ParamTexts& p, ParamDialogModel& m, IoPageTexts& io)
{
    // The fields first, each running its change check; then the labels, which
    // those checks rewrite; then the boxes.
    for (const ParamPageTable& page : param_page_tables()) {
        for (const ParamControl& row : page.controls) {
            const ControlGroup g = row.controls(m);
            for (size_t e = 0; e < g.texts.size(); ++e)
                if (const QString* t = stored_text(p, row.stored, g.first + e))
                    m.write(g.texts[e], *t);
        }
    }
    // A second walk, because a label restored in the first could be overwritten by the check of a
    // field further on.
    for (const ParamPageTable& page : param_page_tables()) {
        for (const ParamControl& row : page.controls) {
            const ControlGroup g = row.controls(m);
            const StoredSlot& s = row.stored;
            for (size_t e = 0; e < g.labels.size(); ++e)
                if (const QString* t = stored_text(p, s, g.first + e))
                    g.labels[e].caption = *t;
            for (size_t e = 0; e < g.checks.size(); ++e)
                if (const uint8_t* v = stored_byte(p, s, g.first + e))
                    m.set_check(g.checks[e], check_from_byte(*v));
            for (size_t e = 0; e < g.lists.size(); ++e) {
                ListControl& c = g.lists[e];
                if (const uint8_t* v = stored_byte(p, s, g.first + e)) {
                    m.set_list_index(c, polarity_index(*v));
                } else if (const QString* t = stored_text(p, s, g.first + e)) {
                    QString text = *t;
                    // Takes off the padding added when storing; a text of blanks only becomes
                    // empty. The port's text is passed on with its blanks.
                    if (s.where == Stored::RefOrder)
                        while (text.endsWith(QLatin1Char(' ')))
                            text.chop(1);
                    m.set_list_text(c, text);
                }
            }
            for (size_t e = 0; e < g.colours.size(); ++e)
                if (const int32_t* v = stored_colour(p, s, g.first + e))
                    g.colours[e] = *v;
        }
    }
    // The shown port from the stored texts, then the staging table of every
    // port rebuilt from them.
    IoPageTexts stored;
    // The rebuild fills all 67 entries of each port, so staged edits not yet stored in `p` are
    // dropped when `io` is replaced.
    rebuild_io_page_texts(p, stored);
    m.show_io_port(stored);
    io = stored;
}

} // namespace korvida
