// The program's files and captions are Windows-1252. This is the one table that
// converts between those bytes and Unicode.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace korvida {

// Unicode code point of one CP1252 byte. The five bytes that CP1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same
// value, so every byte survives a round trip.
char32_t cp1252_to_unicode(unsigned char byte);

// CP1252 byte of a code point, or '?' where CP1252 has none.
unsigned char unicode_to_cp1252(char32_t code_point);

QString cp1252_to_qstring(std::string_view bytes);
std::string qstring_to_cp1252(const QString& text);

// UTF-8 (source literals, terminal output) to and from CP1252 bytes.
std::string cp1252_to_utf8(std::string_view bytes);
std::string utf8_to_cp1252(std::string_view utf8);

} // namespace korvida
