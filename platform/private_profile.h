// The options file: sections in square brackets, one "key=value" line per key,
// CP1252 text. Reading and writing keep every line the program does not touch
// (comments, unknown sections and keys, blank lines, the line ends), so a file
// edited by hand survives the program's writes.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvida {

class PrivateProfile {
public:
    PrivateProfile() = default;

    // Bytes of a file. Lines end with CRLF, LF or CR; the file's own line end
    // is kept for the lines written back (CRLF for a new file).
    static PrivateProfile parse(std::string_view bytes);
    // A missing or unreadable file reads as an empty one.
    static PrivateProfile read_file(const QString& path);

    std::string to_bytes() const;
    // Writes the whole file at once (a half-written file never replaces the
    // old one). False with a reason in *error when it cannot be written.
    bool write_file(const QString& path, QString* error = nullptr) const;

    // The value of key in section, both compared without regard to case;
    // blanks around the value and one pair of enclosing double quotes are
    // dropped. The first matching section and key count.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Replaces the value of an existing key in its line, or adds the key at
    // the end of its section, or adds the section at the end of the file.
    void set_value(const QString& section, const QString& key, const QString& value);

    const std::vector<QString>& lines() const { return lines_; }

private:
    struct Found {
        qsizetype section_line = -1;    // index of the "[...]" line
        qsizetype key_line = -1;        // index of the key's line
        qsizetype last_in_section = -1; // last non-blank line of the section
    };
    Found find(const QString& section, const QString& key) const;

    std::vector<QString> lines_;
    std::string line_end_ = "\r\n";
    bool final_line_end_ = true;
};

// The reading of one key as the program has always done it: the value, or
// Vorgabe when the file, the section or the key is missing, cut to nSize - 1
// characters.
QString GetIniString(const QString& Sektion, const QString& titel, const QString& Vorgabe, const QString& INIFile,
                     int nSize);

} // namespace korvida
