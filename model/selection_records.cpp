// Text records of the saved selections.
#include "model/selection_records.h"

#include <QStringList>
#include <algorithm>
#include <climits>

#include "platform/byte_io.h"
#include "platform/cp1252.h"

namespace korvida {

namespace {

QString field(const QString& text)
{
    QString f = text;
    f.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return f;
}

QString truth(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// The numeric value of a text: optional blanks and sign, then digits; what
// follows is ignored; no digits read as 0.
int32_t numeric_value(const QString& text)
{
    int64_t v = 0;
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i)
        v = std::min<int64_t>(v * 10 + (text[i].unicode() - '0'), int64_t {1} << 32);
    v = negative ? -v : v;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The record text after its depth dots: the ten fields, each after a TAB,
// and the closing TAB.
QString record_fields(const SelectionNode& n)
{
    QString r;
    const QString fields[10] = {field(n.key),
                                field(n.text),
                                field(n.image),
                                field(n.selected_image),
                                QString::number(n.fore_color),
                                QString::number(n.back_color),
                                truth(n.bold),
                                field(n.tag),
                                truth(n.checked),
                                truth(n.expanded)};
    for (const QString& f : fields)
        r += QLatin1Char('\t') + f;
    // The record text holds eleven TABs: after the dots and after each field.
    return r + QLatin1Char('\t');
}

} // namespace

QString format_selection_record(const SelectionNode& n)
{
    return QString(std::max(n.depth, 0), QLatin1Char('.')) + record_fields(n);
}

// A chain of nodes nested d deep carries 1 + 2 + ... + d dots: written and
// read as plain bytes, never through a text of their own, they cost no more
// than copying them, and a record's fields stay as short as they are.
void write_selection_section(std::string& out, const SelectionTree& tree)
{
    for (const SelectionNode& n : tree.nodes) {
        const auto dots = static_cast<size_t>(std::max(n.depth, 0));
        const std::string fields = qstring_to_cp1252(record_fields(n));
        put_i32(out, static_cast<int32_t>(dots + fields.size()));
        out.append(dots, '.');
        out += fields;
    }
}

bool read_selection_section(ByteReader& in, size_t keep, SelectionTree& tree)
{
    tree.nodes.clear();
    int32_t previous = -1;
    while (in.ok() && in.remaining() > keep) {
        const int32_t n = in.i32();
        if (!in.ok() || n < 0)
            return false;
        if (n == 0)
            break;
        if (static_cast<size_t>(n) > in.remaining())
            return false;
        // Field 0's length is the depth, whatever its characters: only the
        // fields after it are made texts.
        const std::string_view record = in.bytes(static_cast<size_t>(n));
        const size_t depth = std::min(record.find('\t'), record.size());
        const QStringList f = cp1252_to_qstring(record.substr(depth)).split(QLatin1Char('\t'));
        auto at = [&](qsizetype i) { return i < f.size() ? f[i] : QString(); };
        SelectionNode node;
        node.depth = std::min<int32_t>(static_cast<int32_t>(depth), previous + 1);
        node.key = at(1);
        node.text = at(2);
        node.image = at(3);
        node.selected_image = at(4);
        node.fore_color = numeric_value(at(5));
        node.back_color = numeric_value(at(6));
        node.bold = at(7) == QLatin1String("True");
        node.tag = at(8);
        node.checked = at(9) == QLatin1String("True");
        node.expanded = at(10) == QLatin1String("True");
        previous = node.depth;
        tree.nodes.push_back(std::move(node));
    }
    return in.ok();
}

} // namespace korvida
