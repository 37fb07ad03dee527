/*
 * Returns the fixed list of permission names, built once on the first call. A name's position is
 * its flag index in PermissionSet and PermissionFlags, and SavePermissions walks the list in this
 * order. Inserting or reordering entries therefore moves flags to other names in memory, while
 * stored czylevel rows are matched by lev_name and do not move. Every navigation item name except
 * 数据导入 appears here, which is why ItemPermissions can return an item's own name as its permission.
 */
#include "admin/PermissionNames.h"

const QStringList& PermissionNames()
{
    static const QStringList names = {
        QStringLiteral("修改密码"), QStringLiteral("人员分工"), QStringLiteral("项目类型"),
        QStringLiteral("查看日志"), QStringLiteral("其它设置"), QStringLiteral("新增房源"),
        QStringLiteral("房源列表"), QStringLiteral("修改房源"), QStringLiteral("删除房源"),
        QStringLiteral("查看房源"), QStringLiteral("房源跟进"), QStringLiteral("新增楼盘"),
        QStringLiteral("楼盘列表"), QStringLiteral("修改楼盘"), QStringLiteral("删除楼盘"),
        QStringLiteral("查看楼盘"), QStringLiteral("新增房东"), QStringLiteral("房东列表"),
        QStringLiteral("修改房东"), QStringLiteral("删除房东"), QStringLiteral("查看房东"),
        QStringLiteral("新增客户"), QStringLiteral("客户列表"), QStringLiteral("修改客户"),
        QStringLiteral("删除客户"), QStringLiteral("查看客户"), QStringLiteral("新增租售"),
        QStringLiteral("租售统计"), QStringLiteral("业绩统计"), QStringLiteral("查看租售"),
        QStringLiteral("预留预售"), QStringLiteral("预留预售列表"), QStringLiteral("定金统计"),
        QStringLiteral("查看预留预售"), QStringLiteral("看房登记"), QStringLiteral("看房登记列表"),
        QStringLiteral("看房费统计"), QStringLiteral("查看看房登记"), QStringLiteral("房源匹配"),
        QStringLiteral("客户匹配"), QStringLiteral("房源跟进列表"), QStringLiteral("跟进提示"),
        QStringLiteral("出租到期提示"), QStringLiteral("查看次数统计"), QStringLiteral("贷款计算器"),
        QStringLiteral("导出房源"), QStringLiteral("导出租售业绩"), QStringLiteral("导出预留预售"),
        QStringLiteral("导出楼盘"), QStringLiteral("导出客户"), QStringLiteral("导出看房"),
        QStringLiteral("导出房东"),
    };
    return names;
}
