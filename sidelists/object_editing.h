// What a click or an in-place edit in the object data list does to the
// drawing: row clicks select objects (Shift a range, Ctrl adds), the side and
// feed editors change the selected objects. Computed without windows; the
// list window calls these and then shows the result.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/drawing.h"
#include "state/document_state.h"
#include "state/edit_mode.h"

namespace korvida {

// Editor modes in which a command is under way on the canvas: a click in a
// side window selects nothing then.
bool command_under_way(EditMode edit_mode);
// Modes right after a shape was made, its input bar open: a click in a side
// window ends the mode and then selects.
bool shape_just_made(EditMode edit_mode);

// A left click on the row with number `clicked` (the anchor `last_obj`, the
// page's first row `first_row`, `page_slots` the slot_list of the page's list
// rows in order). Selects as the list does: Ctrl adds the range, otherwise
// the range becomes the whole selection; rows of the range that are not on
// the page are not selected; without Shift the clicked row becomes the
// anchor. Slots outside the drawing order are skipped.
void click_object_rows(DrawingModel& model, const std::vector<int32_t>& page_slots, int32_t first_row, int32_t clicked,
                       bool shift, bool ctrl, int32_t& last_obj);

// A typed feed as text with two decimals and the decimal comma ("12,50").
// The decimal separator may be a comma or a point. No number, a value of 0
// or less, or one beyond feed_beyond_range gives nothing: the feed is refused.
std::optional<QString> format_feed_text(const QString& typed);

// The typed feed is a number above what a job can carry: more than 32-bit
// units per second (53687,09 mm/s).
bool feed_beyond_range(const QString& typed);
inline constexpr const char* kFeedRangeMessage = "Der Vorschub darf höchstens 53687,09 mm/s betragen.";

// The feed editor's text committed: "Werkz.Param." gives 0 (the tool's
// feed); a typed value in mm/s below 1 gives 1 mm/s. Every selected object
// takes the feed (1/40 mm/s); the drawing is marked modified when a feed
// changed. False when the text is refused: every feed stays.
bool apply_feed_edit(DrawingModel& model, DocumentState& document, const QString& text);

// The side editor's text committed: every selected object takes the side
// ("Keine", "Innen (links)", "Aussen (rechts)"; another text changes no
// side) and its compensation is recomputed. Returns the slot_list whose side
// could not be made (the computation put them back to "Keine").
std::vector<int32_t> apply_side_edit(DrawingModel& model, DocumentState& document, const QString& text,
                                     const std::function<void(int32_t)>& compute_radius_compensation);

// The message for the slot_list whose compensation failed; empty when none did.
QString side_failure_message(const std::vector<int32_t>& slot_list);

} // namespace korvida
