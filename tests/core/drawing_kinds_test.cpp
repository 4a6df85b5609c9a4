// What counts as a drawing of each foreign kind: Open (read_drawing) and
// `korvida-tool import` take and refuse the same files with the same words.
// A letter, base64 text or separators only in a file of each kind are
// refused with the open drawing kept; a small drawing of the kind is read.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <random>

#include "document/document_commands.h"
#include "document/drawing_file.h"
#include "formats/drawing_kinds.h"
#include "tests/support/import_rig.h"

namespace korvida {
namespace {

// What a user may save under a drawing's ending by mistake.
const char* const kLetter = "Sehr geehrte Damen und Herren,\n\n"
                            "anbei erhalten Sie die Unterlagen zur Fräsmaschine. Über eine Rückmeldung bis "
                            "Montag würde ich mich freuen.\n\nMit freundlichen Grüßen\nJörg Weiß\n";

// Mail-style lines of base64, made once per run: of random bytes at which
// the plot and the program reader, left to themselves, find moves in it.
const std::string& base64_text()
{
    static const std::string lines = [] {
        std::mt19937 random(104);
        QByteArray bytes(48 * 1024, '\0');
        for (char& b : bytes)
            b = static_cast<char>(random() & 0xFF);
        const QByteArray text = bytes.toBase64();
        std::string s;
        for (qsizetype at = 0; at < text.size(); at += 76)
            s += text.mid(at, 76).toStdString() + "\n";
        return s;
    }();
    return lines;
}

// 3 MB of HPGL's command separator, made once per run.
const std::string& hpgl_separators()
{
    static const std::string text(3 * 1024 * 1024, ';');
    return text;
}

struct Kind {
    const char* ending;
    int file_type;
    std::string separators; // a file of the kind's separators only
    std::string drawing;    // a small drawing of the kind
    int objects;
};

const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> k = {
        {"plt", kFilterHpgl, hpgl_separators(), "IN;SP1;PU0,0;PD400,0,400,400;", 1},
        {"drl", kFilterExcellon, "%\r\n%\r\n,\r\n%\r\n", "M48\r\nT1C1.0\r\n%\r\nT1\r\nX1000Y2000\r\nM30\r\n", 1},
        {"dxf", kFilterDxf, "0\n0\n0\n0\n",
         "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n0\nENDSEC\n0\nEOF\n", 1},
        {"iso", kFilterDiniso, ";\n;\n%\n;;\n", "%\nG21 G90\nG0 X0 Y0\nG1 X10 Y0 F300\nM30\n", 1},
        {"nc", kFilterDiniso, "%\n%\n", "G21\nG1 X0 Y0 F100\nG1 X5 Y5\n", 1},
    };
    return k;
}

struct Content {
    const char* name;
    std::string (*text)(const Kind&);
};

const Content kNoDrawings[] = {
    {"letter", [](const Kind&) { return std::string(kLetter); }},
    {"base64", [](const Kind&) { return base64_text(); }},
    {"separators only", [](const Kind& k) { return k.separators; }},
};

void write(const QString& path, const std::string& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), static_cast<qint64>(text.size()));
}

struct Reading {
    int32_t result = 0;
    std::vector<QString> said;
    int objects_after = 0;
    bool kept = false; // the drawing open before is there, untouched
};

// Open's reading with a drawing open.
Reading read_as_open_does(const Kind& kind, const QString& path)
{
    test::ImportRig rig;
    samples::make_sample(rig.owned, 1);
    rig.owned.document.document_open = true;
    const int objects = rig.owned.model.object_count();
    const std::vector<PathVector> first = read_object_chain(rig.owned.pool, rig.owned.model.object_at(0));
    ImportTarget target = rig.target();
    Reading r;
    r.result = read_drawing(kind.file_type, path, DrawingReadChoices {}, target, rig.port);
    for (const auto& m : rig.port.messages)
        r.said.push_back(m.text);
    r.objects_after = rig.owned.model.object_count();
    r.kept = r.objects_after == objects && rig.owned.document.document_open &&
        read_object_chain(rig.owned.pool, rig.owned.model.object_at(0)) == first;
    return r;
}

struct ToolRun {
    int exit_code = -1;
    QString stderr_text;
    bool wrote = false;
};

ToolRun run_tool(const QStringList& args, const QString& out)
{
    QFile::remove(out);
    QProcess tool;
    tool.start(QStringLiteral(KORVIDA_TOOL), args + QStringList {QStringLiteral("-o"), out});
    ToolRun run;
    if (!tool.waitForFinished(120000))
        return run;
    run.exit_code = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.stderr_text = QString::fromUtf8(tool.readAllStandardError()).trimmed();
    run.wrote = QFile::exists(out);
    return run;
}

ToolRun import_with_tool(const QString& path, const QString& out)
{
    return run_tool({QStringLiteral("import"), path}, out);
}

TEST(DrawingKinds, WhatIsNoDrawingOfItsKindIsRefusedByOpenAndTheToolAlike)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("ergebnis.fdt"));
    for (const Kind& kind : kinds()) {
        for (const Content& content : kNoDrawings) {
            SCOPED_TRACE(std::string(kind.ending) + ": " + content.name);
            const QString path = dir.filePath(QStringLiteral("brief.") + QLatin1String(kind.ending));
            write(path, content.text(kind));

            const Reading open = read_as_open_does(kind, path);
            EXPECT_EQ(open.result, -1);
            EXPECT_EQ(open.said.size(), 1u);
            const QString message = open.said.empty() ? QString() : open.said.back();
            EXPECT_TRUE(message.contains(QStringLiteral("\"brief.") + QLatin1String(kind.ending) + QLatin1Char('"')))
                << message.toStdString();
            EXPECT_TRUE(message.endsWith(QStringLiteral("Die geöffnete Zeichnung bleibt unverändert.")))
                << message.toStdString();
            EXPECT_TRUE(open.kept);

            const ToolRun tool = import_with_tool(path, out);
            EXPECT_EQ(tool.exit_code, 1);
            EXPECT_EQ(tool.stderr_text, message);
            EXPECT_FALSE(tool.wrote);
        }
    }
}

TEST(DrawingKinds, ASmallDrawingOfEachKindIsReadByOpenAndTheToolAlike)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("ergebnis.fdt"));
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.ending);
        const QString path = dir.filePath(QStringLiteral("teil.") + QLatin1String(kind.ending));
        write(path, kind.drawing);

        const Reading open = read_as_open_does(kind, path);
        EXPECT_EQ(open.result, 0);
        EXPECT_TRUE(open.said.empty()) << open.said.front().toStdString();
        EXPECT_EQ(open.objects_after, kind.objects);

        const ToolRun tool = import_with_tool(path, out);
        EXPECT_EQ(tool.exit_code, 0) << tool.stderr_text.toStdString();
        EXPECT_TRUE(tool.stderr_text.isEmpty()) << tool.stderr_text.toStdString();
        EXPECT_TRUE(tool.wrote);
    }
}

// A file whose ending names no reader is read as a drawing file, as Open
// reads it without a file type chosen before; text is no drawing file, and
// Open and the tool say so alike, with the file's name.
TEST(DrawingKinds, OtherEndingsGetOpensVerdictFromTheTool)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("ergebnis.fdt"));
    for (const char* name : {"brief.txt", "punkte.xyz", "leer.txt"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        write(path, std::string_view(name).starts_with("leer") ? std::string() : std::string(kLetter));
        ASSERT_EQ(file_type_for(path, kFilterDrawing), kFilterDrawing);

        test::ImportRig rig;
        samples::make_sample(rig.owned, 1);
        const std::string before = write_drawing_stream(rig.owned.targets());
        EXPECT_FALSE(load_drawing_file(path, rig.owned.targets(), rig.port, ModelHooks {}, nullptr));
        ASSERT_EQ(rig.port.messages.size(), 1u);
        const QString message = rig.port.messages[0].text;
        EXPECT_TRUE(message.startsWith(QStringLiteral("Die Datei \"") + QLatin1String(name) + QLatin1Char('"')))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("Die geöffnete Zeichnung bleibt unverändert.")));
        EXPECT_EQ(write_drawing_stream(rig.owned.targets()), before);

        const ToolRun tool = import_with_tool(path, out);
        EXPECT_EQ(tool.exit_code, 1);
        EXPECT_EQ(tool.stderr_text, message);
        EXPECT_FALSE(tool.wrote);
    }
}

// A DXF unit that leaves no entity of the drawing (a user value of 10^9 or
// of 20 digits), or a user value that is no number: Open keeps its drawing
// and says why, and the tool (by the unit's short name) says the same.
TEST(DrawingKinds, AUnitThatLeavesNothingIsRefusedByOpenAndTheToolAlike)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("ergebnis.fdt"));
    const QString path = dir.filePath(QStringLiteral("teil.dxf"));
    write(path, kinds()[2].drawing);
    for (const char* user : {"1000000000", "12345678901234567890", "1e9"}) {
        SCOPED_TRACE(user);
        test::ImportRig rig;
        samples::make_sample(rig.owned, 1);
        const std::string before = write_drawing_stream(rig.owned.targets());
        DrawingReadChoices choices;
        choices.dxf_unit = {QStringLiteral("Benutzerspezifisch"), QString::fromLatin1(user)};
        ImportTarget target = rig.target();
        EXPECT_EQ(read_drawing(kFilterDxf, path, choices, target, rig.port), -1);
        EXPECT_EQ(write_drawing_stream(rig.owned.targets()), before);
        QStringList said;
        for (const auto& m : rig.port.messages)
            said << m.text;
        EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(QStringLiteral("bleibt unverändert")));

        const ToolRun tool = run_tool({QStringLiteral("import"), path, QStringLiteral("--unit"), QStringLiteral("user"),
                                       QStringLiteral("--user"), QString::fromLatin1(user)},
                                      out);
        EXPECT_EQ(tool.exit_code, 1);
        EXPECT_EQ(tool.stderr_text, said.join(QLatin1Char('\n')));
        EXPECT_FALSE(tool.wrote);
    }
}

// The plots, drill files, DXF drawings and programs among the tests'
// fixtures are drawings of their kind.
TEST(DrawingKinds, EveryDrawingAmongTheFixturesIsOne)
{
    const struct {
        const char* folder;
        QStringList patterns;
        int file_type;
    } sets[] = {
        {"hpgl", {QStringLiteral("*.plt")}, kFilterHpgl},
        {"excellon", {QStringLiteral("*.drl"), QStringLiteral("*.exc")}, kFilterExcellon},
        {"dxf", {QStringLiteral("*.dxf")}, kFilterDxf},
        {"diniso", {QStringLiteral("*.nc"), QStringLiteral("*.ngc"), QStringLiteral("*.iso")}, kFilterDiniso},
    };
    int files = 0;
    for (const auto& set : sets) {
        const QDir dir(QStringLiteral(KORVIDA_FIXTURES "/") + QLatin1String(set.folder));
        for (const QString& name : dir.entryList(set.patterns, QDir::Files)) {
            if (name.startsWith(QStringLiteral("binary_"))) // the DXF reader's refusal of binary DXF
                continue;
            SCOPED_TRACE(name.toStdString());
            test::ImportRig rig;
            ImportTarget target = rig.target();
            EXPECT_EQ(read_drawing(set.file_type, dir.filePath(name), DrawingReadChoices {}, target, rig.port), 0);
            EXPECT_GT(rig.owned.model.object_count(), 0);
            ++files;
        }
    }
    EXPECT_GE(files, 20);
}

} // namespace
} // namespace korvida
