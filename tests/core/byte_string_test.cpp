// The byte-string kit: its number readers, searches around zero bytes, the
// edits at the ends of the text, and loading.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/byte_string.h"

using namespace korvida;

TEST(ByteString, NumberReaders)
{
    struct Case {
        const char* text;
        int32_t clng;
        double cdbl;
    };
    const Case cases[] = {
        {"12.5", 12, 125.0},
        {"12,5", 12, 12.5},
        {"1.234,5", 1, 1234.5},
        {"  \t-+7x", -7, -7.0},
        {"+3", 3, 3.0},
        {"-", 0, 0.0},
        {"abc", 0, 0.0},
        {"", 0, 0.0},
        {"0,125", 0, 0.125},
        {"99999999999", 2147483647, 99999999999.0},
        {"-99999999999", -2147483647 - 1, -99999999999.0},
        {"3,14.15", 3, 3.14},
    };
    for (const Case& c : cases) {
        const CByteString s {std::string(c.text)};
        EXPECT_EQ(s.CLng(), c.clng) << c.text;
        EXPECT_DOUBLE_EQ(s.CDbl(), c.cdbl) << c.text;
    }
}

TEST(ByteString, SearchesAndZeroBytes)
{
    const CByteString s {std::string("ab\0cdab", 7)};
    EXPECT_EQ(s.Find("ab"), 0);
    EXPECT_EQ(s.Find("cd"), -1); // stops at the zero byte
    EXPECT_EQ(s.FindFromPos("ab", 1), -1);
    EXPECT_EQ(s.FindFromPos("ab", 3), 5);  // searching past it works
    EXPECT_EQ(s.FindFromPos("ab", 8), -1); // beyond the length
    EXPECT_EQ(s.FindFast("cdxx", 2), 3);   // the whole text, first n bytes of the needle
    EXPECT_EQ(s.GetAt(2), 0);
    EXPECT_EQ(s.GetAt(7), 0); // the end mark
    EXPECT_EQ(s.GetAt(-1), 0);
    EXPECT_EQ(s.GetAt(6), 'b');
}

TEST(ByteString, EditsAtTheEdges)
{
    CByteString s {std::string("abc")};
    s.InsertChar(-5, 'x');
    s.InsertChar(99, 'y');
    EXPECT_EQ(s.ItemData(), "xabcy");
    s.Delete(3, 5); // runs past the end: nothing
    s.Delete(5, 1); // at the end: nothing
    s.Delete(1, 0);
    EXPECT_EQ(s.ItemData(), "xabcy");
    s.Delete(-2, 2);
    EXPECT_EQ(s.ItemData(), "bcy");
    s.SetAt(3, 'z'); // outside: nothing
    s.SetAt(0, 'B');
    EXPECT_EQ(s.ItemData(), "Bcy");

    CByteString t {std::string(" \t\r\nzaunk\xe4nig \xf6l \xfc\xdf\v\f")};
    t.Trim();
    t.MakeUpper();
    t.ReplaceChar(' ', '_');
    EXPECT_EQ(t.ItemData(), "ZAUNK\xc4NIG_\xd6L_\xdc\xdf");
}

TEST(ByteString, LoadKeepsBytesAndKeepsOldTextOnFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.bin"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("a\0b", 3));
    f.close();

    CByteString s;
    ASSERT_TRUE(s.Load(path, 3));
    EXPECT_EQ(s.GetLength(), 3);
    ASSERT_TRUE(s.Load(path, 0));
    EXPECT_EQ(s.ItemData(), "a");
    EXPECT_FALSE(s.Load(dir.filePath(QStringLiteral("missing")), 1));
    EXPECT_EQ(s.ItemData(), "a");
}
