/*
 * Holds the fixed catalog of list exports and looks entries up in it. ExportDefinitions builds its
 * seven entries once, each made of six texts: two names, two query texts, a comma-separated header
 * line and a file name. Query picks one of the two query texts by the dialect's kind, and
 * FindExport matches listName and returns a pointer into the same table.
 */
#include "grid/ExportCatalog.h"

#include "db/SqlDialect.h"

QString ExportDefinition::Query(const SqlDialect& dialect) const
{
    // Only DbKind::Fdb gets fdbQuery; every other kind gets mdbQuery.
    return dialect.Kind() == DbKind::Fdb ? fdbQuery : mdbQuery;
}

// The two query texts of an entry are the same except in the client list, where the first joins
// each pair of range columns around '-' with '+' and the second with '||'; that list selects 17
// columns, four of them joined ranges, and its header line names 17.
const QList<ExportDefinition>& ExportDefinitions()
{
    // A function-local static: built on the first call, which C++ runs only once even when threads
    // race, and kept until the program ends, so the references and pointers handed out stay valid.
    static const QList<ExportDefinition> table{
        {QStringLiteral("楼盘列表"),
         QStringLiteral("导出楼盘"),
         QStringLiteral("SELECT lp_id ,lp_name ,lp_data ,lp_address ,lp_ssdd ,lp_zongdimj ,lp_zhandimj ,lp_jzmj ,lp_ldmj ,lp_jzmd ,lp_rjl ,lp_lhbl ,lp_ckgs ,lp_cwgs ,lp_zbhj ,lp_djrq ,lp_czy ,lp_xgrq ,lp_xgczy FROM lpxx order by lp_id DESC"),
         QStringLiteral("SELECT lp_id ,lp_name ,lp_data ,lp_address ,lp_ssdd ,lp_zongdimj ,lp_zhandimj ,lp_jzmj ,lp_ldmj ,lp_jzmd ,lp_rjl ,lp_lhbl ,lp_ckgs ,lp_cwgs ,lp_zbhj ,lp_djrq ,lp_czy ,lp_xgrq ,lp_xgczy FROM lpxx order by lp_id DESC"),
         QStringLiteral("楼盘编号,楼盘名称,登记日期,楼盘地址,所属地段,宗地面积,占地面积,建筑面积,绿地面积,建筑密度,容积率,绿化比率,车库个数,车位个数,周边环境,登记时间,操作员,修改时间,修改操作员"),
         QStringLiteral("楼盘列表.xls")},
        {QStringLiteral("房东列表"),
         QStringLiteral("导出房东"),
         QStringLiteral("SELECT fd_id ,fd_name ,fd_xldh ,fd_xxbz ,fd_djrq ,fd_czy ,fd_xgrq ,fd_xgczy FROM fdxx order by fd_id DESC"),
         QStringLiteral("SELECT fd_id ,fd_name ,fd_xldh ,fd_xxbz ,fd_djrq ,fd_czy ,fd_xgrq ,fd_xgczy FROM fdxx order by fd_id DESC"),
         QStringLiteral("房东编号,房东姓名,联系电话,信息备注,登记时间,操作员,修改时间,修改操作员"),
         QStringLiteral("房东列表.xls")},
        {QStringLiteral("客户列表"),
         QStringLiteral("导出客户"),
         QStringLiteral("SELECT kh_id ,kh_name ,kh_xldh ,kh_md ,kh_wcjd ,kh_xb ,kh_hxyq ,kh_zgyt ,(kh_lc+'-'+kh_zlc) ,(kh_mj+'-'+kh_zmj) ,(kh_dj+'-'+kh_zdj) ,(kh_zj+'-'+kh_zzj) ,kh_xxbz ,kh_djrq ,kh_czy ,kh_xgrq ,kh_xgczy FROM khxx order by kh_id DESC"),
         QStringLiteral("SELECT kh_id ,kh_name ,kh_xldh ,kh_md ,kh_wcjd ,kh_xb ,kh_hxyq ,kh_zgyt ,(kh_lc||'-'||kh_zlc) ,(kh_mj||'-'||kh_zmj) ,(kh_dj||'-'||kh_zdj) ,(kh_zj||'-'||kh_zzj) ,kh_xxbz ,kh_djrq ,kh_czy ,kh_xgrq ,kh_xgczy FROM khxx order by kh_id DESC"),
         QStringLiteral("客户编号,客户姓名,联系电话,租购需求,完成进度,客户性别,户型要求,租购用途,楼层要求,面积要求,单价要求,总价要求,信息备注,登记时间,操作员,修改时间, 修改操作员"),
         QStringLiteral("客户列表.xls")},
        {QStringLiteral("房源列表"),
         QStringLiteral("导出房源"),
         QStringLiteral("SELECT fy_id ,lp_id ,fd_id ,fy_name ,fy_zt ,fy_lx ,fy_szld ,fy_szdy ,fy_mphm ,fy_lc ,fy_zc ,fy_ldlx ,fy_fwyt ,fy_xxly ,fy_hxjg ,fy_fwcx ,fy_zjlx,fy_zjhm ,fy_fjxx ,fy_ckxx ,fy_ysxx,fy_wtfs ,fy_fwzt ,fy_snss ,fy_zhdj ,fy_bzxx ,fy_fjmj ,fy_zljg ,fy_zldj,fy_zlfg ,fy_zlqzsj ,fy_zlmzq ,fy_zlrzsj,fy_tnmj,fy_gtmj ,fy_dfbl ,fy_symj ,fy_ytmj ,fy_gpdj ,fy_gpzj ,fy_zkff ,fy_zknr ,fy_sjdj ,fy_sjzj ,fy_gjrq ,fy_djrq ,fy_czy ,fy_xgrq ,fy_xgczy  FROM fyxx order by fy_id DESC"),
         QStringLiteral("SELECT fy_id ,lp_id ,fd_id ,fy_name ,fy_zt ,fy_lx ,fy_szld ,fy_szdy ,fy_mphm ,fy_lc ,fy_zc ,fy_ldlx ,fy_fwyt ,fy_xxly ,fy_hxjg ,fy_fwcx ,fy_zjlx,fy_zjhm ,fy_fjxx ,fy_ckxx ,fy_ysxx,fy_wtfs ,fy_fwzt ,fy_snss ,fy_zhdj ,fy_bzxx ,fy_fjmj ,fy_zljg ,fy_zldj,fy_zlfg ,fy_zlqzsj ,fy_zlmzq ,fy_zlrzsj,fy_tnmj,fy_gtmj ,fy_dfbl ,fy_symj ,fy_ytmj ,fy_gpdj ,fy_gpzj ,fy_zkff ,fy_zknr ,fy_sjdj ,fy_sjzj ,fy_gjrq ,fy_djrq ,fy_czy ,fy_xgrq ,fy_xgczy  FROM fyxx order by fy_id DESC"),
         QStringLiteral("房源编号,楼盘编号,房东编号,房源名称,房源状态,房源类型,所在楼栋,所在单元,门牌号码,楼层,总层,楼栋类型,房屋用途,信息来源,户型结构,房屋朝向,证件类型,证件号码,房间信息,车库信息,钥匙信息,委托方式,房屋状态,室内设施,装潢等级,备注,房屋面积,租赁价格,租赁底价,租赁风格,起租时间,租赁免租期,入住时间,套内面积,公摊面积,得房比率,使用面积,阳台面积,挂牌单价,挂牌总价,折扣方法,折扣内容,实际单价,实际总价,跟进时间,登记时间,操作员,修改时间,修改操作员"),
         QStringLiteral("房源列表.xls")},
        {QStringLiteral("租售业绩"),
         QStringLiteral("导出租售业绩"),
         QStringLiteral("SELECT zs_id ,fy_id ,kh_id ,zs_zslx ,zs_zljg ,zs_zlfkfs ,zs_zlsj ,zs_zlmzq ,zs_zldqrq ,zs_data ,zs_jfyjbl ,zs_jfyj ,zs_yfyjbl ,zs_yfyj,zs_cszkff ,zs_cszknr ,zs_cssjdj ,zs_cssjzj ,zs_csfkfs ,zs_cssfbl ,zs_cssfje ,zs_js ,zs_djrq ,zs_czy  FROM zsxx order by zs_id DESC"),
         QStringLiteral("SELECT zs_id ,fy_id ,kh_id ,zs_zslx ,zs_zljg ,zs_zlfkfs ,zs_zlsj ,zs_zlmzq ,zs_zldqrq ,zs_data ,zs_jfyjbl ,zs_jfyj ,zs_yfyjbl ,zs_yfyj,zs_cszkff ,zs_cszknr ,zs_cssjdj ,zs_cssjzj ,zs_csfkfs ,zs_cssfbl ,zs_cssfje ,zs_js ,zs_djrq ,zs_czy  FROM zsxx order by zs_id DESC"),
         QStringLiteral("合同编号,房源编号,客户编号,租售类型,租赁价格,出租付款方式,租赁时间,租赁免租期,租赁到期日期,交付日期,甲方佣金比率,甲方佣金,乙方佣金比率,乙方佣金,折扣方法,折扣内容 ,实际单价,实际总价,出售付款方式,首付比率,首付金额,是否结束,登记时间,操作员"),
         QStringLiteral("租售业绩.xls")},
        {QStringLiteral("看房列表"),
         QStringLiteral("导出看房"),
         QStringLiteral("SELECT kf_id ,fy_id ,kh_id ,kf_kff ,kf_djczy ,kf_wjczy ,kf_kfrq ,kf_bzxx  ,kf_djrq ,kf_czy  FROM kfxx order by kf_id DESC"),
         QStringLiteral("SELECT kf_id ,fy_id ,kh_id ,kf_kff ,kf_djczy ,kf_wjczy ,kf_kfrq ,kf_bzxx  ,kf_djrq ,kf_czy  FROM kfxx order by kf_id DESC"),
         QStringLiteral("看房信息编号,房源编号,客户编号,看房费,店接人员,外接人员,看房日期,备注信息,登记时间,操作员"),
         QStringLiteral("看房登记列表.xls")},
        {QStringLiteral("预留预售列表"),
         QStringLiteral("导出预留预售"),
         QStringLiteral("SELECT ld_id ,fy_id ,kh_id ,ld_djje ,ld_djylrq ,iif(ld_zt=1,'是','否') ,ld_djrq ,ld_czy FROM ldxx order by ld_id DESC"),
         QStringLiteral("SELECT ld_id ,fy_id ,kh_id ,ld_djje ,ld_djylrq ,iif(ld_zt=1,'是','否') ,ld_djrq ,ld_czy FROM ldxx order by ld_id DESC"),
         QStringLiteral("预留预售编号,房源编号,客户编号,定金金额,定金预留日期,完成状态,登记时间,操作员"),
         QStringLiteral("预留预售列表.xls")},
    };
    return table;
}

const ExportDefinition* FindExport(const QString& listName)
{
    // A linear scan over the seven entries with an exact, case-sensitive comparison; if two
    // entries shared a name, the first would win.
    for (const ExportDefinition& d : ExportDefinitions())
        if (d.listName == listName)
            return &d;
    // Null for a name not in the catalog, so each caller has to check the result before use.
    return nullptr;
}
