// The byte-string kit: loading, editing, searching and the two number readers.
#include "platform/byte_string.h"

#include <QFile>
#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>

namespace korvida {

namespace {

bool is_trim_byte(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Skips blanks and tabs, then the sign as both readers take it: an optional
// "-" after which an optional "+" is skipped too, or a lone leading "+".
size_t skip_sign(std::string_view t, bool& negative)
{
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
        ++i;
    negative = false;
    if (i < t.size() && t[i] == '-') {
        negative = true;
        ++i;
    }
    if (i < t.size() && t[i] == '+')
        ++i;
    return i;
}

int32_t find_in(std::string_view text, std::string_view needle, size_t from)
{
    if (from > text.size())
        return -1;
    const size_t at = text.find(needle, from);
    return at == std::string_view::npos ? -1 : static_cast<int32_t>(at);
}

} // namespace

bool CByteString::Load(const QString& sFileName, int64_t bIsBinaryFile)
{
    QFile file(sFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::string text;
    // A file of known size is read straight into the text; large program
    // files would otherwise be held twice on the way in.
    const qint64 size = file.isSequential() ? 0 : file.size();
    if (size > 0) {
        // Through a small buffer that stays in the cache: a text resized
        // first would be filled with zeros only to be overwritten, one more
        // pass over the memory of a large file.
        constexpr qint64 kPiece = qint64 {1} << 18;
        text.reserve(static_cast<size_t>(size));
        const auto piece = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(std::min(size, kPiece)));
        for (qint64 got = 0; got < size;) {
            const qint64 n = file.read(piece.get(), std::min(size - got, kPiece));
            if (n < 0)
                return false; // the text keeps its earlier content
            if (n == 0)
                break;
            text.append(piece.get(), static_cast<size_t>(n));
            got += n;
        }
    }
    // Whatever the size did not announce (a growing or special file).
    const QByteArray rest = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    text.append(rest.constData(), static_cast<size_t>(rest.size()));
    if (bIsBinaryFile == 0) {
        const size_t zero = text.find('\0');
        if (zero != std::string::npos)
            text.resize(zero);
    }
    text_ = std::move(text);
    return true;
}

unsigned char CByteString::GetAt(int64_t lIndex) const
{
    if (lIndex < 0 || lIndex >= static_cast<int64_t>(text_.size()))
        return 0;
    return static_cast<unsigned char>(text_[static_cast<size_t>(lIndex)]);
}

void CByteString::SetAt(int64_t lIndex, unsigned char cCharacter)
{
    if (lIndex >= 0 && lIndex < static_cast<int64_t>(text_.size()))
        text_[static_cast<size_t>(lIndex)] = static_cast<char>(cCharacter);
}

void CByteString::InsertChar(int64_t lIndex, unsigned char cCharacterToInsert)
{
    const int64_t at = std::clamp<int64_t>(lIndex, 0, static_cast<int64_t>(text_.size()));
    text_.insert(text_.begin() + at, static_cast<char>(cCharacterToInsert));
}

void CByteString::Delete(int64_t lIndex, int64_t nCharacters)
{
    const auto size = static_cast<int64_t>(text_.size());
    const int64_t at = std::max<int64_t>(lIndex, 0);
    if (nCharacters <= 0 || at >= size || nCharacters > size - at)
        return;
    text_.erase(static_cast<size_t>(at), static_cast<size_t>(nCharacters));
}

void CByteString::MakeUpper()
{
    for (char& ch : text_) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 'a' && c <= 'z')
            ch = static_cast<char>(c - 32);
        else if (c == 228 || c == 246 || c == 252) // ä ö ü
            ch = static_cast<char>(c - 32);
    }
}

void CByteString::ReplaceChar(unsigned char cOldChar, unsigned char cNewChar)
{
    std::replace(text_.begin(), text_.end(), static_cast<char>(cOldChar), static_cast<char>(cNewChar));
}

void CByteString::Trim()
{
    size_t b = 0, e = text_.size();
    while (b < e && is_trim_byte(static_cast<unsigned char>(text_[b])))
        ++b;
    while (e > b && is_trim_byte(static_cast<unsigned char>(text_[e - 1])))
        --e;
    text_ = text_.substr(b, e - b);
}

int32_t CByteString::Find(std::string_view sStringToFind) const
{
    return FindFromPos(sStringToFind, 0);
}

int32_t CByteString::FindFromPos(std::string_view sStringToFind, int64_t lStartPos) const
{
    if (lStartPos < 0)
        lStartPos = 0;
    if (lStartPos > static_cast<int64_t>(text_.size()))
        return -1;
    // The search runs like a C string search: it ends at the first zero byte.
    const std::string_view all(text_);
    const size_t zero = all.find('\0', static_cast<size_t>(lStartPos));
    return find_in(all.substr(0, zero == std::string_view::npos ? all.size() : zero), sStringToFind,
                   static_cast<size_t>(lStartPos));
}

int32_t CByteString::FindFast(std::string_view sStringToFind, int64_t lLenOfStringToFind) const
{
    const auto n =
        static_cast<size_t>(std::clamp<int64_t>(lLenOfStringToFind, 0, static_cast<int64_t>(sStringToFind.size())));
    return find_in(text_, sStringToFind.substr(0, n), 0);
}

int32_t CByteString::CLng() const
{
    const std::string_view t(text_);
    bool negative = false;
    size_t i = skip_sign(t, negative);
    int64_t v = 0;
    constexpr int64_t cap = int64_t {std::numeric_limits<int32_t>::max()} + 1;
    for (; i < t.size() && is_digit(t[i]); ++i)
        v = std::min(v * 10 + (t[i] - '0'), cap);
    if (negative)
        v = -v;
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

double CByteString::CDbl() const
{
    const std::string_view t(text_);
    bool negative = false;
    size_t i = skip_sign(t, negative);
    // Gather the digits into a plain "int.frac" text so the value is the
    // correctly rounded one, not a sum of scaled digits.
    std::string plain = "0";
    for (; i < t.size() && (is_digit(t[i]) || t[i] == '.'); ++i)
        if (t[i] != '.')
            plain.push_back(t[i]);
    if (i < t.size() && t[i] == ',') {
        plain.push_back('.');
        for (++i; i < t.size() && is_digit(t[i]); ++i)
            plain.push_back(t[i]);
    }
    double v = 0.0;
    std::from_chars(plain.data(), plain.data() + plain.size(), v);
    return negative ? -v : v;
}

} // namespace korvida
