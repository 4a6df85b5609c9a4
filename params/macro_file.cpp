// Reading and writing of macro files.
#include "params/macro_file.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "params/macro_table.h"
#include "platform/cp1252.h"

namespace korvida {

namespace {

// A macro file is small; anything far larger is not one.
constexpr qint64 kMaxMacroFileBytes = 16 * 1024 * 1024;

} // namespace

// Converts the macro texts to and from the bytes of a macro file. Writing and reading both go
// event by event through kMacroLines cells, so their loops must keep the same order.
// load_macro_file opens the file and limits its size, then parse_macro_file splits, decodes and
// test-compiles the lines; save_macro_file writes what macro_file_bytes returns. Failures return
// false with a German text in error.
std::string macro_file_bytes(const MacroTable& table)
{
    std::string out;
    for (int e = 0; e < kMacroFileEvents; ++e)
        for (int r = 0; r < kMacroLines; ++r) {
            out += qstring_to_cp1252(table.at(r, e).text);
            out += "\r\n";
        }
    return out;
}

bool parse_macro_file(std::string_view bytes, MacroTable& table, QString& error)
{
    // Lines end with CR LF; a lone LF is taken as well.
    std::vector<std::string_view> lines;
    size_t start = 0;
    // A last line without LF still counts, while a final LF adds no empty line after it, because
    // start has then reached the end.
    while (start < bytes.size() && lines.size() < static_cast<size_t>(kMacroFileLines)) {
        size_t end = bytes.find('\n', start);
        const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = next;
    }
    if (lines.size() < static_cast<size_t>(kMacroFileBaseLines)) {
        error = QStringLiteral("Die Makrodatei ist unvollständig (%1 von %2 Zeilen).")
                    .arg(lines.size())
                    .arg(kMacroFileBaseLines);
        return false;
    }
    // A length in between counts as the short layout: of 2500 lines the first 2323 are used, and
    // columns 23 to 27 keep their texts.
    const int events = lines.size() >= static_cast<size_t>(kMacroFileLines) ? kMacroFileEvents : kMacroFileBaseEvents;
    // Check on a copy: the table changes only when the whole file is good.
    MacroTable next = table;
    for (int e = 0; e < events; ++e)
        for (int r = 0; r < kMacroLines; ++r)
            next.at(r, e).text = cp1252_to_qstring(lines[static_cast<size_t>(e * kMacroLines + r)]);
    // Compiling overwrites codes and values, so it runs on a second copy and next keeps those of
    // the caller's table.
    MacroTable check = next;
    for (const auto& failure : verarbeite_makro(check)) {
        // The copy also holds columns the file did not supply, and a bad text already there must
        // not refuse a good file.
        if (failure.event >= events)
            continue; // not from this file
        error = QStringLiteral("Die Makrodatei ist fehlerhaft: %1").arg(failure.message);
        return false;
    }
    table = std::move(next);
    return true;
}

bool load_macro_file(const QString& path, MacroTable& table, QString& error)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Die Makrodatei %1 kann nicht geöffnet werden.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // Tested before readAll, so an oversized file is never loaded into memory.
    if (file.size() > kMaxMacroFileBytes) {
        error = QStringLiteral("Die Datei %1 ist keine Makrodatei.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    const QByteArray data = file.readAll();
    return parse_macro_file(std::string_view(data.constData(), static_cast<size_t>(data.size())), table, error);
}

bool save_macro_file(const QString& path, const MacroTable& table, QString& error)
{
    const std::string bytes = macro_file_bytes(table);
    // QSaveFile writes to a temporary file and puts it in place of the old one in commit();
    // returning before that discards it and leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        error = QStringLiteral("Die Makrodatei %1 kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

} // namespace korvida
