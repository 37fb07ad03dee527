/*
 * Checks the GBK helpers and the password digest. GbkLength counts a text's length in GBK bytes:
 * one per ASCII character and two per Chinese or full-width character. ToGbk and FromGbk convert
 * in both directions, and PasswordDigest gives the lower-case hex MD5 of a password's GBK bytes.
 */
#include "admin/PasswordDigest.h"
#include "core/GbkText.h"

#include <gtest/gtest.h>

namespace {

TEST(GbkTextTest, LengthCountsGbkBytes)
{
    // For example, 阳光花园 is four two-byte characters, giving 8, and A座12号 mixes three one-byte and
    // two two-byte characters, giving 7.
    const struct
    {
        QString text;
        int bytes;
    } cases[] = {
        {"", 0},
        {"abc12", 5},
        {"阳光花园", 8},
        {"A座12号", 7},
        {"Ａ１（", 6},      // full-width forms are two bytes
        {"张三 Lee", 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GbkLength(c.text), c.bytes) << c.text.toStdString();
}

TEST(GbkTextTest, ConvertsToAndFromGbkBytes)
{
    EXPECT_EQ(ToGbk("密码"), QByteArray::fromHex("c3dcc2eb"));
    EXPECT_EQ(ToGbk("管理员abc"), QByteArray::fromHex("b9dcc0edd4b1616263"));
    EXPECT_EQ(FromGbk(QByteArray::fromHex("d5c5c8fd")), "张三");
    const QString mixed = "房东：李四（13800138000），Ａ座";
    // A text mixing full-width punctuation, ASCII digits and a full-width letter must survive the
    // round trip unchanged.
    EXPECT_EQ(FromGbk(ToGbk(mixed)), mixed);
}

TEST(PasswordDigestTest, IsMd5OfGbkBytesInLowerCaseHex)
{
    const struct
    {
        QString password;
        const char* digest;
    } cases[] = {
        {"123", "202cb962ac59075b964b07152d234b70"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        // Chinese passwords are digested from their GBK bytes, not UTF-8
        // (UTF-8 would give a8105204604a0b11e916f3879aae3b0b for 密码).
        {"密码", "d2293e30f0c964c5f6242486aa8a483c"},
        {"管理员abc", "08f475d03778271b6c8e660a3c486dda"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordDigest(c.password), QString::fromLatin1(c.digest))
            << c.password.toStdString();
}

TEST(PasswordDigestTest, LetterCaseChangesTheDigest)
{
    EXPECT_EQ(PasswordDigest("ABC"), "90317d9e799148fed57bc224ddfb78bf");
    // These two inputs differ only in one letter's case, yet their digests differ, so no case
    // folding happens before digesting.
    EXPECT_NE(PasswordDigest("Abc"), PasswordDigest("abc"));
}

} // namespace
