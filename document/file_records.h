// The drawing file's fixed records (objects, shape records) and the undo
// step's variable record, little-endian, field by field, no padding.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "document/undo.h"
#include "model/records.h"

namespace korvida {

class ByteReader;

inline constexpr size_t kObjectRecordSize = 119;
inline constexpr size_t kObjectRecordSizeV0 = 109; // ends after `reserved`
inline constexpr size_t kCircleRecordSize = 46;
inline constexpr size_t kRectRecordSize = 20;
// The smallest undo step: four empty arrays, five counts, three flags, an
// empty description, the icon, and the eleven points.
inline constexpr size_t kMinUndoStepSize = 4 * 2 + 5 * 4 + 3 * 2 + 2 + 4 + 11 * 4;

// version 0 writes and reads the short object record.
void put_object(std::string& out, const DrawObject& o, int version = 1);
DrawObject get_object(ByteReader& in, int version = 1);
// The records of a table (version 1) at once.
void put_objects(std::string& out, std::span<const DrawObject> objects);
void put_circle(std::string& out, const CircleShape& c);
CircleShape get_circle(ByteReader& in);
void put_rect(std::string& out, const RectShape& r);
RectShape get_rect(ByteReader& in);

void put_undo_step(std::string& out, const UndoStep& s);
// False when an array header or length does not fit the data.
bool get_undo_step(ByteReader& in, UndoStep& s, int version);

} // namespace korvida
