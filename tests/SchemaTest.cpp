// New databases of both kinds: the tables, their column order, the column defaults the windows
// rely on, the keys, and what creation refuses.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "DbTestFixture.h"
#include "core/Decimal.h"
#include "db/NumberColumns.h"
#include "RawDb.h"
#include "db/DatabaseCreator.h"

namespace {

// The extension picks the kind that CreateDatabase builds: "mdb" for Mdb and "fdb" for the other
// kind.
QString Ext(DbKind kind)
{
    return kind == DbKind::Mdb ? QStringLiteral("mdb") : QStringLiteral("fdb");
}

class SchemaTest : public ::testing::TestWithParam<DbKind> {
protected:
    // Each test gets a fresh main database in its own temporary folder. The file name ends in the
    // kind's extension.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("房产中介.") + Ext(GetParam()));
        QString error;
        ASSERT_TRUE(CreateDatabase(path_, SchemaPart::Main, {}, &error)) << error.toStdString();
    }

    // QTemporaryDir deletes the folder and its contents when the fixture is destroyed.
    QTemporaryDir dir_;
    QString path_;
};

// A stored date-time, whichever way the kind hands it back; invalid unless it is a whole
// date-time (for SQLite: the text form yyyy-MM-dd HH:mm:ss and nothing else).
QDateTime StoredDateTime(const QVariant& v)
{
    // Text must match the pattern exactly. A date alone, a "T" separator or trailing fractions
    // gives an invalid QDateTime, and the caller's check then fails.
    if (v.metaType().id() == QMetaType::QString) {
        // static, so the pattern is compiled once and reused on later calls.
        static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
        if (!form.match(v.toString()).hasMatch())
            return {};
        return QDateTime::fromString(v.toString(), QLatin1String(kDateTimeFormat));
    }
    // A kind that returns a date-time value is converted directly.
    return v.toDateTime();
}

} // namespace

TEST_P(SchemaTest, MainDatabaseHoldsEveryTable)
{
    RawDb db(path_);
    ASSERT_TRUE(db.isOpen()) << db.error().toStdString();
    // This list is sorted before the compare, so tables() must return exactly these names, in
    // sorted order, with none missing and none extra.
    QStringList expected = {
        "ckfdtj", "ckkhtj", "config", "czy", "czylevel", "fdxx", "fygjxx", "fyxx", "h_bhqz", "h_ddlx",
        "h_fwcx", "h_fwxz", "h_gwyt", "h_hxjg", "h_ldlx", "h_snss", "h_xxly", "h_zbhj", "h_zhdj",
        "h_zjlx", "h_zlfg", "h_zlmzq", "kfxx", "khxx", "ldxx", "log", "lpxx", "xpxx", "zsxx",
    };
    // The server kind claims generated record numbers in a table of its own.
    if (GetParam() == DbKind::Fdb)
        expected << "qm58_claims";
    expected.sort();
    EXPECT_EQ(db.tables(), expected);
}

TEST_P(SchemaTest, ColumnsComeInTheirListedOrder)
{
    // Lists and exports read fields by position, so SELECT * must give this order.
    const struct { const char* table; const char* columns; } cases[] = {
        {"czy", "czy_id,czy_name,czy_password,czy_data"},
        {"czylevel", "czy_id,lev_name,lev_lock,lev_id"},
        {"log", "czy_id,log_data,log_name,log_info,log_id"},
        {"h_bhqz", "lx_name,lx_qzm,lx_sfgh,lx_id"},
        {"h_zhdj", "lx_name,lx_id"},
        {"config", "pz_ckcs,pz_id"},
        {"ckkhtj", "ck_czy,ck_data,ck_cs,ck_id"},
        {"lpxx", "lp_id,lp_name,lp_py,lp_data,lp_address,lp_ssdd,lp_zongdimj,lp_zhandimj,lp_jzmj,lp_ldmj,"
                 "lp_jzmd,lp_rjl,lp_lhbl,lp_ckgs,lp_cwgs,lp_zbhj,lp_djrq,lp_czy,lp_xgrq,lp_xgczy"},
        {"fdxx", "fd_id,fd_name,fd_py,fd_xldh,fd_xxbz,fd_djrq,fd_czy,fd_xgrq,fd_xgczy"},
        {"fyxx", "fy_id,lp_id,fd_id,fy_name,fy_py,fy_zt,fy_lx,fy_szld,fy_szdy,fy_mphm,fy_lc,fy_zc,fy_ldlx,"
                 "fy_fwyt,fy_xxly,fy_hxjg,fy_fwcx,fy_zjlx,fy_zjhm,fy_fjxx,fy_ckxx,fy_ysxx,fy_wtfs,fy_fwzt,"
                 "fy_snss,fy_zhdj,fy_bzxx,fy_fjmj,fy_zljg,fy_zldj,fy_zlfg,fy_zlqzsj,fy_zlmzq,fy_zlrzsj,"
                 "fy_tnmj,fy_gtmj,fy_dfbl,fy_symj,fy_ytmj,fy_gpdj,fy_gpzj,fy_zkff,fy_zknr,fy_sjdj,fy_sjzj,"
                 "fy_gjrq,fy_djrq,fy_czy,fy_xgrq,fy_xgczy,"
                 // The numbers kept beside the texts come last.
                 "fy_lcsz,fy_zcsz,fy_fjmjsz,fy_zljgsz,fy_gpdjsz,fy_gpzjsz"},
        {"fygjxx", "gj_id,fy_id,gj_zxfs,gj_tx,gj_zxrq,gj_gjzt,gj_xxxx,gj_czy,gj_djrq"},
        {"khxx", "kh_id,kh_name,kh_py,kh_xldh,kh_md,kh_wcjd,kh_xb,kh_hxyq,kh_zgyt,kh_lc,kh_zlc,kh_mj,kh_zmj,"
                 "kh_dj,kh_zdj,kh_zj,kh_zzj,kh_xxbz,kh_djrq,kh_czy,kh_xgrq,kh_xgczy,"
                 "kh_lcsz,kh_zlcsz,kh_mjsz,kh_zmjsz,kh_djsz,kh_zdjsz,kh_zjsz,kh_zzjsz"},
        {"zsxx", "zs_id,fy_id,kh_id,zs_zslx,zs_zljg,zs_zlfkfs,zs_zlsj,zs_zlmzq,zs_zldqrq,zs_data,zs_jfyjbl,"
                 "zs_jfyj,zs_yfyjbl,zs_yfyj,zs_djje,zs_djczy,zs_cszkff,zs_cszknr,zs_cssjdj,zs_cssjzj,"
                 "zs_csfkfs,zs_cssfbl,zs_cssfje,zs_js,zs_djrq,zs_czy"},
        {"ldxx", "ld_id,fy_id,kh_id,ld_djje,ld_djylrq,ld_lx,ld_zt,ld_djrq,ld_czy"},
        {"kfxx", "kf_id,fy_id,kh_id,kf_kff,kf_djczy,kf_wjczy,kf_kfrq,kf_bzxx,kf_djrq,kf_czy"},
    };
    RawDb db(path_);
    ASSERT_TRUE(db.isOpen()) << db.error().toStdString();
    // The columns are joined with commas and compared as one string, so a missing, extra or moved
    // column fails and the message names the table.
    for (const auto& c : cases)
        EXPECT_EQ(db.columns(QString::fromLatin1(c.table)).join(QLatin1Char(',')), QString::fromLatin1(c.columns))
            << c.table;
}

TEST_P(SchemaTest, DefaultsFillWhatTheProgramNeverWrites)
{
    enum class Expect { Now, Today, Zero, Open };
    // A case may first insert a row that names only its key, then read a column the insert did not
    // set. The cases with nullptr read rows that earlier cases inserted (ldxx, zsxx, khxx), so the
    // order of the list matters.
    const struct { const char* insert; const char* read; Expect expect; } cases[] = {
        {"INSERT INTO lpxx (lp_id) VALUES ('LP1')", "SELECT lp_djrq FROM lpxx", Expect::Now},
        {"INSERT INTO fdxx (fd_id) VALUES ('FD1')", "SELECT fd_djrq FROM fdxx", Expect::Now},
        {"INSERT INTO fyxx (fy_id) VALUES ('FY1')", "SELECT fy_djrq FROM fyxx", Expect::Now},
        {"INSERT INTO khxx (kh_id) VALUES ('KH1')", "SELECT kh_djrq FROM khxx", Expect::Now},
        {"INSERT INTO zsxx (zs_id) VALUES ('HT1')", "SELECT zs_djrq FROM zsxx", Expect::Now},
        {"INSERT INTO ldxx (ld_id) VALUES ('1-1')", "SELECT ld_djrq FROM ldxx", Expect::Now},
        {"INSERT INTO kfxx (kf_id) VALUES ('1-1')", "SELECT kf_djrq FROM kfxx", Expect::Now},
        {"INSERT INTO fygjxx (gj_id) VALUES ('1-1')", "SELECT gj_djrq FROM fygjxx", Expect::Now},
        {"INSERT INTO log (czy_id, log_name) VALUES ('1001', 'x')", "SELECT log_data FROM log", Expect::Now},
        {"INSERT INTO ckkhtj (ck_czy, ck_cs) VALUES ('1001', 1)", "SELECT ck_data FROM ckkhtj", Expect::Today},
        {"INSERT INTO ckfdtj (ck_czy, ck_cs) VALUES ('1001', 1)", "SELECT ck_data FROM ckfdtj", Expect::Today},
        {nullptr, "SELECT ld_zt FROM ldxx", Expect::Zero},
        {nullptr, "SELECT zs_js FROM zsxx", Expect::Zero},
        {nullptr, "SELECT kh_wcjd FROM khxx", Expect::Open},
    };
    RawDb db(path_);
    ASSERT_TRUE(db.isOpen()) << db.error().toStdString();
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto& c : cases) {
        QString error;
        if (c.insert) {
            ASSERT_TRUE(db.exec(QString::fromUtf8(c.insert), &error)) << c.insert << ": " << error.toStdString();
        }
        const QVariant v = db.value(QString::fromUtf8(c.read));
        switch (c.expect) {
        case Expect::Now: {
            const QDateTime t = StoredDateTime(v);
            ASSERT_TRUE(t.isValid()) << c.read << " gave " << v.toString().toStdString();
            // The value is accepted if it lies within 300 seconds of the current time, on either
            // side.
            EXPECT_LE(std::abs(t.secsTo(now)), 300) << c.read;
            break;
        }
        case Expect::Today:
            // Today checks the date only, so any time of day stored with it does not matter.
            EXPECT_EQ(v.toDate(), QDate::currentDate()) << c.read << " gave " << v.toString().toStdString();
            break;
        case Expect::Zero:
            // Checking isValid and !isNull stops a NULL from passing, since toInt would also turn
            // it into 0.
            EXPECT_TRUE(v.isValid() && !v.isNull() && v.toInt() == 0) << c.read;
            break;
        case Expect::Open:
            EXPECT_EQ(v.toString(), QStringLiteral("未"));
            break;
        }
    }
}

TEST_P(SchemaTest, RecordNumbersAreKeysButPermissionRowsMayRepeat)
{
    RawDb db(path_);
    ASSERT_TRUE(db.isOpen()) << db.error().toStdString();
    const struct { const char* table; const char* key; } records[] = {
        {"czy", "czy_id"}, {"lpxx", "lp_id"}, {"fdxx", "fd_id"}, {"fyxx", "fy_id"}, {"khxx", "kh_id"},
        {"zsxx", "zs_id"}, {"ldxx", "ld_id"}, {"kfxx", "kf_id"}, {"fygjxx", "gj_id"},
    };
    // For each table, one row with key 'N1' must be accepted and a second with the same key
    // refused. This shows the number column is a unique key.
    for (const auto& r : records) {
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES ('N1')").arg(r.table, r.key);
        QString error;
        EXPECT_TRUE(db.exec(insert, &error)) << r.table << ": " << error.toStdString();
        EXPECT_FALSE(db.exec(insert)) << r.table << " accepted a second row with the same number";
    }
    // Saving permissions never depends on a unique pair; a repeated pair must be storable so
    // that the permission window can meet (and report) it.
    const QString level = QStringLiteral("INSERT INTO czylevel (czy_id, lev_name, lev_lock) VALUES ('1001', '修改密码', 1)");
    // The same operator, permission and lock are inserted twice. Both inserts must succeed, so
    // czylevel has no unique constraint on that pair.
    EXPECT_TRUE(db.exec(level));
    EXPECT_TRUE(db.exec(level));
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM czylevel")).toInt(), 2);
}

TEST_P(SchemaTest, PictureDatabaseKeepsImageBytesUnchanged)
{
    const QString pictures = dir_.filePath(QStringLiteral("图片.") + Ext(GetParam()));
    QString error;
    // The picture database is created beside the main one and must hold only fyimg, with these
    // three columns in this order.
    ASSERT_TRUE(CreateDatabase(pictures, SchemaPart::Pictures, {}, &error)) << error.toStdString();
    RawDb db(pictures);
    ASSERT_TRUE(db.isOpen()) << db.error().toStdString();
    EXPECT_EQ(db.tables(), QStringList{QStringLiteral("fyimg")});
    EXPECT_EQ(db.columns(QStringLiteral("fyimg")), (QStringList{"img_id", "fy_id", "img_main"}));

    QByteArray bytes(70000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff); // every byte value, zeros included
    QSqlQuery insert(db.db());
    // The bytes are bound as a parameter, not written into the SQL text, so they reach the column
    // as they are. The read-back must match byte for byte.
    ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO fyimg (img_id, fy_id, img_main) VALUES (?, ?, ?)")));
    insert.addBindValue(QStringLiteral("20240506140302-1"));
    insert.addBindValue(QStringLiteral("FY1"));
    insert.addBindValue(bytes);
    ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    EXPECT_EQ(db.value(QStringLiteral("SELECT img_main FROM fyimg WHERE fy_id = 'FY1'")).toByteArray(), bytes);
}

TEST_P(SchemaTest, CreationRefusesWhatItMustNotTouch)
{
    const QString ext = Ext(GetParam());
    // An existing file is left exactly as it was.
    const QString existing = dir_.filePath(QStringLiteral("existing.") + ext);
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    QString error;
    EXPECT_FALSE(CreateDatabase(existing, SchemaPart::Main, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));

    // A folder that does not exist: refused, nothing left behind.
    const QString missing = dir_.filePath(QStringLiteral("no-such-folder/x.") + ext);
    error.clear();
    EXPECT_FALSE(CreateDatabase(missing, SchemaPart::Main, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(SchemaCreation, UnknownExtensionIsRefusedWithAReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // This test is not parameterized. Any name whose extension is not mdb or fdb, including a name
    // with no extension, is refused. The error must mention both accepted extensions, and no file
    // may be created.
    for (const char* name : {"x.accdb", "x.db", "noextension"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QString error;
        EXPECT_FALSE(CreateDatabase(path, SchemaPart::Main, {}, &error)) << name;
        EXPECT_TRUE(error.contains(QStringLiteral("mdb")) && error.contains(QStringLiteral("fdb"))) << error.toStdString();
        EXPECT_FALSE(QFile::exists(path)) << name;
    }
}

QM58_BOTH_KINDS(SchemaTest);

// A reservation without a deposit must not break the deposit statistics of either kind.
class EmptyDepositTest : public DbTest {};

// ld_djje is stored as text, and one row leaves it empty. The dialect's SumOf must skip that row
// and total only "1500", given back in number units that FromNumberUnits turns into plain "1500".
// The empty deposit itself must read back as an empty string, not as 0.
TEST_P(EmptyDepositTest, DepositSumSkipsAReservationWithoutDeposit)
{
    exec(QStringLiteral("INSERT INTO ldxx (ld_id, fy_id, kh_id, ld_djje, ld_lx) VALUES ('1001-1', 'FY1', '', '', '预留')"));
    exec(QStringLiteral("INSERT INTO ldxx (ld_id, fy_id, kh_id, ld_djje, ld_lx) VALUES ('1001-2', 'FY2', 'KH1', '1500', '预售')"));
    const QString sum = scalar(QStringLiteral("SELECT ") + conn().Dialect().SumOf(QStringLiteral("ld_djje")) +
                               QStringLiteral(" FROM ldxx"));
    EXPECT_EQ(FromNumberUnits(sum).Plain(), QStringLiteral("1500")) << sum.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT ld_djje FROM ldxx WHERE ld_id = '1001-1'")), QString());
}

// Runs the deposit check on both database kinds.
QM58_BOTH_KINDS(EmptyDepositTest);
