// The options file reader and writer: layout, line ends, CP1252, case.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/cp1252.h"
#include "platform/private_profile.h"

using namespace korvida;

namespace {

// Converts the literal to CP1252 first, so parse sees an umlaut as the single byte it has in the
// options file.
PrivateProfile from_utf8(const std::string& text)
{
    return PrivateProfile::parse(utf8_to_cp1252(text));
}
std::string as_utf8(const PrivateProfile& p)
{
    return cp1252_to_utf8(p.to_bytes());
}

} // namespace

TEST(PrivateProfile, ReadsCrlfCp1252AndIgnoresCase)
{
    // Blanks around the equals sign and at the line's end, and the quotes around 3, must not reach
    // the values.
    const auto p =
        from_utf8("; Kommentar\r\n[Kreisauflösung]\r\nSegmentlänge = 12 \r\n[HPGL]\r\nGlättungsfaktor=\"3\"\r\n");
    // Upper-case Ö has to match ö, so folding ASCII letters alone would fail here.
    EXPECT_EQ(p.value(QStringLiteral("KREISAUFLÖSUNG"), QStringLiteral("segmentlänge")), QStringLiteral("12"));
    EXPECT_EQ(p.value(QStringLiteral("hpgl"), QStringLiteral("Glättungsfaktor")), QStringLiteral("3"));
    // The key exists, but under another section; a lookup must not cross section borders.
    EXPECT_FALSE(p.value(QStringLiteral("HPGL"), QStringLiteral("Segmentlänge")));
    EXPECT_FALSE(p.value(QStringLiteral("Fehlt"), QStringLiteral("x")));
}

TEST(PrivateProfile, WritesInPlaceAndKeepsWhatItDoesNotKnow)
{
    const std::string before =
        "; von Hand\r\n[intern]\r\nfraes_x=5\r\nunbekannt=1\r\n\r\n[Joboptionen]\r\nAn- und Abbögen=ja\r\n";
    auto p = from_utf8(before);
    EXPECT_EQ(as_utf8(p), before); // an untouched file is written back byte for byte
    // INTERN finds [intern], whose spelling in the file stays as it was.
    p.set_value(QStringLiteral("INTERN"), QStringLiteral("fraes_x"), QStringLiteral("7"));
    // A new key goes after the section's last entry, ahead of the blank line that separates the
    // next section.
    p.set_value(QStringLiteral("intern"), QStringLiteral("manager_x"), QStringLiteral("833"));
    p.set_value(QStringLiteral("Fangraster"), QStringLiteral("Raster-Abstand"), QStringLiteral("2,5"));
    EXPECT_EQ(as_utf8(p),
              "; von Hand\r\n[intern]\r\nfraes_x=7\r\nunbekannt=1\r\nmanager_x=833\r\n\r\n"
              "[Joboptionen]\r\nAn- und Abbögen=ja\r\n[Fangraster]\r\nRaster-Abstand=2,5\r\n");
}

TEST(PrivateProfile, KeepsLfFilesAndAMissingLastLineEnd)
{
    // Neither a CR nor a final line end may be added when the value changes.
    auto p = from_utf8("[a]\nk=1");
    p.set_value(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("2"));
    EXPECT_EQ(as_utf8(p), "[a]\nk=2");
    EXPECT_EQ(as_utf8(PrivateProfile()), "");
}

TEST(PrivateProfile, FilesOnDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvida.ini"));
    // Nothing has been written to this path yet, so the default comes back.
    EXPECT_EQ(GetIniString(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("vorgabe"), path, 256),
              QStringLiteral("vorgabe"));
    PrivateProfile p;
    p.set_value(QStringLiteral("s"), QStringLiteral("lang"), QString(300, QLatin1Char('z')));
    ASSERT_TRUE(p.write_file(path));
    // A size of 256 yields 255 of the 300 characters, one place being kept for the terminator.
    EXPECT_EQ(GetIniString(QStringLiteral("S"), QStringLiteral("LANG"), {}, path, 256).size(), 255);

    QString why;
    // The fresh temporary directory has no fehlt subdirectory, and write_file does not create it.
    EXPECT_FALSE(p.write_file(dir.filePath(QStringLiteral("fehlt/korvida.ini")), &why));
    EXPECT_FALSE(why.isEmpty());
}
