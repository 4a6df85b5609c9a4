// The byte-string kit of the file readers: a file loaded as a run of bytes and
// walked by 0-based position, with the few editing, searching and number
// operations the readers use. Bytes are bytes (Windows-1252 text); no locale
// is consulted anywhere.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvida {

class CByteString {
public:
    CByteString() = default;
    explicit CByteString(std::string bytes) : text_(std::move(bytes)) { }

    // Reads the whole file. Binary (non-zero): the text is exactly the file's
    // bytes; 0: the text ends at the first zero byte. Returns false when the
    // file cannot be opened or read; the text then keeps its earlier content.
    bool Load(const QString& sFileName, int64_t bIsBinaryFile);

    int32_t GetLength() const { return static_cast<int32_t>(text_.size()); }

    // The byte at a position; 0 at the end and at every position outside.
    unsigned char GetAt(int64_t lIndex) const;
    unsigned char Asc(int64_t lPosition) const { return GetAt(lPosition); }

    // Replaces the byte at a position inside the text; nothing outside.
    void SetAt(int64_t lIndex, unsigned char cCharacter);
    // Inserts before the position; negative counts as 0, beyond the end appends.
    void InsertChar(int64_t lIndex, unsigned char cCharacterToInsert);
    // Removes bytes; nothing when the count is not positive, the position is
    // at or beyond the end, or the range runs past the end.
    void Delete(int64_t lIndex, int64_t nCharacters);
    void Empty() { text_.clear(); }

    const std::string& ItemData() const { return text_; }
    void SetItemData(std::string bytes) { text_ = std::move(bytes); }
    // Hands the bytes over without copying them; the text is empty after.
    std::string TakeItemData()
    {
        std::string bytes = std::move(text_);
        text_.clear();
        return bytes;
    }
    std::string_view view() const { return text_; }

    // a-z and the Windows-1252 umlauts ä ö ü to upper case; nothing else.
    void MakeUpper();
    void ReplaceChar(unsigned char cOldChar, unsigned char cNewChar);
    // Drops leading and trailing blanks, tabs, CR, LF, VT and FF.
    void Trim();

    // First occurrence, -1 when absent. Find and FindFromPos stop at the
    // first zero byte; FindFast searches the whole text.
    int32_t Find(std::string_view sStringToFind) const;
    int32_t FindFromPos(std::string_view sStringToFind, int64_t lStartPos) const;
    int32_t FindFast(std::string_view sStringToFind, int64_t lLenOfStringToFind) const;

    // 32-bit whole number from the start of the text (see the .cpp for the
    // exact rules); no digits give 0, values beyond the range saturate.
    int32_t CLng() const;
    // Real number from the start: "." among the digits is a thousands
    // separator, "," starts the fraction.
    double CDbl() const;

private:
    std::string text_;
};

} // namespace korvida
