// The plot and program readers' look at a file's start.
#include "formats/text_look.h"

#include <QFile>
#include <array>
#include <string>

namespace korvida {

namespace {

// Sorts a file's first bytes into text, blank or binary and words the refusal shown to the user.
// text_file_refusal reads the bytes, look_at_text counts them by class through a table built at
// compile time, and text_look_refusal picks the message. An empty string from either refusal
// function means that the caller may read on.
enum class ByteClass : uint8_t { Blank, Printable, CarriedControl, High, OtherControl };

constexpr std::array<ByteClass, 256> kByteClasses = [] {
    std::array<ByteClass, 256> c {};
    for (int b = 0; b < 256; ++b)
        c[static_cast<size_t>(b)] = b >= 0x80 ? ByteClass::High
            : b >= 0x21 && b <= 0x7E          ? ByteClass::Printable
                                              : ByteClass::OtherControl;
    // Must follow the loop above, which has put the space and the controls listed here into
    // OtherControl.
    for (const int b : {0x20, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x00, 0x7F})
        c[static_cast<size_t>(b)] = ByteClass::Blank;
    for (const int b : {0x03, 0x12, 0x14, 0x1A, 0x1B})
        c[static_cast<size_t>(b)] = ByteClass::CarriedControl;
    return c;
}();

QString shown_name(const QString& path)
{
    return path.section(QLatin1Char('/'), -1);
}

} // namespace

TextLook look_at_text(std::string_view sample)
{
    sample = sample.substr(0, kTextLookBytes);
    size_t blank = 0, printable = 0, other_control = 0;
    for (const char ch : sample) {
        switch (kByteClasses[static_cast<unsigned char>(ch)]) {
        case ByteClass::Blank:
            ++blank;
            break;
        case ByteClass::Printable:
        case ByteClass::CarriedControl:
            ++printable;
            break;
        case ByteClass::High:
            break;
        case ByteClass::OtherControl:
            ++other_control;
            break;
        }
    }
    // An empty sample ends here too, since 0 == 0, so an empty file counts as Blank.
    if (blank == sample.size())
        return TextLook::Blank;
    // In 64 bytes two other controls still pass (64 > 64 is false) and three make it Binary (96 >
    // 64). High bytes enter neither count: 40 of them in 64 leave at most 24 text bytes, and 48 <
    // 64 is Binary.
    if (32 * other_control > sample.size() || 2 * (printable + blank) < sample.size())
        return TextLook::Binary;
    return TextLook::Text;
}

QString text_look_refusal(const QString& path, bool readable, TextLook look, bool whole, const QString& kind)
{
    const QString kept = QStringLiteral("\nDie geöffnete Zeichnung bleibt unverändert.");
    if (!readable)
        return QStringLiteral("Die Datei \"%1\" lässt sich nicht lesen.").arg(shown_name(path)) + kept;
    // A blank start of a longer file is no refusal, as commands may follow the blanks.
    if (look == TextLook::Blank && whole)
        return QStringLiteral("Die Datei \"%1\" ist leer.").arg(shown_name(path)) + kept;
    if (look == TextLook::Binary)
        return QStringLiteral("Die Datei \"%1\" ist keine %2: sie enthält Binärdaten statt Text.")
                   .arg(shown_name(path), kind) +
            kept;
    return {};
}

QString text_file_refusal(const QString& path, const QString& kind)
{
    QFile file(path);
    std::string start(kTextLookBytes, '\0');
    qint64 n = -1;
    if (file.open(QIODevice::ReadOnly))
        n = file.read(start.data(), static_cast<qint64>(start.size()));
    // A failed open or read leaves n at -1 and an empty sample, which looks Blank; readable is
    // false then and is tested first.
    start.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return text_look_refusal(path, n >= 0, look_at_text(start), n >= 0 && file.atEnd(), kind);
}

} // namespace korvida
