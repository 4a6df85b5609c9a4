// The plot, program and drill readers refuse a file that is not of their
// kind (random bytes, an empty file, blanks only) with a German message and
// leave the open drawing as it was; every plot and program among the tests'
// fixtures and fuzz seeds still passes the look at its start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <random>

#include "document/drawing_file.h"
#include "formats/diniso_reader.h"
#include "formats/excellon_reader.h"
#include "formats/hpgl_reader.h"
#include "formats/text_look.h"
#include "tests/support/import_rig.h"

namespace korvida {
namespace {

std::string noise(size_t bytes, unsigned seed)
{
    std::mt19937 random(seed);
    std::string s(bytes, '\0');
    for (char& c : s)
        c = static_cast<char>(random() & 0xFF);
    return s;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ForeignFiles, EveryPlotAndProgramOfTheTestsIsText)
{
    const QString root = QStringLiteral(KORVIDA_FIXTURES "/..");
    const struct {
        const char* folder;
        QStringList patterns;
    } sets[] = {
        {"fixtures/hpgl", {QStringLiteral("*.plt")}},
        {"fuzz/corpus/hpgl_reader", {QStringLiteral("*")}},
        {"fixtures/diniso", {QStringLiteral("*.nc"), QStringLiteral("*.ngc"), QStringLiteral("*.iso")}},
        {"fuzz/corpus/diniso_reader", {QStringLiteral("*")}},
    };
    int files = 0;
    for (const auto& set : sets) {
        const QDir dir(root + QLatin1Char('/') + QLatin1String(set.folder));
        for (const QString& name : dir.entryList(set.patterns, QDir::Files)) {
            const QByteArray bytes = contents(dir.filePath(name));
            EXPECT_EQ(look_at_text(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))),
                      TextLook::Text)
                << set.folder << "/" << name.toStdString();
            EXPECT_TRUE(text_file_refusal(dir.filePath(name), QStringLiteral("DinIso-Datei")).isEmpty())
                << name.toStdString();
            ++files;
        }
    }
    EXPECT_GE(files, 15);
}

// Each reader with a drawing open (one line); a refused file leaves it, its
// open state and its name, and says why in one message.
TEST(ForeignFiles, NoiseAndEmptyFilesAreRefusedAndTheDrawingStays)
{
    using Reader = int (*)(const QString&, ImportTarget&, UserPort&);
    const struct {
        const char* extension;
        Reader read;
        const char* kind; // in the message of a binary file
    } readers[] = {
        {"plt", &import_hpgl, "keine HPGL-Datei"},
        {"iso", [](const QString& p, ImportTarget& t, UserPort& u) { return import_din_iso(p, DinIsoUnits {}, t, u); },
         "keine DinIso-Datei"},
        {"drl", &import_excellon, "keine Excellon-Datei"},
    };
    const struct {
        const char* name;
        std::string bytes;
        const char* said;
    } files[] = {
        {"random 64 KB", noise(64 * 1024, 39), nullptr},     {"random 4 KB", noise(4096, 7), nullptr},
        {"random 300 bytes", noise(300, 11), nullptr},       {"empty", "", "ist leer"},
        {"blanks and line ends", " \r\n\t\n\n", "ist leer"},
    };
    QTemporaryDir dir;
    for (const auto& reader : readers) {
        for (const auto& file : files) {
            SCOPED_TRACE(std::string(reader.extension) + ": " + file.name);
            const QString path = dir.filePath(QStringLiteral("fremd.") + QLatin1String(reader.extension));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(file.bytes.data(), static_cast<qint64>(file.bytes.size()));
            f.close();

            test::ImportRig rig;
            samples::make_sample(rig.owned, 1);
            rig.owned.document.document_open = true;
            const int objects = rig.owned.model.object_count();
            const std::vector<PathVector> first = read_object_chain(rig.owned.pool, rig.owned.model.object_at(0));
            ImportTarget target = rig.target();
            EXPECT_EQ(reader.read(path, target, rig.port), -1);
            ASSERT_EQ(rig.port.messages.size(), 1u);
            const QString text = rig.port.messages[0].text;
            EXPECT_TRUE(text.contains(QStringLiteral("\"fremd.") + QLatin1String(reader.extension) + QLatin1Char('"')))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8(file.said ? file.said : reader.kind))) << text.toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral("Die geöffnete Zeichnung bleibt unverändert.")))
                << text.toStdString();
            EXPECT_EQ(rig.owned.model.object_count(), objects);
            EXPECT_EQ(read_object_chain(rig.owned.pool, rig.owned.model.object_at(0)), first);
            EXPECT_TRUE(rig.owned.document.document_open);
        }
    }
}

// A program whose first 64 KB pass the look at its start and whose rest is
// random bytes: the lines of binary data are not read (no tool change, no
// move, no end made of noise) and the user is told how many there were, the
// same on every way the reader takes: the whole text on one thread or on
// workers, a file read in pieces, and line by line where a subprogram may
// be called.
TEST(ForeignFiles, RandomBytesAfterAProgramsStartAreToldAndNotRead)
{
    std::string program = "%\nG21 G90\nT2 M6\n";
    for (int k = 0; program.size() < 70 * 1024; ++k)
        program += "G1 X" + std::to_string(k % 50) + " Y" + std::to_string(k % 37) + " F300\n";
    const std::string with_call = "G98 L5\nG1 X60 Y60\nG98 L0\n" + program + "L5\n";
    const std::string rest = noise(16 * 1024, 87);
    DinIsoLimits one_thread;
    one_thread.threads_from_bytes = SIZE_MAX;
    one_thread.pieces_from_bytes = UINT64_MAX;
    DinIsoLimits workers = one_thread;
    workers.threads_from_bytes = 0;
    DinIsoLimits pieces = workers;
    pieces.pieces_from_bytes = 0;
    pieces.piece_bytes = 8192;
    const struct {
        const char* way;
        const std::string& program;
        DinIsoLimits limits;
    } ways[] = {{"one thread", program, one_thread},
                {"workers", program, workers},
                {"pieces", program, pieces},
                {"subprogram", with_call, one_thread}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rest.nc"));
    QString told;
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        std::string drawing[2];
        std::vector<QString> said[2];
        for (const int noisy : {0, 1}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const std::string text = w.program + (noisy ? rest : std::string());
            f.write(text.data(), static_cast<qint64>(text.size()));
            f.close();
            test::ImportRig rig;
            ImportTarget target = rig.target();
            DinIsoUnits mm;
            mm.scale_mode = 1;
            ASSERT_EQ(import_din_iso(path, mm, target, rig.port, w.limits), 0);
            drawing[noisy] = write_drawing_stream(rig.owned.targets());
            for (const auto& m : rig.port.messages)
                said[noisy].push_back(m.text);
        }
        EXPECT_TRUE(drawing[1] == drawing[0]) << "the noise changed the drawing";
        EXPECT_TRUE(said[0].empty());
        ASSERT_EQ(said[1].size(), 1u);
        EXPECT_TRUE(said[1][0].contains(QStringLiteral(" Zeile(n) der Datei \"rest.nc\" ließen sich nicht lesen")))
            << said[1][0].toStdString();
        EXPECT_GT(said[1][0].section(QLatin1Char(' '), 0, 0).toInt(), 0);
        if (told.isEmpty())
            told = said[1][0];
        EXPECT_EQ(said[1][0], told);
    }
}

TEST(ForeignFiles, TheLookTellsTextFromBinary)
{
    const struct {
        std::string sample;
        TextLook look;
    } cases[] = {
        {"IN;SP1;PU0,0;PD100,100;\n", TextLook::Text},
        {"\x1B%-12345X@PJL ENTER LANGUAGE=HPGL2\r\nIN;LBSchrift\x03\n", TextLook::Text},
        {"%\nN10 G0 X1 Y2 (Fr\xC3\xA4ser \xC3\x98 3 mm)\nM30\n%\n", TextLook::Text},
        {std::string(200, '\0') + "G1 X10\n", TextLook::Text}, // a tape's leader
        {std::string(100, '\0'), TextLook::Blank},
        {"\r\n \t", TextLook::Blank},
        {"", TextLook::Blank},
        {"PD1,1;\x01\x02\x05\x06", TextLook::Binary},
        {"\x89PNG\r\n\x1A\n\xC3\xC4\xD5\xE6\xF7\x80\x81\x82\x83\x84\x85\x86\x87", TextLook::Binary},
    };
    for (const auto& c : cases)
        EXPECT_EQ(look_at_text(c.sample), c.look) << c.sample;
}

} // namespace
} // namespace korvida
