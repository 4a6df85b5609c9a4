// Texts inside the program's binary files: a 16-bit length, then that many
// Windows-1252 bytes. Shared by the parameter block and the drawing file.
#pragma once

#include <QString>
#include <string>

#include "platform/byte_io.h"
#include "platform/cp1252.h"

namespace korvida {

// The length is a signed 16-bit value: a longer text is cut to 32767 bytes
// rather than written with a length that reads back negative.
inline void put_text16(std::string& out, const QString& text)
{
    std::string bytes = qstring_to_cp1252(text);
    if (bytes.size() > 32767)
        bytes.resize(32767);
    put_i16(out, static_cast<int16_t>(bytes.size()));
    out += bytes;
}

// False (and the reader failed) for a negative length or one running past the
// data.
inline bool get_text16(ByteReader& in, QString& text)
{
    const int16_t n = in.i16();
    if (!in.ok() || n < 0 || !in.can_read(static_cast<size_t>(n))) {
        in.fail();
        return false;
    }
    text = cp1252_to_qstring(in.bytes(static_cast<size_t>(n)));
    return true;
}

} // namespace korvida
