// CP1252 <-> Unicode conversion.
#include "platform/cp1252.h"

#include <QList>
#include <array>

namespace korvida {

namespace {

// Bytes 0x80..0x9F; the rest of CP1252 equals Latin-1.
constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char32_t cp1252_to_unicode(unsigned char byte)
{
    // The table starts at byte 0x80, so 0x80 takes entry 0 (U+20AC) and 0x9F entry 31 (U+0178).
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighTable[byte - 0x80];
    return byte;
}

unsigned char unicode_to_cp1252(char32_t cp)
{
    // Code points 0x80 to 0x9F are left out here because those bytes mostly stand for other
    // characters: U+0081 is found in the table and gives 0x81, while U+0080 is not and gives '?'.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<unsigned char>(cp);
    for (size_t i = 0; i < kHighTable.size(); ++i)
        if (kHighTable[i] == cp)
            return static_cast<unsigned char>(0x80 + i);
    return '?';
}

QString cp1252_to_qstring(std::string_view bytes)
{
    QString out;
    // Each byte becomes exactly one UTF-16 unit, since no table value exceeds 16 bits.
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char b : bytes)
        out.append(QChar(static_cast<char16_t>(cp1252_to_unicode(b))));
    return out;
}

std::string qstring_to_cp1252(const QString& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    // Going through UCS-4 joins surrogate pairs, so a character beyond U+FFFF gives one '?'
    // instead of two.
    for (char32_t cp : text.toUcs4())
        out.push_back(static_cast<char>(unicode_to_cp1252(cp)));
    return out;
}

std::string cp1252_to_utf8(std::string_view bytes)
{
    return cp1252_to_qstring(bytes).toStdString();
}

std::string utf8_to_cp1252(std::string_view utf8)
{
    return qstring_to_cp1252(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

} // namespace korvida
