// Kind choice, connection texts, fragments and the desktop-dialect translation (no database).
#include <gtest/gtest.h>

#include "db/SqlDialect.h"
#include "db/SqlTranslator.h"

// The kind comes from the path's last three characters after lower-casing. Case does not matter
// and a host/port prefix is ignored. Endings such as accdb or .mdb.bak give None, as does an empty
// path.
TEST(SqlDialect, KindFollowsLastThreeLowerCaseCharacters)
{
    struct Case { const char* path; DbKind kind; };
    const Case cases[] = {
        {"/data/房产中介.mdb", DbKind::Mdb}, {"C:\\DATA\\X.MDB", DbKind::Mdb}, {"x.Mdb", DbKind::Mdb},
        {"/srv/agency.fdb", DbKind::Fdb}, {"server/3050:/srv/agency.FDB", DbKind::Fdb},
        {"/data/x.accdb", DbKind::None}, {"/data/noextension", DbKind::None}, {"", DbKind::None},
        {"/data/x.mdb.bak", DbKind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqlDialect::KindOfPath(QString::fromUtf8(c.path)), c.kind) << c.path;
}

// Spaces, semicolons and non-Latin characters in the path are appended as they are after the
// kind's fixed prefix, with no quoting or escaping.
TEST(SqlDialect, ConnectionTextsAppendThePathUnquoted)
{
    const QString path = QStringLiteral("/home/a b;c/房产 中介.mdb");
    EXPECT_EQ(SqlDialect::ForPath(path).ConnectionText(path),
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=false;User Id=admin;"
                             "Jet OLEDB:Database Password=;Data Source=/home/a b;c/房产 中介.mdb"));
    const QString fpath = QStringLiteral("/srv/x;y z.fdb");
    EXPECT_EQ(SqlDialect::ForPath(fpath).ConnectionText(fpath),
              QStringLiteral("Driver=Firebird/InterBase(r) driver;Uid=SYSDBA;Pwd=gondolier;DbName=/srv/x;y z.fdb"));
    // The server credentials are settings; the defaults above are only defaults.
    EXPECT_EQ(SqlDialect::ForPath(fpath, {QStringLiteral("AGENT"), QStringLiteral("s3cret")}).ConnectionPrefix(),
              QStringLiteral("Driver=Firebird/InterBase(r) driver;Uid=AGENT;Pwd=s3cret;DbName="));
    // A path of no known kind has an empty prefix, so no connection text is built for it.
    EXPECT_TRUE(SqlDialect::ForPath(QStringLiteral("x.accdb")).ConnectionPrefix().isEmpty());
}

// Each fragment differs by kind. The default-constructed dialect has no kind and gives empty text
// wherever it is checked.
TEST(SqlDialect, FragmentsOfBothKinds)
{
    const SqlDialect mdb(DbKind::Mdb), fdb(DbKind::Fdb), none;
    EXPECT_EQ(mdb.NumericCast(QStringLiteral("kf_kff")), QStringLiteral("val(kf_kff)"));
    EXPECT_EQ(fdb.NumericCast(QStringLiteral("kf_kff")), QStringLiteral("qm58_val(kf_kff)"));
    EXPECT_EQ(none.NumericCast(QStringLiteral("kf_kff")), QString());
    EXPECT_EQ(mdb.NowCall(), QStringLiteral("now()"));
    EXPECT_EQ(fdb.NowCall(), QStringLiteral("current_timestamp"));
    EXPECT_EQ(mdb.NowBare(), QStringLiteral("now"));
    EXPECT_EQ(mdb.CurrentDate(), QStringLiteral("date()"));
    EXPECT_EQ(fdb.CurrentDate(), QStringLiteral("current_date"));
    // NumberCompareHead returns an opening fragment that the caller closes with ")". The desktop
    // form begins with a space; the server form does not.
    EXPECT_EQ(mdb.NumberCompareHead(QStringLiteral("fy_jg")) + QStringLiteral(") > 5 "), QStringLiteral(" val(fy_jg) > 5 "));
    EXPECT_EQ(fdb.NumberCompareHead(QStringLiteral("fy_jg")) + QStringLiteral(") > 5 "), QStringLiteral("qm58_val(fy_jg) > 5 "));
    // Sums in ten-thousandths, the same text on both kinds.
    EXPECT_EQ(mdb.SumOf(QStringLiteral("ld_djje")), QStringLiteral("sum(qm58_units(ld_djje))"));
    EXPECT_EQ(fdb.SumOf(QStringLiteral("kf_kff")), QStringLiteral("sum(qm58_units(kf_kff))"));
    EXPECT_EQ(none.SumOf(QStringLiteral("kf_kff")), QString());
    // DateLiteral pads every field to two digits, so 6 May becomes 05-06, and 14:03:02 keeps its
    // seconds. Only the surrounding quote differs by kind.
    const QDateTime t(QDate(2024, 5, 6), QTime(14, 3, 2));
    EXPECT_EQ(mdb.DateLiteral(t), QStringLiteral("#2024-05-06 14:03:02#"));
    EXPECT_EQ(fdb.DateLiteral(t), QStringLiteral("'2024-05-06 14:03:02'"));
    EXPECT_EQ(mdb.DateQuote(), QStringLiteral("#"));
    EXPECT_EQ(fdb.DateQuote(), QStringLiteral("'"));
}

TEST(SqlDialect, QuotingHelperAndNumberCheck)
{
    // SqlEscape doubles each single quote, and SqlQuoted also wraps the text in single quotes.
    EXPECT_EQ(SqlEscape(QStringLiteral("O'Brien's")), QStringLiteral("O''Brien''s"));
    EXPECT_EQ(SqlQuoted(QStringLiteral("a'b")), QStringLiteral("'a''b'"));
    // IsSqlNumber accepts an optional sign, digits with at most one point on either side, and
    // surrounding spaces. It rejects empty text, exponents, doubled signs, a second point and any
    // text beyond the number.
    for (const char* good : {"0", "12", "-3.5", "+7", "12.", ".5", " 42 "})
        EXPECT_TRUE(IsSqlNumber(QString::fromLatin1(good))) << good;
    for (const char* bad : {"", "abc", "1 or 1=1", "1;drop table x", "1e5", "--1", "12.5.1"})
        EXPECT_FALSE(IsSqlNumber(QString::fromLatin1(bad))) << bad;
}

// TranslateDesktopSql rewrites now and now() to local-time calls, date() to the local date, + next
// to quoted text to ||, and #...# dates to quoted full timestamps. Quoted texts and qualified
// names like t.now are left alone.
TEST(SqlTranslator, RewritesDesktopDialectOutsideQuotedText)
{
    struct Case { const char* in; const char* out; };
    // A slash date without a time, #2024/5/7#, becomes '2024-05-07 00:00:00'. A + between two
    // val() calls stays an addition, since neither side is quoted text.
    const Case cases[] = {
        {"UPDATE fyxx SET fy_xgrq = now() where fy_id='1'",
         "UPDATE fyxx SET fy_xgrq = datetime('now','localtime') where fy_id='1'"},
        {"VALUES ('1001', now ,'添加' , 'x')", "VALUES ('1001', datetime('now','localtime') ,'添加' , 'x')"},
        {"update czy set czy_data = now WHERE czy_id = '7'",
         "update czy set czy_data = datetime('now','localtime') WHERE czy_id = '7'"},
        {"where ck_czy='1' and ck_data=date()", "where ck_czy='1' and ck_data=date('now','localtime')"},
        {"select (kh_lc+'-'+kh_zlc) from khxx", "select (kh_lc||'-'||kh_zlc) from khxx"},
        {"select val(a)+val(b) from t", "select val(a)+val(b) from t"},
        {"where log_data > #2024-05-06 00:00:00# and log_data < #2024/5/7#",
         "where log_data > '2024-05-06 00:00:00' and log_data < '2024-05-07 00:00:00'"},
        // Quoted texts keep every character, including now, date(), + and #.
        {"where x = 'now + #1# date()' and y='it''s now'", "where x = 'now + #1# date()' and y='it''s now'"},
        {"select t.now from t", "select t.now from t"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslateDesktopSql(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
