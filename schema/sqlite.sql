-- Main database, desktop kind (SQLite). Date-times are stored as text yyyy-MM-dd HH:mm:ss.
-- Statements end with a semicolon at the end of a line; the creator splits on that.
-- Column order is significant: lists read rows by position.
-- The numbers kept beside the listing's and customer's number texts (columns ending in "sz",
-- their triggers and indexes) are added after this file by the program
-- (db/NumberColumns.cpp), which also adds them to older databases.

CREATE TABLE czy (
    czy_id TEXT NOT NULL PRIMARY KEY,
    czy_name TEXT,
    czy_password TEXT,
    czy_data TEXT
);

CREATE TABLE czylevel (
    czy_id TEXT,
    lev_name TEXT,
    lev_lock INTEGER DEFAULT 0,
    lev_id INTEGER PRIMARY KEY
);
CREATE INDEX czylevel_czy ON czylevel (czy_id);

CREATE TABLE log (
    czy_id TEXT,
    log_data TEXT DEFAULT (datetime('now','localtime')),
    log_name TEXT,
    log_info TEXT,
    log_id INTEGER PRIMARY KEY
);
CREATE INDEX log_data_asc ON log (log_data);
CREATE INDEX log_data_desc ON log (log_data DESC);

CREATE TABLE h_ddlx (
    lx_name TEXT,
    lx_id INTEGER PRIMARY KEY
);

CREATE TABLE h_ldlx (
    lx_name TEXT,
    lx_id INTEGER PRIMARY KEY
);

CREATE TABLE h_zjlx (
    lx_name TEXT,
    lx_id INTEGER PRIMARY KEY
);

CREATE TABLE h_hxjg (
    lx_name TEXT,
    lx_id INTEGER PRIMARY KEY
);

CREATE TABLE h_xxly (
    lx_name TEXT,
    lx_id INTEGER PRIMARY KEY
);

CREATE TABLE h_fwcx (
    lx_name TEXT,
    lx_id INTEGER PRIMARY KEY
);

CREATE TABLE h_gwyt (
    lx_name TEXT,
    lx_id INTEGER PRIMARY KEY
);

CREATE TABLE h_fwxz (
    lx_name TEXT,
    lx_id INTEGER PRIMARY KEY
);

CREATE TABLE h_zhdj (
    lx_name TEXT,
    lx_id INTEGER PRIMARY KEY
);

CREATE TABLE h_zbhj (
    lx_name TEXT,
    lx_id INTEGER PRIMARY KEY
);

CREATE TABLE h_snss (
    lx_name TEXT,
    lx_id INTEGER PRIMARY KEY
);

CREATE TABLE h_zlfg (
    lx_name TEXT,
    lx_id INTEGER PRIMARY KEY
);

CREATE TABLE h_zlmzq (
    lx_name TEXT,
    lx_id INTEGER PRIMARY KEY
);

CREATE TABLE h_bhqz (
    lx_name TEXT,
    lx_qzm TEXT,
    lx_sfgh INTEGER DEFAULT 0,
    lx_id INTEGER PRIMARY KEY
);
CREATE INDEX h_bhqz_name ON h_bhqz (lx_name);

CREATE TABLE config (
    pz_ckcs INTEGER DEFAULT 0,
    pz_id INTEGER PRIMARY KEY
);

CREATE TABLE ckkhtj (
    ck_czy TEXT,
    ck_data TEXT DEFAULT (date('now','localtime')),
    ck_cs INTEGER DEFAULT 0,
    ck_id INTEGER PRIMARY KEY
);
CREATE INDEX ckkhtj_czy_data ON ckkhtj (ck_czy, ck_data);
CREATE INDEX ckkhtj_data_desc ON ckkhtj (ck_data DESC);

CREATE TABLE ckfdtj (
    ck_czy TEXT,
    ck_data TEXT DEFAULT (date('now','localtime')),
    ck_cs INTEGER DEFAULT 0,
    ck_id INTEGER PRIMARY KEY
);
CREATE INDEX ckfdtj_czy_data ON ckfdtj (ck_czy, ck_data);
CREATE INDEX ckfdtj_data_desc ON ckfdtj (ck_data DESC);

CREATE TABLE lpxx (
    lp_id TEXT NOT NULL PRIMARY KEY,
    lp_name TEXT,
    lp_py TEXT,
    lp_data TEXT,
    lp_address TEXT,
    lp_ssdd TEXT,
    lp_zongdimj TEXT,
    lp_zhandimj TEXT,
    lp_jzmj TEXT,
    lp_ldmj TEXT,
    lp_jzmd TEXT,
    lp_rjl TEXT,
    lp_lhbl TEXT,
    lp_ckgs TEXT,
    lp_cwgs TEXT,
    lp_zbhj TEXT,
    lp_djrq TEXT DEFAULT (datetime('now','localtime')),
    lp_czy TEXT,
    lp_xgrq TEXT,
    lp_xgczy TEXT
);
CREATE INDEX lpxx_name ON lpxx (lp_name);
CREATE INDEX lpxx_address ON lpxx (lp_address);
CREATE INDEX lpxx_data ON lpxx (lp_data);

CREATE TABLE fdxx (
    fd_id TEXT NOT NULL PRIMARY KEY,
    fd_name TEXT,
    fd_py TEXT,
    fd_xldh TEXT,
    fd_xxbz TEXT,
    fd_djrq TEXT DEFAULT (datetime('now','localtime')),
    fd_czy TEXT,
    fd_xgrq TEXT,
    fd_xgczy TEXT
);
CREATE INDEX fdxx_name ON fdxx (fd_name);
CREATE INDEX fdxx_xldh ON fdxx (fd_xldh);

CREATE TABLE fyxx (
    fy_id TEXT NOT NULL PRIMARY KEY,
    lp_id TEXT,
    fd_id TEXT,
    fy_name TEXT,
    fy_py TEXT,
    fy_zt TEXT,
    fy_lx TEXT,
    fy_szld TEXT,
    fy_szdy TEXT,
    fy_mphm TEXT,
    fy_lc TEXT,
    fy_zc TEXT,
    fy_ldlx TEXT,
    fy_fwyt TEXT,
    fy_xxly TEXT,
    fy_hxjg TEXT,
    fy_fwcx TEXT,
    fy_zjlx TEXT,
    fy_zjhm TEXT,
    fy_fjxx TEXT,
    fy_ckxx TEXT,
    fy_ysxx TEXT,
    fy_wtfs TEXT,
    fy_fwzt TEXT,
    fy_snss TEXT,
    fy_zhdj TEXT,
    fy_bzxx TEXT,
    fy_fjmj TEXT,
    fy_zljg TEXT,
    fy_zldj TEXT,
    fy_zlfg TEXT,
    fy_zlqzsj TEXT,
    fy_zlmzq TEXT,
    fy_zlrzsj TEXT,
    fy_tnmj TEXT,
    fy_gtmj TEXT,
    fy_dfbl TEXT,
    fy_symj TEXT,
    fy_ytmj TEXT,
    fy_gpdj TEXT,
    fy_gpzj TEXT,
    fy_zkff TEXT,
    fy_zknr TEXT,
    fy_sjdj TEXT,
    fy_sjzj TEXT,
    fy_gjrq TEXT,
    fy_djrq TEXT DEFAULT (datetime('now','localtime')),
    fy_czy TEXT,
    fy_xgrq TEXT,
    fy_xgczy TEXT
);
CREATE INDEX fyxx_lp ON fyxx (lp_id);
CREATE INDEX fyxx_fd ON fyxx (fd_id);
CREATE INDEX fyxx_name ON fyxx (fy_name);
CREATE INDEX fyxx_zt ON fyxx (fy_zt);
CREATE INDEX fyxx_djrq ON fyxx (fy_djrq);

CREATE TABLE fygjxx (
    gj_id TEXT NOT NULL PRIMARY KEY,
    fy_id TEXT,
    gj_zxfs TEXT,
    gj_tx INTEGER DEFAULT 0,
    gj_zxrq TEXT,
    gj_gjzt TEXT,
    gj_xxxx TEXT,
    gj_czy TEXT,
    gj_djrq TEXT DEFAULT (datetime('now','localtime'))
);
CREATE INDEX fygjxx_fy ON fygjxx (fy_id);
CREATE INDEX fygjxx_zxrq ON fygjxx (gj_zxrq);
-- The reminder count and list at login: open, reminded follow-ups of an operator due by now.
CREATE INDEX fygjxx_due ON fygjxx (gj_gjzt, gj_tx, gj_czy, gj_zxrq);

CREATE TABLE khxx (
    kh_id TEXT NOT NULL PRIMARY KEY,
    kh_name TEXT,
    kh_py TEXT,
    kh_xldh TEXT,
    kh_md TEXT,
    kh_wcjd TEXT DEFAULT '未',
    kh_xb TEXT,
    kh_hxyq TEXT,
    kh_zgyt TEXT,
    kh_lc TEXT,
    kh_zlc TEXT,
    kh_mj TEXT,
    kh_zmj TEXT,
    kh_dj TEXT,
    kh_zdj TEXT,
    kh_zj TEXT,
    kh_zzj TEXT,
    kh_xxbz TEXT,
    kh_djrq TEXT DEFAULT (datetime('now','localtime')),
    kh_czy TEXT,
    kh_xgrq TEXT,
    kh_xgczy TEXT
);
CREATE INDEX khxx_name ON khxx (kh_name);
CREATE INDEX khxx_md ON khxx (kh_md);

-- Matches found when a listing came on offer or a customer's wishes were written: shown after
-- login as new until opened from their list.
CREATE TABLE xpxx (
    fy_id TEXT NOT NULL,
    kh_id TEXT NOT NULL,
    xp_yd INTEGER DEFAULT 0,
    xp_djrq TEXT DEFAULT (datetime('now','localtime')),
    PRIMARY KEY (fy_id, kh_id)
);
CREATE INDEX xpxx_kh ON xpxx (kh_id);

CREATE TABLE zsxx (
    zs_id TEXT NOT NULL PRIMARY KEY,
    fy_id TEXT,
    kh_id TEXT,
    zs_zslx TEXT,
    zs_zljg TEXT,
    zs_zlfkfs TEXT,
    zs_zlsj TEXT,
    zs_zlmzq TEXT,
    zs_zldqrq TEXT,
    zs_data TEXT,
    zs_jfyjbl TEXT,
    zs_jfyj TEXT,
    zs_yfyjbl TEXT,
    zs_yfyj TEXT,
    zs_djje TEXT,
    zs_djczy TEXT,
    zs_cszkff TEXT,
    zs_cszknr TEXT,
    zs_cssjdj TEXT,
    zs_cssjzj TEXT,
    zs_csfkfs TEXT,
    zs_cssfbl TEXT,
    zs_cssfje TEXT,
    zs_js INTEGER DEFAULT 0,
    zs_djrq TEXT DEFAULT (datetime('now','localtime')),
    zs_czy TEXT
);
CREATE INDEX zsxx_fy ON zsxx (fy_id);
CREATE INDEX zsxx_kh ON zsxx (kh_id);
CREATE INDEX zsxx_djrq ON zsxx (zs_djrq);
CREATE INDEX zsxx_zldqrq ON zsxx (zs_zldqrq);
-- The reminder count and list at login: running rentals of an operator ending by now.
CREATE INDEX zsxx_running ON zsxx (zs_zslx, zs_js, zs_czy, zs_zldqrq);

CREATE TABLE ldxx (
    ld_id TEXT NOT NULL PRIMARY KEY,
    fy_id TEXT,
    kh_id TEXT,
    ld_djje TEXT,
    ld_djylrq TEXT,
    ld_lx TEXT,
    ld_zt INTEGER DEFAULT 0,
    ld_djrq TEXT DEFAULT (datetime('now','localtime')),
    ld_czy TEXT
);
CREATE INDEX ldxx_fy ON ldxx (fy_id);
CREATE INDEX ldxx_djylrq ON ldxx (ld_djylrq);
CREATE INDEX ldxx_open ON ldxx (ld_zt, ld_djylrq);

CREATE TABLE kfxx (
    kf_id TEXT NOT NULL PRIMARY KEY,
    fy_id TEXT,
    kh_id TEXT,
    kf_kff TEXT,
    kf_djczy TEXT,
    kf_wjczy TEXT,
    kf_kfrq TEXT,
    kf_bzxx TEXT,
    kf_djrq TEXT DEFAULT (datetime('now','localtime')),
    kf_czy TEXT
);
CREATE INDEX kfxx_fy ON kfxx (fy_id);
CREATE INDEX kfxx_kh ON kfxx (kh_id);
CREATE INDEX kfxx_kfrq ON kfxx (kf_kfrq);
