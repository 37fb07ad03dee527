#include "admin/PinyinInitials.h"
#include "core/GbkText.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

TEST(PinyinInitialsTest, InitialsOfNames)
{
    const struct
    {
        QString text;
        const char* initials;
    } cases[] = {
        {"张三", "zhs"},
        {"阳光花园", "yghy"},
        {"安居", "j"},               // 安 has no initial consonant
        {"A座", "z"},
        {"", ""},
        {"城市花园3期", "chshhyq"},
        {"世纪城", "shjch"},
        {"万科", "wk"},               // w and y count as initials
        {"二手房", "shf"},            // 二 (er) adds nothing
        {"欧阳", "y"},
        {"Ａ座１２号", "zh"},          // full-width letters and digits add nothing
        {"a座1２B楼 ,（东）", "zld"},  // half and full width mixed; punctuation adds nothing
        {"張三", "s"},                // traditional 張 is GBK but not GB2312
        {"丂一", "y"},                // 丂 (GBK 0x8140) is outside GB2312
        {"😀阳", "y"},                // characters outside GBK add nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(PinyinInitials(c.text), QString::fromLatin1(c.initials)) << c.text.toStdString();
}

TEST(PinyinInitialsTest, LevelTwoCharacters)
{
    const struct
    {
        QString character;
        const char* initial;
    } cases[] = {
        {"亍", "ch"}, {"饷", "x"},  {"镤", "p"},  {"葆", "b"}, {"璎", "y"},
        {"蚺", "r"},  {"焓", "h"},  {"稹", "zh"}, {"鞲", "g"}, {"嵇", "j"},
        {"猹", "ch"}, {"筮", "sh"}, {"搦", "n"},  {"耔", "z"}, {"曩", "n"},
        {"趸", "d"},  {"蠼", "q"},  {"崴", "w"},  {"耦", ""},  {"鳄", ""},
        {"齄", "zh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.character.toStdString());
        const QByteArray gbk = ToGbk(c.character);
        ASSERT_EQ(gbk.size(), 2);
        EXPECT_GE(static_cast<unsigned char>(gbk.at(0)), 0xD8); // level 2 of GB2312
        EXPECT_EQ(PinyinInitials(c.character), QString::fromLatin1(c.initial));
    }
}

// The table must hold exactly the characters that the GBK codec places in the GB2312
// Chinese area; a character missing from it would silently drop out of every search key.
TEST(PinyinInitialsTest, TableCoversExactlyTheGb2312ChineseArea)
{
    int inArea = 0;
    for (int first = 0xB0; first <= 0xF7; ++first) {
        for (int second = 0xA1; second <= 0xFE; ++second) {
            const char bytes[] = {char(first), char(second)};
            QStringDecoder decoder("GBK");
            const QString decoded = decoder.decode(QByteArray(bytes, 2));
            const bool assigned = !decoder.hasError() && decoded.size() == 1 &&
                                  decoded.at(0) != QChar::ReplacementCharacter &&
                                  decoded.at(0).category() != QChar::Other_PrivateUse;
            if (!assigned)
                continue;
            ++inArea;
            EXPECT_TRUE(IsGb2312Hanzi(decoded.at(0)))
                << std::hex << first << second << " " << decoded.toStdString();
        }
    }
    EXPECT_EQ(inArea, 6763);
    for (QChar c : QStringLiteral("丂張AＡ１（ 、"))
        EXPECT_FALSE(IsGb2312Hanzi(c)) << QString(c).toStdString();
}

} // namespace
