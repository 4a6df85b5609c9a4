// The options file: parsing, lookup, in-place update and atomic writing.
#include "platform/private_profile.h"

#include <QFile>
#include <QSaveFile>

#include "platform/cp1252.h"

namespace korvida {

namespace {

// The section name of a "[name]" line, or nothing for other lines.
std::optional<QString> section_of(const QString& line)
{
    // Text after the "]" is ignored, and without a "]" the rest of the line is the name: "[View"
    // still opens section "View".
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

// The key of a "key=value" line, or nothing for other lines.
std::optional<QString> key_of(const QString& line)
{
    // The first "=" divides the line, so a value may itself contain "=".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    const QString k = line.left(eq).trimmed();
    // A commented-out setting such as ";size=3" must not be found as a key, nor be overwritten by
    // set_value.
    if (k.startsWith(QLatin1Char(';')))
        return std::nullopt;
    return k;
}

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// Keeps every line as it stands, comments and blank lines included, so that to_bytes can write
// back what set_value did not touch.
PrivateProfile PrivateProfile::parse(std::string_view bytes)
{
    PrivateProfile p;
    const QString text = cp1252_to_qstring(bytes);
    if (text.isEmpty())
        return p;
    // The first line feed decides the line end for the whole file; to_bytes uses that one style
    // even where the input mixed several.
    const qsizetype lf = text.indexOf(QLatin1Char('\n'));
    if (lf >= 0)
        p.line_end_ = (lf > 0 && text[lf - 1] == QLatin1Char('\r')) ? "\r\n" : "\n";
    else if (text.contains(QLatin1Char('\r')))
        p.line_end_ = "\r";
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        p.lines_.push_back(text.mid(start, i - start));
        // Takes CR LF as one line end; otherwise each pair would leave an extra empty line.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // When the text ends with a line end, start has reached its size and no empty last line is
    // added. "a\nb" gives two lines and a false flag, so to_bytes adds nothing after "b".
    p.final_line_end_ = start == text.size();
    if (!p.final_line_end_)
        p.lines_.push_back(text.mid(start));
    return p;
}

PrivateProfile PrivateProfile::read_file(const QString& path)
{
    QFile f(path);
    // A file that can't be opened reads as an empty profile, so callers can't tell it from an
    // empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    return parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

std::string PrivateProfile::to_bytes() const
{
    std::string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        out += qstring_to_cp1252(lines_[i]);
        if (i + 1 < lines_.size() || final_line_end_)
            out += line_end_;
    }
    return out;
}

bool PrivateProfile::write_file(const QString& path, QString* error) const
{
    QSaveFile f(path);
    const std::string bytes = to_bytes();
    // QSaveFile writes to a temporary file and replaces the target only in commit(); if an earlier
    // step fails, commit() is not reached and the old file stays.
    const bool ok = f.open(QIODevice::WriteOnly) &&
        f.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) && f.commit();
    if (!ok && error)
        *error = f.errorString();
    return ok;
}

// One pass yields both the key's line and the place for a new one. A line index that stays
// negative means not found.
PrivateProfile::Found PrivateProfile::find(const QString& section, const QString& key) const
{
    Found r;
    bool inside = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto idx = static_cast<qsizetype>(i);
        if (const auto s = section_of(lines_[i])) {
            if (inside)
                break; // the first matching section ends here
            inside = same(*s, section);
            // Starting at the header lets a new key in an empty section go right below it.
            if (inside)
                r.section_line = r.last_in_section = idx;
            continue;
        }
        if (!inside)
            continue;
        // Skips blank lines, so a new key joins the section's last entry instead of landing after
        // the gap before the next header.
        if (!lines_[i].trimmed().isEmpty())
            r.last_in_section = idx;
        const auto k = key_of(lines_[i]);
        // The first of several equal keys wins; the scan still goes on to find the section's last
        // line.
        if (k && r.key_line < 0 && same(*k, key))
            r.key_line = idx;
    }
    return r;
}

std::optional<QString> PrivateProfile::value(const QString& section, const QString& key) const
{
    const Found f = find(section, key);
    if (f.key_line < 0)
        return std::nullopt;
    const QString& line = lines_[static_cast<size_t>(f.key_line)];
    QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    // One pair of quotes is removed after trimming, so blanks inside them survive. The size check
    // keeps a lone quote, which both starts and ends the text, as it is.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    return v;
}

void PrivateProfile::set_value(const QString& section, const QString& key, const QString& value)
{
    const QString line = key + QLatin1Char('=') + value;
    const Found f = find(section, key);
    if (f.key_line >= 0) {
        // Replaces the whole line, including the key's old spelling and any spacing around "=".
        lines_[static_cast<size_t>(f.key_line)] = line;
        return;
    }
    if (f.section_line >= 0) {
        // For "[A]", "x=1", an empty line and "[B]", last_in_section is 1, so a new key of A goes
        // in at index 2, above the empty line.
        lines_.insert(lines_.begin() + f.last_in_section + 1, line);
        return;
    }
    lines_.push_back(QLatin1Char('[') + section + QLatin1Char(']'));
    lines_.push_back(line);
    final_line_end_ = true;
}

// Reads and parses the file anew on each call.
QString GetIniString(const QString& Sektion, const QString& titel, const QString& Vorgabe, const QString& INIFile,
                     int nSize)
{
    const auto v = PrivateProfile::read_file(INIFile).value(Sektion, titel);
    // Vorgabe stands in only for a missing key; "key=" yields an empty text.
    const QString r = v.value_or(Vorgabe);
    // At most nSize - 1 characters come back, from Vorgabe as well: nSize 5 lets four through, and
    // 1 or less gives an empty text.
    return nSize > 0 ? r.left(nSize - 1) : QString();
}

} // namespace korvida
