/*
 * Fills a main database and a picture database with a made-up estate agency: operators with their
 * rights, buildings, landlords, listings with their follow-ups, holds, deals and pictures,
 * customers, viewings, daily contact-view counts, and the log rows all of these leave. FillDemo
 * builds a Demo, whose run() calls the steps in a fixed order because later steps read what
 * earlier ones stored: the operator list, the building and landlord ids, and the time stamps of
 * listings and customers. Every random choice comes from one engine with a fixed seed, so adding
 * or moving a single draw changes all data made after it. Record ids are a prefix plus a time
 * stamp, and UniqueSeconds keeps those stamps distinct within each kind of record.
 */
#include "setup/DemoAgency.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <QHash>

#include <algorithm>
#include <iterator>
#include <memory>
#include <cmath>
#include <random>
#include <unordered_set>
#include <vector>

#include "setup/FolderSeed.h"
#include "admin/PasswordDigest.h"
#include "admin/PermissionNames.h"
#include "admin/PinyinInitials.h"

namespace {

// Every time here is held as seconds since the epoch, and periods are counted in days of this
// length.
constexpr qint64 kDay = 24 * 3600;

// Lets a whole word list be written as one space-separated literal; runs of spaces give no empty
// entries.
QStringList Words(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// Every method draws from the same engine, so the order of calls decides every value that follows.
class Rng {
public:
    explicit Rng(quint64 seed) : engine_(seed) {}
    // Inclusive on both ends.
    qint64 range(qint64 lo, qint64 hi)
    {
        // An empty or reversed range returns lo without drawing, so the engine does not advance in
        // that case.
        if (hi <= lo)
            return lo;
        return std::uniform_int_distribution<qint64>(lo, hi)(engine_);
    }
    // Half-open, as std::uniform_real_distribution is: lo can come out, hi cannot.
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine_); }
    // p of 0 is never true and p of 1 is always true; each call uses one draw.
    bool chance(double p) { return real(0.0, 1.0) < p; }
    // The list must not be empty.
    const QString& pick(const QStringList& list) { return list.at(int(range(0, list.size() - 1))); }
    // A few entries of `list`, kept in list order, joined the way the check lists join them.
    QString subset(const QStringList& list, int lo, int hi)
    {
        // How many entries to take. Example: a 10-entry list with lo 2 and hi 5 gives 2 to 5
        // entries.
        const int want = int(range(lo, std::min<qint64>(hi, list.size())));
        std::vector<int> idx(size_t(list.size()));
        for (int i = 0; i < list.size(); ++i)
            idx[size_t(i)] = i;
        // The whole index list is shuffled and cut to `want` entries, then sorted again so the
        // chosen words keep their order in the list.
        std::shuffle(idx.begin(), idx.end(), engine_);
        idx.resize(size_t(want));
        std::sort(idx.begin(), idx.end());
        QStringList chosen;
        for (int i : idx)
            chosen << list.at(i);
        return chosen.join(U("、"));
    }

private:
    std::mt19937_64 engine_;
};

// Record numbers are made of a time stamp; two records of one kind never share a second.
class UniqueSeconds {
public:
    // A second that is already taken moves the stamp one second earlier until a free one is found.
    // Example: take(100) twice returns 100, then 99. Each instance tracks only its own stamps, so
    // each kind of record needs its own instance.
    qint64 take(qint64 secs)
    {
        while (!used_.insert(secs).second)
            --secs;
        return secs;
    }

private:
    std::unordered_set<qint64> used_;
};

// Local time, which is the default of fromSecsSinceEpoch.
QDateTime At(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs);
}

// Fourteen digits, such as 20240102030405. Ids are built from this stamp.
QString Stamp(qint64 secs)
{
    return At(secs).toString(QStringLiteral("yyyyMMddHHmmss"));
}

// Start of the local day that holds `secs`. Used for dates that carry no time of day.
QDateTime Midnight(qint64 secs)
{
    return QDateTime(At(secs).date(), QTime(0, 0));
}

QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Rounds to the nearest whole number, halves away from zero.
QString Whole(double value)
{
    return QString::number(qint64(std::llround(value)));
}

struct Operator {
    QString id;
    QString name;
    // Share in percent for randomOperator. The four operators' weights add up to 100.
    int weight;
};

struct Building {
    QString id;
    QString name;
    int floors;
    // How many listings have been placed in the building so far. It decides the next listing's
    // block, unit, floor and door.
    int used = 0;
};

// Distinct, ordinary-looking Chinese names: 1,200 two-character and 48,000 three-character
// names visited in a scattered order; beyond that a running number keeps them distinct.
class PersonNames {
public:
    // 30 surnames and 40 given characters make 30×40 = 1,200 two-character names and 30×40×40 =
    // 48,000 three-character ones.
    PersonNames()
        : surnames_(Words("王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 林 高 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹")),
          given_(Words("伟 芳 娜 敏 静 丽 强 磊 军 洋 勇 艳 杰 娟 涛 明 超 秀 霞 平 刚 桂 英 华 玉 建 国 文 红 斌 鹏 辉 宇 浩 婷 欣 雪 琳 晨 凯"))
    {
    }
    QString name(qint64 index) const
    {
        const qint64 space = 1200 + 48000;
        // Multiplying by 7919 modulo the name space scatters consecutive indices over it. Example:
        // index 0 gives c 0, which is 王伟; index 1 gives c 7919, then 6719 after subtracting 1,200,
        // so surname 29 (曹), given 23 (华), given 5 (丽): 曹华丽.
        qint64 c = (index % space) * 7919 % space;
        QString text;
        if (c < 1200) {
            text = surnames_.at(int(c % 30)) + given_.at(int(c / 30));
        } else {
            c -= 1200;
            text = surnames_.at(int(c % 30)) + given_.at(int((c / 30) % 40)) + given_.at(int(c / 1200));
        }
        // Past the name space the names repeat with a number added. Index 49,200 maps like index 0
        // and becomes 王伟2.
        if (index >= space)
            text += QString::number(index / space + 1);
        return text;
    }
    // Male when the last given character is one of the usual male ones.
    bool male(const QString& name) const
    {
        static const QString maleChars = U("伟强磊军洋勇杰涛明超刚建国文斌鹏辉宇浩凯");
        // Skips the trailing digits that name() may add. Example: 王伟2 is judged by 伟, which makes
        // it male. A name made only of digits counts as male.
        for (qsizetype i = name.size() - 1; i >= 0; --i)
            if (!name.at(i).isDigit())
                return maleChars.contains(name.at(i));
        return true;
    }

private:
    QStringList surnames_;
    QStringList given_;
};

QString Phone(qint64 index)
{
    static const char* heads[] = {"138", "139", "135", "136", "137", "150", "151", "158", "159",
                                  "186", "187", "188", "189"};
    // The prefix cycles with the index and eight more digits come from it, zero-padded. Example:
    // index 0 gives "138" + "12345678".
    const qint64 digits = (index * 104729 + 12345678) % 100000000;
    return QString::fromLatin1(heads[index % 13]) + QStringLiteral("%1").arg(digits, 8, 10, QLatin1Char('0'));
}

// A plain 24-bit BMP with a soft two-colour gradient: enough for the picture window to show.
QByteArray GradientBmp(int width, int height, quint32 from, quint32 to)
{
    // BMP rows are padded to a multiple of four bytes. Example: width 1 needs 3 bytes and is
    // stored in 4; width 160 needs 480, already a multiple of four.
    const int rowBytes = (width * 3 + 3) & ~3;
    const int imageBytes = rowBytes * height;
    // 54 bytes of headers: a 14-byte file header followed by a 40-byte info header. All other
    // header fields stay zero, which means uncompressed.
    QByteArray bmp(54 + imageBytes, '\0');
    auto put32 = [&bmp](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((v >> (8 * i)) & 0xff);
    };
    auto put16 = [&bmp](int at, quint16 v) {
        bmp[at] = char(v & 0xff);
        bmp[at + 1] = char(v >> 8);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, quint32(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    // A positive height stores rows bottom-up, so row 0 here is the bottom row of the image.
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, quint32(imageBytes));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // t runs from 0 at the first pixel towards 1 at the opposite corner, so the colour
            // changes along the diagonal.
            const double t = double(x + y) / double(width + height);
            auto mix = [t](quint32 a, quint32 b, int shift) {
                const double ca = (a >> shift) & 0xff;
                const double cb = (b >> shift) & 0xff;
                // Linear mix of one 8-bit channel from `a` towards `b`.
                return char(int(ca + (cb - ca) * t));
            };
            // Pixels are stored blue, green, red. Their byte offset is the headers, plus whole
            // padded rows, plus 3 bytes per pixel.
            const int at = 54 + y * rowBytes + x * 3;
            bmp[at] = mix(from, to, 0);      // blue
            bmp[at + 1] = mix(from, to, 8);  // green
            bmp[at + 2] = mix(from, to, 16); // red
        }
    }
    return bmp;
}

// Keeps references to both databases, so they must outlive the Demo. Inserters opened in
// openRecordInserters stay open for the whole run because several steps write the same tables.
class Demo {
public:
    // The listing count is at least 1. Generated data spans the 730 days before `now`, and values
    // for the h_* tables come from DefaultLookups, keyed by table name.
    Demo(SeedDb& main, SeedDb& pictures, qint64 listings, const QDateTime& now,
         const std::function<void(const QString&)>& progress)
        : db_(main), pictures_(pictures), listingCount_(std::max<qint64>(1, listings)),
          now_(now.toSecsSinceEpoch()), start_(now_ - 730 * kDay), progress_(progress), rng_(58)
    {
        for (const LookupDefaults& list : DefaultLookups())
            lookups_.insert(QString::fromLatin1(list.table), list.entries);
    }

    // Operators come first because every later step picks from them. Buildings and landlords come
    // before listings, which choose among them. Remaining customers come after listings, whose
    // deals and holds already made some customers. Viewings come last because they pair stored
    // listing and customer stamps.
    DemoCounts run()
    {
        openRecordInserters();
        addOperators();
        addBuildings();
        addLandlords();
        addListings();
        addRemainingCustomers();
        addViewings();
        addViewCounts();
        // These counts are read from the inserters because rows of these kinds are written from
        // several steps.
        counts_.deals = deals_->count();
        counts_.holds = holds_->count();
        counts_.followUps = followUps_->count();
        counts_.customers = customers_->count();
        counts_.logs = log_->count();
        return counts_;
    }

private:
    const QStringList& lookup(const char* table) const
    {
        // `table` must be one of the default lookup tables.
        return *lookups_.find(QString::fromLatin1(table));
    }

    void report(const QString& what, qint64 done, qint64 total)
    {
        // Sends text such as "房源 30/300".
        if (progress_)
            progress_(QStringLiteral("%1 %2/%3").arg(what).arg(done).arg(total));
    }

    // Report every 1% (and at the end) so that large loads show they are moving.
    bool milestone(qint64 i, qint64 total) const
    {
        // Example: 300 items give a step of 3 and reports after items 3, 6, … 300. Fewer than 200
        // items give a step of 1, so every item is reported.
        const qint64 step = std::max<qint64>(1, total / 100);
        return (i + 1) % step == 0 || i + 1 == total;
    }

    const Operator& randomOperator()
    {
        // A roll of 1–10 picks the administrator, 11–50 picks 1002, 51–85 picks 1003 and 86–100
        // picks 1004. Since the weights add up to 100, the loop returns before the fallback.
        int roll = int(rng_.range(1, 100));
        for (const Operator& op : operators_) {
            roll -= op.weight;
            if (roll <= 0)
                return op;
        }
        return operators_.front();
    }

    const Operator& agent()
    {
        // Only 1002 or 1003 act as agents.
        return operators_.at(int(rng_.range(1, 2)));
    }

    void log(qint64 secs, const QString& operatorId, const char* action, const char* bracketed,
             const QString& text, bool force = false)
    {
        // Recent work is logged in full; of older work only a sprinkling, since start-up
        // prunes rows older than 90 days one by one.
        const bool recent = now_ - secs < 88 * kDay;
        // Recent rows are always written, and forced rows at any age. Older rows survive with
        // chance 0.001. The chance is drawn only for old, unforced rows, so whether an old row is
        // forced changes later draws.
        if (!recent && !force && !rng_.chance(0.001))
            return;
        // log_info is the operator id, then the bracketed label, then the text.
        log_->row({operatorId, db_.stamp(At(secs)), U(action), operatorId + U(bracketed) + text});
    }

    // ---- operators ---------------------------------------------------------------------

    void addOperators()
    {
        // The administrator is first, and later code picks him by index 0 (front) for the example
        // records.
        operators_ = {
            {U(kAdminId), U(kAdminName), 10},
            {QStringLiteral("1002"), U("王丽"), 40},
            {QStringLiteral("1003"), U("李强"), 35},
            {QStringLiteral("1004"), U("张敏"), 15},
        };
        Inserter czy(db_, QStringLiteral("czy"),
                     {QStringLiteral("czy_id"), QStringLiteral("czy_name"), QStringLiteral("czy_password"),
                      QStringLiteral("czy_data")});
        Inserter levels(db_, QStringLiteral("czylevel"),
                        {QStringLiteral("czy_id"), QStringLiteral("lev_name"), QStringLiteral("lev_lock")});
        // All three operators given a row get the same initial password.
        const QString digest = PasswordDigest(U(kInitialPassword));
        QStringList agentRights = PermissionNames();
        for (const char* name : {"人员分工", "项目类型", "查看日志", "其它设置"})
            agentRights.removeAll(U(name));
        const QStringList deskRights = Words(
            "修改密码 新增房源 房源列表 查看房源 房源跟进 楼盘列表 查看楼盘 新增房东 房东列表 查看房东 "
            "新增客户 客户列表 查看客户 看房登记 看房登记列表 查看看房登记 房源跟进列表 跟进提示 贷款计算器");
        // Starts at 1: the administrator, at index 0, gets no row here. Operator 1004 (index 3)
        // gets only the front-desk rights.
        for (int i = 1; i < operators_.size(); ++i) {
            const Operator& op = operators_.at(i);
            czy.row({op.id, op.name, digest, db_.stamp(At(now_ - rng_.range(kDay, 5 * kDay)))});
            SeedPermissions(levels, op.id, i == 3 ? deskRights : agentRights);
        }
    }

    // ---- buildings ---------------------------------------------------------------------

    void addBuildings()
    {
        // One building per ten listings, with at least 5. Example: 300 listings give 30 buildings.
        const qint64 count = std::max<qint64>(5, listingCount_ / 10);
        const QStringList heads = Words("阳光 碧水 金色 翠苑 海滨 明珠 锦绣 华府 春天 御景 东方 世纪 龙湖 万科 绿城 "
                                        "中央 滨江 枫林 紫荆 香榭 丽景 和平 幸福 新城 温馨 凯旋 怡景 康乐 盛世 天润");
        const QStringList tails = Words("花园 小区 家园 公寓 大厦 雅苑 名都 广场 新村 豪庭 嘉园 华庭 山庄 国际 城 湾");
        const QStringList roads = Words("人民路 解放路 中山路 建设路 和平路 长江路 黄河路 新华路 文化路 胜利路 "
                                        "滨河路 南京路 北京路 学府路 迎宾大道 朝阳路 青年路 光明路 友谊路 东风路");
        const int floorChoices[] = {6, 7, 11, 18, 26, 32};
        Inserter lpxx(db_, QStringLiteral("lpxx"),
                      {"lp_id", "lp_name", "lp_py", "lp_data", "lp_address", "lp_ssdd", "lp_zongdimj",
                       "lp_zhandimj", "lp_jzmj", "lp_ldmj", "lp_jzmd", "lp_rjl", "lp_lhbl", "lp_ckgs",
                       "lp_cwgs", "lp_zbhj", "lp_djrq", "lp_czy", "lp_xgrq", "lp_xgczy"});
        UniqueSeconds seconds;
        // Buildings and landlords are on file a little before the listings that use them.
        const qint64 first = start_ - 10 * kDay;
        const qint64 span = (now_ - 30 * kDay) - first;
        for (qint64 k = 0; k < count; ++k) {
            // 30 heads × 16 tails give 480 names per phase, and later phases add "N期". Example: k
            // 0 is 阳光花园, k 1 is 碧水小区, k 30 is 阳光湾 (tail index 31 % 16 = 15), and k 480 is 阳光花园2期.
            const qint64 j = k % 480;
            const qint64 phase = k / 480;
            QString name = heads.at(int(j % 30)) + tails.at(int((j / 30 * 31 + j % 30) % 16));
            if (phase > 0)
                name += QString::number(phase + 1) + U("期");
            // Roads cycle through the 20 names. Example: k 21 gives 解放路 and number 1×4+1+0 = 5.
            const QString address = roads.at(int(k % roads.size())) +
                                    QString::number((k / roads.size()) * 4 + 1 + k % 3) + U("号");
            // Buildings are spread evenly from ten days before the data span to a month before
            // now, plus up to an hour of jitter. Their ids therefore follow index order.
            const qint64 recorded = seconds.take(first + span * k / count + rng_.range(0, 3600));
            const Operator& op = randomOperator();
            const QString id = QStringLiteral("LP") + Stamp(recorded);
            // Land area is 5,000 to 80,000 in steps of 100. The other areas are fractions of it,
            // and the stored ratios are worked out from those areas.
            const double land = double(rng_.range(50, 800)) * 100.0;
            const double cover = land * rng_.real(0.18, 0.40);
            const double floor = land * rng_.real(0.55, 0.98);
            const double green = land * rng_.real(0.25, 0.42);
            const bool changed = rng_.chance(0.2);
            // Drawn on every pass, changed or not. It falls between a day after recording and a
            // day before now.
            const qint64 changedAt = recorded + rng_.range(kDay, std::max<qint64>(kDay, now_ - recorded - kDay));
            const QDate built(int(rng_.range(1995, 2023)), int(rng_.range(1, 12)), int(rng_.range(1, 28)));
            lpxx.row({id, name, PinyinInitials(name), db_.stamp(QDateTime(built, QTime(0, 0))), address,
                      rng_.pick(lookup("h_ddlx")), Whole(land), Whole(cover), Whole(floor), Whole(green),
                      Fixed(cover / land * 100, 2), Fixed(floor / land, 2), Fixed(green / land * 100, 2),
                      QString::number(rng_.range(0, 3)), QString::number(rng_.range(40, 900)),
                      rng_.subset(lookup("h_zbhj"), 2, 5), db_.stamp(At(recorded)), op.id,
                      changed ? db_.stamp(At(changedAt)) : db_.stamp(QDateTime()),
                      changed ? agent().id : QString()});
            // The first three buildings are always logged, whatever their age.
            log(recorded, op.id, "添加", " [添加新楼盘] ", name, k < 3);
            buildings_.push_back({id, name, floorChoices[rng_.range(0, 5)]});
            if (milestone(k, count))
                report(U("楼盘"), k + 1, count);
        }
        counts_.buildings = count;
    }

    // ---- landlords ---------------------------------------------------------------------

    void addLandlords()
    {
        // 60% of the listing count, with at least 5. Example: 300 listings give 180 landlords.
        const qint64 count = std::max<qint64>(5, listingCount_ * 6 / 10);
        // Three of the nine notes are 空, which is cleared below, so about a third of landlords
        // have no note.
        const QStringList notes = Words("房东在外地，委托本店看房 房东只在周末有空 房东要求一次性付款 "
                                        "急售，价格可谈 房东好说话 房东自住，另有多套 空 空 空");
        Inserter fdxx(db_, QStringLiteral("fdxx"),
                      {"fd_id", "fd_name", "fd_py", "fd_xldh", "fd_xxbz", "fd_djrq", "fd_czy", "fd_xgrq",
                       "fd_xgczy"});
        UniqueSeconds seconds;
        const qint64 first = start_ - 5 * kDay;
        const qint64 span = (now_ - kDay) - first;
        landlords_.reserve(size_t(count));
        for (qint64 k = 0; k < count; ++k) {
            // Landlords are spread from five days before the data span to a day before now.
            const qint64 recorded = seconds.take(first + span * k / count + rng_.range(0, 1800));
            const QString id = QStringLiteral("FD") + Stamp(recorded);
            // Landlords take name and phone indices from 0 upwards. Customers continue after the
            // last landlord's index, so the two groups do not share names or phones.
            const QString name = names_.name(k);
            QString note = rng_.pick(notes);
            if (note == U("空"))
                note.clear();
            const Operator& op = randomOperator();
            const bool changed = rng_.chance(0.1);
            fdxx.row({id, name, PinyinInitials(name), Phone(k), note, db_.stamp(At(recorded)), op.id,
                      changed ? db_.stamp(At(recorded + rng_.range(kDay, std::max<qint64>(kDay, now_ - recorded - kDay))))
                              : db_.stamp(QDateTime()),
                      changed ? op.id : QString()});
            log(recorded, op.id, "添加", " [添加新房东] ", name, k < 3);
            landlords_.push_back(id);
            if (milestone(k, count))
                report(U("房东"), k + 1, count);
        }
        counts_.landlords = count;
    }

    // ---- listings and what hangs on them -------------------------------------------------

    void openRecordInserters()
    {
        // Each column list must match, in order, the values of every row() call on that inserter.
        listings_.reset(new Inserter(
            db_, QStringLiteral("fyxx"),
            {"fy_id", "lp_id", "fd_id", "fy_name", "fy_py", "fy_zt", "fy_lx", "fy_szld", "fy_szdy",
             "fy_mphm", "fy_lc", "fy_zc", "fy_ldlx", "fy_fwyt", "fy_xxly", "fy_hxjg", "fy_fwcx", "fy_zjlx",
             "fy_zjhm", "fy_fjxx", "fy_ckxx", "fy_ysxx", "fy_wtfs", "fy_fwzt", "fy_snss", "fy_zhdj",
             "fy_bzxx", "fy_fjmj", "fy_zljg", "fy_zldj", "fy_zlfg", "fy_zlqzsj", "fy_zlmzq", "fy_zlrzsj",
             "fy_tnmj", "fy_gtmj", "fy_dfbl", "fy_symj", "fy_ytmj", "fy_gpdj", "fy_gpzj", "fy_zkff",
             "fy_zknr", "fy_sjdj", "fy_sjzj", "fy_gjrq", "fy_djrq", "fy_czy", "fy_xgrq", "fy_xgczy"}));
        customers_.reset(new Inserter(
            db_, QStringLiteral("khxx"),
            {"kh_id", "kh_name", "kh_py", "kh_xldh", "kh_md", "kh_wcjd", "kh_xb", "kh_hxyq", "kh_zgyt",
             "kh_lc", "kh_zlc", "kh_mj", "kh_zmj", "kh_dj", "kh_zdj", "kh_zj", "kh_zzj", "kh_xxbz",
             "kh_djrq", "kh_czy", "kh_xgrq", "kh_xgczy"}));
        deals_.reset(new Inserter(
            db_, QStringLiteral("zsxx"),
            {"zs_id", "fy_id", "kh_id", "zs_zslx", "zs_zljg", "zs_zlfkfs", "zs_zlsj", "zs_zlmzq",
             "zs_zldqrq", "zs_data", "zs_jfyjbl", "zs_jfyj", "zs_yfyjbl", "zs_yfyj", "zs_djje",
             "zs_djczy", "zs_cszkff", "zs_cszknr", "zs_cssjdj", "zs_cssjzj", "zs_csfkfs", "zs_cssfbl",
             "zs_cssfje", "zs_js", "zs_djrq", "zs_czy"}));
        holds_.reset(new Inserter(db_, QStringLiteral("ldxx"),
                                  {"ld_id", "fy_id", "kh_id", "ld_djje", "ld_djylrq", "ld_lx", "ld_zt",
                                   "ld_djrq", "ld_czy"}));
        followUps_.reset(new Inserter(db_, QStringLiteral("fygjxx"),
                                      {"gj_id", "fy_id", "gj_zxfs", "gj_tx", "gj_zxrq", "gj_gjzt", "gj_xxxx",
                                       "gj_czy", "gj_djrq"}));
        log_.reset(new Inserter(db_, QStringLiteral("log"),
                                {"czy_id", "log_data", "log_name", "log_info"}));
        // Picture rows go to the picture database; all other inserters write to the main one.
        pictureRows_.reset(new Inserter(pictures_, QStringLiteral("fyimg"), {"img_id", "fy_id", "img_main"}));
    }

    // Open holds are still in force. Lapsed ones have passed their expiry date and still show an
    // open state.
    enum class Hold { None, Open, Lapsed };
    enum class Rental { Running, Expired };

    struct Plan {
        const char* type;
        const char* status;
        Hold hold = Hold::None;
        Rental rental = Rental::Running;
    };

    // The first listings show every status and the cases the reminders and the start-up
    // release look for; the rest are drawn at random.
    Plan plan(qint64 i, qint64 age)
    {
        // Listings 0 to 11 take these plans in turn, whatever their age.
        static const Plan fixed[] = {
            {"出租", "待租"},
            {"出售", "待售"},
            {"租售", "待租待售"},
            {"出租", "预留", Hold::Open},
            {"出售", "预售", Hold::Open},
            {"出租", "已租", Hold::None, Rental::Expired},
            {"出售", "已售"},
            {"租售", "预留", Hold::Lapsed},
            {"租售", "预售", Hold::Lapsed},
            {"租售", "已租"},
            {"出售", "已售"},
            {"出租", "已租"},
        };
        if (i < qint64(std::size(fixed)))
            return fixed[i];
        const double typeRoll = rng_.real(0, 1);
        // 40% are for rent, 35% for sale and 25% both.
        const char* type = typeRoll < 0.4 ? "出租" : typeRoll < 0.75 ? "出售" : "租售";
        const bool rents = qstrcmp(type, "出售") != 0;
        const bool sells = qstrcmp(type, "出租") != 0;
        const double roll = rng_.real(0, 1);
        Plan p{type, nullptr};
        // 55% are still on offer and 5% reserved (预留). Another 5% are pre-sold (预售) when the
        // listing can be sold, or reserved when it is rent-only. The remaining 35% are let or
        // sold, a listing offered both ways being let half the time.
        if (roll < 0.55) {
            p.status = !sells ? "待租" : !rents ? "待售" : "待租待售";
        } else if (roll < 0.60 || (roll < 0.65 && !sells)) {
            p.status = "预留";
        } else if (roll < 0.65) {
            p.status = "预售";
        } else {
            const bool let = rents && (!sells || rng_.chance(0.5));
            p.status = let ? "已租" : "已售";
        }
        if (qstrcmp(p.status, "预留") == 0 || qstrcmp(p.status, "预售") == 0)
            p.hold = (age > 45 * kDay && rng_.chance(0.25)) ? Hold::Lapsed : Hold::Open;
        // Only lets of listings older than 200 days can have run out, with chance 30%.
        if (qstrcmp(p.status, "已租") == 0 && age > 200 * kDay && rng_.chance(0.3))
            p.rental = Rental::Expired;
        return p;
    }

    // What the follow-ups, holds, deals and matching customers of a listing reuse from its row.
    struct ListingFacts {
        QString id;
        QString name;
        qint64 recorded = 0;
        QString layout;
        QString use;
        int floor = 0;
        double area = 0;
        double rent = 0, floorRent = 0;
        double unitPrice = 0, total = 0, actualUnit = 0, actualTotal = 0;
        QString discountMethod, discount;
        QString rentStyle, rentFree;
        QString minMonths;
    };

    void addListings()
    {
        UniqueSeconds seconds;
        // Listings are spread over the data span, ending two hours before now, with up to ten
        // minutes of jitter.
        const qint64 span = (now_ - 2 * 3600) - start_;
        const QStringList remarks = Words("房东急售，价格可谈 拎包入住 近地铁，交通便利 学区房，对口重点小学 "
                                          "南北通透，采光好 小区环境好，物业管理到位 视野开阔 看房需提前预约 "
                                          "满五唯一，税费低 带装修，家电齐全");
        const QStringList garages = Words("无 地下车库一个 地面车位一个 小区车位充足 可租车位");
        const QStringList keys = Words("钥匙在本店 房东保管 物业代管 租客保管，需预约");
        const QStringList rooms = Words("主卧朝南，次卧朝北 客厅带阳台 主卧带卫生间 厨房已翻新 两卫 一卫 独立储藏间");
        const QStringList entrustments = Words("独家 多家 资料");
        listingSeconds_.reserve(size_t(listingCount_));
        for (qint64 i = 0; i < listingCount_; ++i) {
            const qint64 recorded = seconds.take(start_ + span * i / listingCount_ + rng_.range(0, 600));
            const qint64 age = now_ - recorded;
            const Plan p = plan(i, age);
            const QString type = U(p.type);
            const QString status = U(p.status);
            const bool rents = type != U("出售");
            const bool sells = type != U("出租");
            // The twelve example listings belong to the administrator, so his views and reminders
            // have data.
            const Operator& op = i < 12 ? operators_.front() : randomOperator();

            // Listing i may use only the first (i+1)/count share of the buildings, which were
            // recorded earlier in time. Example: with 300 listings and 30 buildings, listing 0
            // uses building 0 and listing 149 uses buildings 0–15.
            const qint64 limit = std::min<qint64>(qint64(buildings_.size()) - 1,
                                                  qint64(buildings_.size()) * (i + 1) / listingCount_);
            Building& building = buildings_.at(size_t(rng_.range(0, std::max<qint64>(0, limit))));
            // j, the building's running count, gives two doors per floor, then all floors, then
            // two units, then the next block. Example: with 6 floors, j 0 is 101, j 1 is 102, j 2
            // is 201, j 12 is unit 2 room 101 and j 24 is block 2.
            const int j = building.used++;
            const int door = j % 2 + 1;
            const int floor = (j / 2) % building.floors + 1;
            const int unit = (j / (2 * building.floors)) % 2 + 1;
            const int block = j / (4 * building.floors) + 1;
            const QString doorNo = QString::number(floor * 100 + door);

            ListingFacts f;
            f.recorded = recorded;
            f.id = QStringLiteral("FY") + Stamp(recorded);
            f.name = building.name + U("%1栋%2单元%3室").arg(block).arg(unit).arg(doorNo);
            f.layout = rng_.pick(lookup("h_hxjg"));
            // 85% of listings take the first use in the h_gwyt list; the rest pick one at random.
            f.use = rng_.chance(0.85) ? lookup("h_gwyt").front() : rng_.pick(lookup("h_gwyt"));
            f.floor = floor;
            // Area is 35.0 to 180.0 in steps of 0.1.
            f.area = double(rng_.range(350, 1800)) / 10.0;
            // More than 13 floors is 高层, more than 7 is 小高层, and anything else is 多层.
            const QString blockType = building.floors > 13 ? U("高层") : building.floors > 7 ? U("小高层") : U("多层");
            // Landlords are limited the same way as buildings, to the share recorded early enough.
            const qint64 landlordLimit = std::min<qint64>(qint64(landlords_.size()) - 1,
                                                          qint64(landlords_.size()) * (i + 1) / listingCount_);
            const QString& landlord = landlords_.at(size_t(rng_.range(0, std::max<qint64>(0, landlordLimit))));
            const bool titleDeed = rng_.chance(0.7);

            // Columns of the side a listing does not offer keep these defaults: "0" for amounts
            // and empty text elsewhere.
            QVariant rent = QStringLiteral("0"), floorRent = QStringLiteral("0");
            QVariant rentStyle = QString(), minMonths = QString(), rentFree = QString();
            QVariant moveIn = db_.stamp(QDateTime());
            if (rents) {
                // Rent is the area times 22–45, rounded to hundreds, and at least 600. Example: 80
                // × 30 gives 2,400. The floor rent is 0 to 300 below it.
                f.rent = std::max(600.0, std::round(f.area * rng_.real(22, 45) / 100.0) * 100.0);
                f.floorRent = f.rent - 100.0 * double(rng_.range(0, 3));
                f.rentStyle = rng_.pick(lookup("h_zlfg"));
                f.rentFree = rng_.pick(lookup("h_zlmzq"));
                f.minMonths = rng_.chance(0.7) ? QStringLiteral("12") : QStringLiteral("6");
                rent = Whole(f.rent);
                floorRent = Whole(f.floorRent);
                rentStyle = f.rentStyle;
                minMonths = f.minMonths;
                rentFree = f.rentFree;
                // Move-in falls on a day 0–30 days after the listing was recorded.
                moveIn = db_.stamp(Midnight(recorded + rng_.range(0, 30) * kDay));
            }
            QVariant inner = QString(), shared = QString(), ratio = QString(), usable = QString(),
                     balcony = QString(), method = QString(), discount = QString(), actualUnit = QString(),
                     actualTotal = QString();
            QVariant unitPrice = QStringLiteral("0"), total = QStringLiteral("0");
            if (sells) {
                // The inner area is 74–86% of the area, rounded to one decimal. Shared area, ratio
                // and usable area are derived from it.
                const double innerArea = std::round(f.area * rng_.real(0.74, 0.86) * 10.0) / 10.0;
                f.unitPrice = double(rng_.range(60, 320)) * 100.0;
                // The total is in units of 10,000. Example: 80 × 20,000 / 10,000 = 160.
                f.total = f.area * f.unitPrice / 10000.0;
                const double roll = rng_.real(0, 1);
                // 60% of listings have no discount, 25% take 1–5 percent off and 15% take
                // 5,000–50,000 off, the amount divided by 10,000 to match the total. Example: 160
                // at 3% gives 155.2, and a unit price of 155.2 × 10,000 / 80 = 19,400.
                if (roll < 0.6) {
                    f.discountMethod = U("不打折");
                    f.actualTotal = f.total;
                    f.actualUnit = f.unitPrice;
                } else if (roll < 0.85) {
                    f.discountMethod = U("百分比");
                    const int percent = int(rng_.range(1, 5));
                    f.discount = QString::number(percent);
                    f.actualTotal = f.total * (100 - percent) / 100.0;
                    f.actualUnit = std::round(f.actualTotal * 10000.0 / f.area);
                } else {
                    f.discountMethod = U("金额");
                    const int amount = int(rng_.range(1, 10)) * 5000;
                    f.discount = QString::number(amount);
                    f.actualTotal = f.total - amount / 10000.0;
                    f.actualUnit = std::round(f.actualTotal * 10000.0 / f.area);
                }
                inner = Fixed(innerArea, 1);
                shared = Fixed(f.area - innerArea, 1);
                ratio = Fixed(innerArea / f.area * 100.0, 2);
                usable = Fixed(innerArea * 0.93, 1);
                balcony = Fixed(double(rng_.range(30, 150)) / 10.0, 1);
                unitPrice = Whole(f.unitPrice);
                total = Fixed(f.total, 4);
                method = f.discountMethod;
                discount = f.discount;
                actualUnit = f.discountMethod == U("不打折") ? Whole(f.unitPrice) : Whole(f.actualUnit);
                actualTotal = f.discountMethod == U("不打折") ? Fixed(f.total, 4) : Fixed(f.actualTotal, 4);
            }

            // Follow-ups are made before the listing row because the row stores the time of the
            // last one.
            const qint64 lastFollowUp = addFollowUps(f, i, op);
            const bool changed = rng_.chance(0.2);
            // Drawn for every listing, even when the row is not marked as changed.
            const Operator& changer = agent();
            listings_->row({f.id, building.id, landlord, f.name, PinyinInitials(f.name), status, type,
                            QString::number(block), QString::number(unit), doorNo, QString::number(floor),
                            QString::number(building.floors), blockType, f.use, rng_.pick(lookup("h_xxly")),
                            f.layout, rng_.pick(lookup("h_fwcx")), titleDeed ? U("房产证") : U("身份证"),
                            titleDeed ? U("房权证字第%1号").arg(rng_.range(10000000, 99999999))
                                      : QStringLiteral("3301%1%2").arg(rng_.range(19600101, 19991228)).arg(rng_.range(1000, 9999)),
                            rng_.pick(rooms), rng_.pick(garages), rng_.pick(keys), rng_.pick(entrustments),
                            rng_.pick(lookup("h_fwxz")), rng_.subset(lookup("h_snss"), 2, 7),
                            rng_.pick(lookup("h_zhdj")), rng_.chance(0.7) ? rng_.pick(remarks) : QString(),
                            Fixed(f.area, 1), rent, floorRent, rentStyle, minMonths, rentFree, moveIn, inner,
                            shared, ratio, usable, balcony, unitPrice, total, method, discount, actualUnit,
                            actualTotal, lastFollowUp ? db_.stamp(At(lastFollowUp)) : db_.stamp(QDateTime()),
                            db_.stamp(At(recorded)), op.id,
                            changed ? db_.stamp(At(recorded + rng_.range(3600, std::max<qint64>(3600, age - 3600))))
                                    : db_.stamp(QDateTime()),
                            changed ? changer.id : QString()});
            // The first ten listings are always logged.
            log(recorded, op.id, "添加", " [添加新房源] ", f.name, i < 10);
            listingSeconds_.push_back(recorded);

            // Only the twelve example listings pass their operator as owner. Any other listing
            // gets an agent for its holds and deals.
            addHoldsAndDeals(f, p, rents, sells, i < 12 ? &op : nullptr);
            // Only the example listings get pictures.
            if (i < 12)
                addPictures(f, int(i));
            if (milestone(i, listingCount_))
                report(U("房源"), i + 1, listingCount_);
        }
        counts_.listings = listingCount_;
    }

    // Follow-ups of one listing; returns the time of the last one (0 when none).
    qint64 addFollowUps(const ListingFacts& f, qint64 index, const Operator& owner)
    {
        static const QStringList ways = Words("日常描述 电话 上门 约见 其他");
        static const QStringList notes = Words("电话回访房东，价格不变 带客户看房，反馈一般 房东同意降价 "
                                               "约房东面谈委托事宜 钥匙已交本店 房东暂时不卖 "
                                               "核实房产证信息 提醒房东更新报价 客户二次看房");
        // Listing 0 always gets two follow-ups; any other listing gets 0 to 3.
        const int count = index == 0 ? 2 : int(rng_.range(0, 3));
        qint64 last = 0;
        for (int k = 0; k < count; ++k) {
            // The second follow-up of listing 0 is made overdue: it was due two days ago, has a
            // reminder and is still running.
            const bool dueExample = index == 0 && k == 1;
            // Recorded between an hour after the listing and half its age, plus k hours, but no
            // later than a minute before now. A single stamp set serves every listing, since ids
            // are operator id plus stamp.
            const qint64 recorded = followUpUnique_.take(
                std::min(now_ - 60, f.recorded + rng_.range(3600, std::max<qint64>(3600, (now_ - f.recorded) / 2)) + k * 3600));
            // Follow-ups of example listings belong to their owner. Other listings' follow-ups
            // belong to the owner 60% of the time.
            const Operator& op = index < 12 ? owner : (rng_.chance(0.6) ? owner : randomOperator());
            qint64 due = recorded + rng_.range(0, 14) * kDay;
            QString state;
            int remind = rng_.chance(0.5) ? 1 : 0;
            if (dueExample) {
                due = now_ - 2 * kDay;
                remind = 1;
                state = U("执行中");
            } else if (due <= now_) {
                // Follow-ups already due are done 80% of the time; those not yet due are still
                // running.
                state = rng_.chance(0.8) ? U("已执行") : U("执行中");
            } else {
                state = U("执行中");
            }
            followUps_->row({op.id + QStringLiteral("-") + Stamp(recorded), f.id, rng_.pick(ways), remind,
                             db_.stamp(Midnight(due)), state, rng_.pick(notes), op.id, db_.stamp(At(recorded))});
            log(recorded, op.id, "操作", " [跟进] ", f.id);
            last = std::max(last, recorded);
        }
        return last;
    }

    // A customer who took part in a deal or a pre-sale, recorded shortly before it.
    QString addPartyCustomer(const ListingFacts& f, bool buys, bool served, qint64 before)
    {
        // Recorded 1 to 30 days before `before`, but not before the data span. It shares
        // customerUnique_ with the customers made later, so customer ids stay distinct.
        const qint64 recorded = customerUnique_.take(std::max(start_, before - rng_.range(kDay, 30 * kDay)));
        return addCustomer(recorded, buys, served, &f);
    }

    QString addCustomer(qint64 recorded, bool buys, bool served, const ListingFacts* match)
    {
        // Continues after the landlords' name and phone indices.
        const qint64 index = landlords_.size() + customerIndex_++;
        const QString id = QStringLiteral("KH") + Stamp(recorded);
        const QString name = names_.name(index);
        const Operator& op = randomOperator();
        QString lowFloor = QStringLiteral("0"), highFloor = QStringLiteral("0");
        // A customer tied to a listing wants about that listing's area and floor.
        double area = match ? match->area : double(rng_.range(40, 160));
        int floor = match ? match->floor : int(rng_.range(1, 20));
        if (rng_.chance(0.6)) {
            // 60% of customers give a floor range: 0–5 below their floor (at least 1) to 0–8 above
            // it.
            lowFloor = QString::number(std::max(1, floor - int(rng_.range(0, 5))));
            highFloor = QString::number(floor + int(rng_.range(0, 8)));
        }
        // The area range is widened to tens. Example: 83.4 gives a low of 80 minus 0–20 (at least
        // 20) and a high of 90 plus 0–30.
        const QString lowArea = Whole(std::max(20.0, std::floor(area / 10.0) * 10.0 - 10.0 * double(rng_.range(0, 3))));
        const QString highArea = Whole(std::ceil(area / 10.0) * 10.0 + 10.0 * double(rng_.range(0, 4)));
        QString lowPrice, highPrice, lowTotal = QStringLiteral("0"), highTotal = QStringLiteral("0");
        if (buys) {
            // A buyer's unit-price range lies around the discounted unit price of their listing,
            // in steps of 1,000.
            const double unit = match && match->unitPrice > 0 ? match->actualUnit : double(rng_.range(60, 300)) * 100.0;
            lowPrice = Whole(std::floor(unit / 1000.0) * 1000.0 - 1000.0 * double(rng_.range(0, 3)));
            highPrice = Whole(std::ceil(unit / 1000.0) * 1000.0 + 1000.0 * double(rng_.range(0, 4)));
            // Buyers' totals are in units of 10,000, rounded to tens.
            const double total = match && match->total > 0 ? match->actualTotal : area * unit / 10000.0;
            lowTotal = Whole(std::max(0.0, std::floor(total / 10.0) * 10.0 - 10.0 * double(rng_.range(0, 2))));
            highTotal = Whole(std::ceil(total / 10.0) * 10.0 + 10.0 * double(rng_.range(0, 3)));
        } else {
            // A renter's range lies around the listing's rent in steps of 500, and their totals
            // stay "0".
            const double rent = match && match->rent > 0 ? match->rent : double(rng_.range(8, 60)) * 100.0;
            lowPrice = Whole(std::max(0.0, rent - 500.0 * double(rng_.range(0, 2))));
            highPrice = Whole(rent + 500.0 * double(rng_.range(0, 3)));
        }
        static const QStringList wishes = Words("希望靠近地铁 要求有车位 孩子上学，要学区房 预算有限，价格优先 "
                                                "不要一楼 要求精装修 尽快入住 公司附近即可");
        const bool changed = rng_.chance(0.1);
        // Whether the customer is served sets 已 or 未, and the gender follows from the name's last
        // character.
        customers_->row({id, name, PinyinInitials(name), Phone(index), buys ? U("求购") : U("求租"),
                         served ? U("已") : U("未"), names_.male(name) ? U("男") : U("女"),
                         match ? match->layout : rng_.pick(lookup("h_hxjg")),
                         match ? match->use : lookup("h_gwyt").front(), lowFloor, highFloor, lowArea, highArea,
                         lowPrice, highPrice, lowTotal, highTotal, rng_.chance(0.6) ? rng_.pick(wishes) : QString(),
                         db_.stamp(At(recorded)), op.id,
                         changed ? db_.stamp(At(std::min(now_ - 60, recorded + rng_.range(kDay, 20 * kDay))))
                                 : db_.stamp(QDateTime()),
                         changed ? op.id : QString()});
        log(recorded, op.id, "添加", " [添加新客户] ", name);
        // Viewings rebuild the customer id from this stamp.
        customerSeconds_.push_back(recorded);
        return id;
    }

    QString holdId(const Operator& op, qint64 secs)
    {
        // holdUnique_ is shared by every hold, so no two holds share a stamp second.
        return op.id + QStringLiteral("-") + Stamp(holdUnique_.take(secs));
    }

    // `owner` makes the deals and holds of the example listings the administrator's own, so
    // that his reminders (own rows only by default) have something to show.
    void addHoldsAndDeals(const ListingFacts& f, const Plan& p, bool rents, bool sells, const Operator* owner)
    {
        const QString status = U(p.status);
        const qint64 age = now_ - f.recorded;

        // Holds still in force, or lapsed and waiting for the next start-up to release them.
        if (p.hold != Hold::None) {
            const bool presale = status == U("预售");
            const Operator& op = owner ? *owner : agent();
            qint64 recorded;
            // Open holds are recorded 1 to 25 days ago, so their expiry a month later is still
            // ahead. Lapsed holds are recorded at least 40 days ago, so their expiry has already
            // passed.
            if (p.hold == Hold::Open)
                recorded = std::max(f.recorded + 3600, now_ - rng_.range(kDay, 25 * kDay));
            else
                recorded = f.recorded + rng_.range(3600, std::max<qint64>(3600, age - 40 * kDay));
            const QString id = holdId(op, recorded);
            // A pre-sale carries a buying customer who is not yet served, and a deposit of 1,000
            // to 10,000.
            const QString customer = presale ? addPartyCustomer(f, true, false, recorded) : QString();
            holds_->row({id, f.id, customer, presale ? QString::number(rng_.range(1, 10) * 1000) : QString(),
                         db_.stamp(At(recorded).addMonths(1)), status, 0, db_.stamp(At(recorded)), op.id});
            log(recorded, op.id, "操作", " [预留预售] ", f.name);
        } else if (!status.startsWith(U("已")) && rng_.chance(0.08) && age > 60 * kDay) {
            // A reservation completed by hand earlier on.
            const Operator& op = agent();
            const qint64 recorded = f.recorded + rng_.range(3600, age / 3);
            holds_->row({holdId(op, recorded), f.id, QString(), QString(), db_.stamp(At(recorded).addMonths(1)),
                         U("预留"), 1, db_.stamp(At(recorded)), op.id});
        }

        // A listing offered only for rent, still on offer and older than 420 days may carry an
        // ended let with chance 20%.
        if (status == U("已租"))
            addRental(f, p.rental == Rental::Expired, false, owner);
        else if (status == U("已售"))
            addSale(f, owner);
        else if (rents && !sells && status == U("待租") && age > 420 * kDay && rng_.chance(0.2))
            addRental(f, true, true, nullptr); // let before, ended, back on offer
    }

    void addRental(const ListingFacts& f, bool pastEnd, bool ended, const Operator* owner)
    {
        const qint64 age = now_ - f.recorded;
        int months;
        qint64 handover;
        // An expired lease lasts six months and starts at least 190 days ago, so its end has
        // passed. When that cannot fit, it becomes a one-month lease that started 40 days ago, or
        // an hour after recording if that is later.
        if (pastEnd) {
            months = 6;
            const qint64 room = std::max<qint64>(kDay, age - 190 * kDay);
            handover = f.recorded + rng_.range(kDay / 2, room);
            if (handover + 185 * kDay > now_) { // a young listing: a short lease that just ran out
                months = 1;
                handover = std::max(f.recorded + 3600, now_ - 40 * kDay);
            }
        } else {
            months = rng_.chance(0.7) ? 12 : 24;
            // A running lease starts 0 to 300 days ago, and never before the listing. Its 12 or 24
            // months have therefore not yet run out.
            handover = now_ - rng_.range(0, std::min<qint64>(std::max<qint64>(0, age - 3600), 300 * kDay));
        }
        // The deal is recorded at the handover, kept between a minute after the listing and a
        // minute before now.
        const qint64 recorded = dealUnique_.take(std::max(f.recorded + 60, std::min(now_ - 60, handover)));
        const Operator& op = owner ? *owner : agent();
        // The tenant of an ended let counts as no longer served.
        const QString customer = addPartyCustomer(f, false, !ended, recorded);
        static const QStringList rates = Words("10% 15% 20% 25%");
        const QString rateA = rng_.pick(rates), rateB = rng_.pick(rates);
        // Up to 200 below the asking rent, but never below the floor rent.
        const double rent = std::max(f.floorRent, f.rent - 100.0 * double(rng_.range(0, 2)));
        const QDateTime start = Midnight(handover);
        // Each rate is a string such as "15%". chopped(1) drops the percent sign to compute the
        // commission. Example: rent 2,400 at 15% gives 360. The lease ends `months` after it
        // starts.
        deals_->row({QStringLiteral("HT") + Stamp(recorded), f.id, customer, U("出租"), Whole(rent),
                     f.rentStyle.isEmpty() ? rng_.pick(lookup("h_zlfg")) : f.rentStyle, QString::number(months),
                     f.rentFree.isEmpty() ? lookup("h_zlmzq").front() : f.rentFree,
                     db_.stamp(start.addMonths(months)), db_.stamp(start), rateA,
                     Whole(rent * rateA.chopped(1).toDouble() / 100.0), rateB,
                     Whole(rent * rateB.chopped(1).toDouble() / 100.0), QStringLiteral("0"), QString(), QString(),
                     QString(), QString(), QString(), QString(), QString(), QString(), ended ? 1 : 0,
                     db_.stamp(At(recorded)), op.id});
        // Expired leases are always logged, so their deals show in the log.
        log(recorded, op.id, "操作", " [匹配租售] ", f.name, pastEnd);
    }

    void addSale(const ListingFacts& f, const Operator* owner)
    {
        const qint64 age = now_ - f.recorded;
        // Recorded between a day after the listing and an hour before its current age, and no
        // later than a minute before now.
        const qint64 recorded = dealUnique_.take(
            std::min(now_ - 60, f.recorded + rng_.range(kDay, std::max<qint64>(kDay, age - 3600))));
        const Operator& op = owner ? *owner : agent();
        QString deposit = QStringLiteral("0"), depositOperator;
        QString customer;
        // 40% of sales are pre-sold first. A completed 预售 hold, recorded up to 20 days before the
        // deal, passes its customer and deposit on to the deal.
        if (rng_.chance(0.4)) {
            // Pre-sold first: the hold is completed by the deal, its deposit taken over.
            const Operator& holder = agent();
            const qint64 held = std::max(f.recorded + 60, recorded - rng_.range(3600, 20 * kDay));
            customer = addPartyCustomer(f, true, true, held);
            deposit = QString::number(rng_.range(1, 10) * 1000);
            depositOperator = holder.id;
            holds_->row({holdId(holder, held), f.id, customer, deposit, db_.stamp(At(held).addMonths(1)),
                         U("预售"), 1, db_.stamp(At(held)), holder.id});
        } else {
            customer = addPartyCustomer(f, true, true, recorded);
        }
        static const QStringList rates = Words("0.5% 1.0% 1.5% 2.0% 3.0%");
        static const QStringList payments = Words("一次性付款 分期付款 商用按揭 公积金按揭 混合按揭");
        const QString rateA = rng_.pick(rates), rateB = rng_.pick(rates);
        const QString payment = rng_.pick(payments);
        // A one-off payment means 100% down; every other payment takes 20, 30 or 40%.
        const QString downRate = payment == U("一次性付款") ? QStringLiteral("100%")
                                                           : QStringLiteral("%1%").arg(rng_.range(2, 5) * 10);
        const double total = f.actualTotal;
        deals_->row({QStringLiteral("HT") + Stamp(recorded), f.id, customer, U("出售"), QString(), QString(),
                     QString(), QString(), db_.stamp(QDateTime()),
                     db_.stamp(Midnight(std::min(now_, recorded + rng_.range(0, 30) * kDay))), rateA,
                     Whole(total * rateA.chopped(1).toDouble() / 100.0 * 10000.0), rateB,
                     Whole(total * rateB.chopped(1).toDouble() / 100.0 * 10000.0), deposit, depositOperator,
                     f.discountMethod, f.discount, Whole(f.actualUnit), Fixed(total, 4), payment, downRate,
                     Fixed(total * downRate.chopped(1).toDouble() / 100.0, 4), 1, db_.stamp(At(recorded)), op.id});
        log(recorded, op.id, "操作", " [匹配租售] ", f.name);
    }

    void addPictures(const ListingFacts& f, int index)
    {
        static const quint32 palette[] = {0x87ceeb, 0xf4a460, 0x98fb98, 0xdda0dd, 0xffe4b5, 0xb0c4de};
        // Listings 0 to 11 get 1, 2, 3, 1, … pictures. The two colours of a gradient are two
        // palette places apart, so they always differ.
        const int count = 1 + index % 3;
        for (int k = 0; k < count; ++k) {
            // Picture ids are the listing's stamp followed by -1, -2 and so on.
            pictureRows_->row({Stamp(f.recorded) + QStringLiteral("-%1").arg(k + 1), f.id,
                               GradientBmp(160, 120, palette[(index + k) % 6], palette[(index + k + 2) % 6])});
            ++counts_.pictures;
        }
    }

    // ---- customers still looking ---------------------------------------------------------

    void addRemainingCustomers()
    {
        // Customers should total 80% of the listing count, at least 10. Those made by deals and
        // pre-sales count towards this, but at least 3 more are always made. Example: 300 listings
        // give a target of 240.
        const qint64 target = std::max<qint64>(10, listingCount_ * 8 / 10);
        const qint64 made = customers_->count();
        const qint64 count = std::max<qint64>(3, target - made);
        const qint64 span = (now_ - 3600) - start_;
        for (qint64 k = 0; k < count; ++k) {
            const qint64 recorded = customerUnique_.take(start_ + span * k / count + rng_.range(0, 1800));
            // Half of them buy, none is served and none is tied to a listing.
            addCustomer(recorded, rng_.chance(0.5), false, nullptr);
            if (milestone(k, count))
                report(U("客户"), k + 1, count);
        }
    }

    // ---- viewings ----------------------------------------------------------------------

    void addViewings()
    {
        // 60% of the listing count, at least 8.
        const qint64 count = std::max<qint64>(8, listingCount_ * 6 / 10);
        static const QStringList fees = Words("50 50 50 100 30 80 0");
        static const QStringList notes = Words("客户比较满意，考虑中 嫌价格偏高 需要和家人商量 约了下次复看 "
                                               "觉得楼层太高 对装修不满意 客户很满意，准备谈价");
        Inserter kfxx(db_, QStringLiteral("kfxx"),
                      {"kf_id", "fy_id", "kh_id", "kf_kff", "kf_djczy", "kf_wjczy", "kf_kfrq", "kf_bzxx",
                       "kf_djrq", "kf_czy"});
        UniqueSeconds seconds;
        for (qint64 k = 0; k < count; ++k) {
            // Ids are rebuilt from the stored stamps with the same FY and KH prefixes used when
            // the rows were written, so they point at existing rows.
            const qint64 listing = listingSeconds_.at(size_t(rng_.range(0, qint64(listingSeconds_.size()) - 1)));
            const qint64 customer = customerSeconds_.at(size_t(rng_.range(0, qint64(customerSeconds_.size()) - 1)));
            const qint64 earliest = std::max(listing, customer);
            // A viewing takes place 1 hour to 20 days after both the listing and the customer
            // exist, and no later than two minutes before now.
            const qint64 viewed = std::min(now_ - 120, earliest + rng_.range(3600, 20 * kDay));
            const Operator& op = k < 3 ? operators_.front() : randomOperator();
            const qint64 recorded = seconds.take(viewed);
            const Operator& escort = agent();
            // The registering and escorting operators are stored by name, not id.
            kfxx.row({op.id + QStringLiteral("-") + Stamp(recorded), QStringLiteral("FY") + Stamp(listing),
                      QStringLiteral("KH") + Stamp(customer), rng_.pick(fees), op.name, escort.name,
                      db_.stamp(Midnight(viewed)), rng_.chance(0.7) ? rng_.pick(notes) : QString(),
                      db_.stamp(At(recorded)), op.id});
            log(recorded, op.id, "操作", " [看房登记] ", QStringLiteral("FY") + Stamp(listing));
            if (milestone(k, count))
                report(U("看房"), k + 1, count);
        }
        counts_.viewings = count;
    }

    // ---- contact views of the last days ---------------------------------------------------

    void addViewCounts()
    {
        const QDate today = At(now_).date();
        // Each of the last 12 days gets, for each operator, a row with chance 60% and a count of 1
        // to 30, in both tables.
        for (const char* table : {"ckkhtj", "ckfdtj"}) {
            Inserter views(db_, QString::fromLatin1(table), {"ck_czy", "ck_data", "ck_cs"});
            for (int back = 12; back >= 1; --back)
                for (const Operator& op : operators_)
                    if (rng_.chance(0.6))
                        views.row({op.id, db_.day(today.addDays(-back)), int(rng_.range(1, 30))});
        }
    }

    SeedDb& db_;
    SeedDb& pictures_;
    qint64 listingCount_;
    qint64 now_;
    qint64 start_;
    std::function<void(const QString&)> progress_;
    Rng rng_;
    PersonNames names_;
    QHash<QString, QStringList> lookups_;
    QList<Operator> operators_;
    std::vector<Building> buildings_;
    std::vector<QString> landlords_;
    std::vector<qint64> listingSeconds_;
    std::vector<qint64> customerSeconds_;
    qint64 customerIndex_ = 0;
    // One stamp set per record kind that several steps write. Buildings, landlords, listings and
    // viewings use a local one inside their own step.
    UniqueSeconds customerUnique_, followUpUnique_, holdUnique_, dealUnique_;
    std::unique_ptr<Inserter> listings_, customers_, deals_, holds_, followUps_, log_, pictureRows_;
    DemoCounts counts_;
};

} // namespace

// The Demo lives only for this call. Its random engine restarts from the same seed on each call.
DemoCounts FillDemo(SeedDb& main, SeedDb& pictures, qint64 listings, const QDateTime& now,
                    const std::function<void(const QString&)>& progress)
{
    Demo demo(main, pictures, listings, now, progress);
    return demo.run();
}
