/*
 * Builds the contents of a new program folder. It writes the two ini files that name the
 * databases, the server login and the default settings, and it fills a freshly opened database
 * with lookup entries, numbering prefixes, a settings row and the administrator with every
 * permission. The lookup lists exist once, in DefaultLookups(). DefaultLookup() reads single lists
 * from them, and SeedDefaults() writes all of them out through one Inserter per table.
 * SeedDefaults() only inserts rows, so opening the SeedDb and any begin()/commit() around it are
 * up to the caller.
 */
#include "setup/FolderSeed.h"

#include <QDir>

#include "admin/PasswordDigest.h"
#include "admin/PermissionNames.h"
#include "core/IniFile.h"
#include "core/PrivateFiles.h"

namespace {
// Splits a space-separated literal into entries, dropping empty pieces, so doubled spaces never
// make blank lookup rows; for example "东 南" gives two entries.
QStringList Words(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
} // namespace

const QList<LookupDefaults>& DefaultLookups()
{
    // Built once, on the first call, as a function-local static, and every later call returns the
    // same list by reference; each entry pairs a table name with the rows SeedDefaults() inserts
    // into its lx_name column.
    static const QList<LookupDefaults> lists = {
        {"h_ddlx", Words("市中心 城东 城西 城南 城北 开发区 高新区 郊区")},
        {"h_ldlx", Words("多层 小高层 高层 别墅 平房 商住楼")},
        {"h_zjlx", Words("身份证 房产证 护照 军官证 港澳通行证 台胞证 营业执照")},
        {"h_hxjg", Words("一室一厅 两室一厅 两室两厅 三室一厅 三室两厅 四室两厅 五室以上 复式 跃层 单身公寓")},
        {"h_xxly", Words("上门登记 电话来访 网络 报纸广告 朋友介绍 老客户 同行合作")},
        {"h_fwcx", Words("东 南 西 北 南北 东西 东南 西南 东北 西北")},
        {"h_gwyt", Words("住宅 商铺 写字楼 商住两用 厂房 仓库 车库")},
        {"h_fwxz", Words("空置 自住 出租中 新房未住")},
        {"h_zhdj", Words("毛坯 简装 中装 精装 豪装")},
        {"h_zbhj", Words("学校 幼儿园 医院 超市 银行 公园 地铁 公交站 菜市场 商场")},
        {"h_snss", Words("空调 热水器 冰箱 洗衣机 电视 宽带 燃气 暖气 家具 床 衣柜 沙发")},
        {"h_zlfg", Words("押一付一 押一付三 押二付三 半年付 年付")},
        {"h_zlmzq", Words("无 一周 半个月 一个月 两个月")},
    };
    return lists;
}

QStringList DefaultLookup(const char* table)
{
    // A linear search comparing C strings with qstrcmp, so the name must match exactly, including
    // case; the first match wins and an unknown table gives an empty list.
    for (const LookupDefaults& list : DefaultLookups())
        if (qstrcmp(list.table, table) == 0)
            return list.entries;
    return {};
}

QString MainDatabaseName(DbKind kind)
{
    // Only Fdb picks the .fdb name; every other kind, None included, falls through to the .mdb
    // name.
    return kind == DbKind::Fdb ? QStringLiteral("房产中介.fdb") : QStringLiteral("房产中介.mdb");
}

QString PictureDatabaseName(DbKind kind)
{
    return kind == DbKind::Fdb ? QStringLiteral("图片.fdb") : QStringLiteral("图片.mdb");
}

// Writes 配置.ini first and stops there if saving it fails, so 其它配置.ini is written only after the
// first file saved; on failure `error` is written through without a null check, so callers must
// pass a valid pointer.
bool WriteConfigFiles(const QString& folder, DbKind kind, const ServerCredentials& credentials,
                      const QString& group, QString* error, const QString& mainPath,
                      const QString& picturePath)
{
    const QDir dir(folder);
    IniFile config;
    // The file is loaded before the keys are set, so these values are set over whatever load()
    // read rather than onto an empty file.
    config.load(dir.filePath(QStringLiteral("配置.ini")));
    const QString section = QStringLiteral("配置");
    // An empty path means the database lives in the folder itself, so only its bare file name for
    // `kind` is stored; a server's path is stored as given.
    config.setValue(section, QStringLiteral("数据库路径"), mainPath.isEmpty() ? MainDatabaseName(kind) : mainPath);
    config.setValue(section, QStringLiteral("图片数据库路径"),
                    picturePath.isEmpty() ? PictureDatabaseName(kind) : picturePath);
    config.setValue(section, QStringLiteral("服务器用户"), credentials.user);
    config.setValue(section, QStringLiteral("服务器口令"), credentials.password);
    // Every new operator later starts with the same initial password as the seeded administrator.
    config.setValue(section, QStringLiteral("新操作员初始口令"), QString::fromUtf8(kInitialPassword));
    // The group key is written only when a group is named; an empty group leaves the key as load()
    // found it.
    if (!group.isEmpty())
        config.setValue(section, QString::fromUtf8(PrivateFiles::kGroupKey), group);
    if (!config.save()) {
        *error = config.errorText();
        return false;
    }

    IniFile other;
    other.load(dir.filePath(QStringLiteral("其它配置.ini")));
    // Colour settings written verbatim as decimal text, one key per list state, under the 颜色配置
    // section.
    static const struct { const char* key; const char* value; } colours[] = {
        {"表格奇数行颜色", "15204082"}, {"表格偶数行颜色", "16777215"},
        {"房源列表出售颜色", "16744576"}, {"房源列表出租颜色", "57472"},
        {"房源列表租售颜色", "55512"}, {"房源列表已售颜色", "16754943"},
        {"房源列表已租颜色", "33023"}, {"房源列表预留颜色", "16746496"},
        {"房源列表预售颜色", "8429696"}, {"客户列表求购颜色", "16744576"},
        {"客户列表求租颜色", "57472"}, {"客户列表已购颜色", "16754943"},
        {"客户列表已租颜色", "33023"}, {"租售业绩出售颜色", "16744576"},
        {"租售业绩出租颜色", "57472"},
    };
    for (const auto& colour : colours)
        other.setValue(QStringLiteral("颜色配置"), QString::fromUtf8(colour.key), QString::fromUtf8(colour.value));
    const QString others = QStringLiteral("其它配置");
    // Further defaults written as text under 其它配置; the background picture path is deliberately
    // written empty.
    other.setValue(others, QStringLiteral("信息提示是否查看全部"), QStringLiteral("假"));
    other.setValue(others, QStringLiteral("贷款计算器年利率"), QStringLiteral("4.70"));
    other.setValue(others, QStringLiteral("默认看房费"), QStringLiteral("50"));
    other.setValue(others, QStringLiteral("背景图路径"), QString());
    if (!other.save()) {
        *error = other.errorText();
        return false;
    }
    return true;
}

// Writes one row per name in PermissionNames(), in that order, with lev_lock 1 when `held`
// contains the name and 0 otherwise; a duplicate in `held` changes nothing, and a name in `held`
// that is not a permission name is ignored.
void SeedPermissions(Inserter& levels, const QString& operatorId, const QStringList& held)
{
    for (const QString& name : PermissionNames())
        levels.row({operatorId, name, held.contains(name) ? 1 : 0});
}

void SeedDefaults(SeedDb& db)
{
    // One Inserter per lookup table, each a prepared single-column INSERT reused for every entry
    // of that table; any failure throws SeedError out of SeedDefaults.
    for (const LookupDefaults& list : DefaultLookups()) {
        Inserter lookup(db, QString::fromLatin1(list.table), {QStringLiteral("lx_name")});
        for (const QString& entry : list.entries)
            lookup.row({entry});
    }

    Inserter prefixes(db, QStringLiteral("h_bhqz"),
                      {QStringLiteral("lx_name"), QStringLiteral("lx_qzm"), QStringLiteral("lx_sfgh")});
    static const struct { const char* kind; const char* prefix; } numbering[] = {
        {"楼盘", "LP"}, {"房源", "FY"}, {"房东", "FD"}, {"客户", "KH"}, {"合同", "HT"},
    };
    // Each numbering kind gets its prefix and lx_sfgh 0.
    for (const auto& n : numbering)
        prefixes.row({QString::fromUtf8(n.kind), QString::fromUtf8(n.prefix), 0});

    Inserter config(db, QStringLiteral("config"), {QStringLiteral("pz_ckcs")});
    // The single settings row, with pz_ckcs set to 50.
    config.row({50});

    Inserter operators(db, QStringLiteral("czy"),
                       {QStringLiteral("czy_id"), QStringLiteral("czy_name"), QStringLiteral("czy_password")});
    // The password is stored as PasswordDigest of the initial password, not as the plain text.
    operators.row({QString::fromUtf8(kAdminId), QString::fromUtf8(kAdminName),
                   PasswordDigest(QString::fromUtf8(kInitialPassword))});
    Inserter levels(db, QStringLiteral("czylevel"),
                    {QStringLiteral("czy_id"), QStringLiteral("lev_name"), QStringLiteral("lev_lock")});
    // Passing PermissionNames() as `held` makes every lev_lock 1, so the administrator starts with
    // all permissions.
    SeedPermissions(levels, QString::fromUtf8(kAdminId), PermissionNames());
}
