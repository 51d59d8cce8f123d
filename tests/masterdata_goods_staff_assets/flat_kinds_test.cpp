// The kinds of staff, cash and fixed assets that run the frame row by row: what a first run
// writes and logs, and that a second run over the same target writes nothing new.
#include "masterdata/masterdata_env.h"
#include "support/fixtures.h"

namespace mdtest {
namespace {

// One row of the kCases table, filled by position, so the field order is part of every
// initializer: a field added or moved in the middle shifts all the values after it. The strings
// carry SQL and expected text, and FlatKindTest interprets them the same way for each kind.
struct FlatCase {
    // Becomes the last part of the gtest test name, so it may hold only letters, digits and
    // underscores and must differ from the other titles in the table.
    const char* title;
    // A plain function pointer, so each kind must be a free function taking the migration object.
    // The test calls it twice on the same object, with no reseeding in between.
    void (*routine)(import::TMigration&);
    // Seeded rows make the collisions: a source row whose name or code is already here must be
    // refused. Where seeds and expected rows show ids, new records continue after the highest
    // seeded id, as in fixed_asset_types, where ids 1 and 2 exist and the first new row gets 3.
    QString targetSeed;
    // Dangling references are deliberate and do not all end alike. In projects, P4 points at
    // branch 2, which the source knows and the target lacks, so P4 is dropped. P8 points at
    // branch, trader and employee 9, which the source itself lacks, so P8 is written with all
    // three NULL and one log line for each.
    QString sourceSeed;
    QString refusedTable;      // the target refuses the row named "坏" here
    // States what a row must satisfy to be accepted, not what gets refused: name <> '坏' lets every
    // other name through. The column follows the target table, so operators tests opname instead
    // of name.
    QString refusedCondition;
    // The complete log, banners and trailing empty entry included, built by KindLog. The line for
    // the row the target refuses ends in … in place of the database's own message text.
    QStringList log;           // first run
    // True for inventory_classes alone. Its rowsSql allows for the same freedom: it leaves gcmid
    // out of the columns and sorts the seeded row first, then the rest by name, because the ids of
    // new rows depend on the order they were read in.
    bool logInAnyOrder;        // the source statement asks for no order
    // Needs an order by, since the rows are compared as an ordered list. Casts such as
    // biddate::text fix how a value is spelled in the comparison.
    QString rowsSql;           // what the target holds afterwards
    // Values are compared as text, with a database NULL spelled "NULL" and so kept apart from an
    // empty string. The rows also pin derived values: in fixed_asset_types the target holds lcode
    // 09 and its child 0901, so 机器 gets 0A. The refused 坏 uses up id 4 but no lcode, which is why
    // 车辆 has id 5 and lcode 0B.
    QList<QStringList> rows;
    QString keyName;           // the key register must have handed out every new key
    // The last key drawn, not the number of rows written. In cash_bank_accounts 现金 is rejected on
    // its name before it takes a key, and the other ten source rows draw 2 to 11. Three of them
    // are never written (unknown flag, branch missing in the target, refused insert), which leaves
    // gaps at 7, 8 and 10 while the register stands at 11.
    QString maxKey;
    // Catches effects outside the kind's own table. For cash accounts it lists the banks: accounts
    // 工行一般户 and 工行二户 share bank name 工行 and number 002, so both point at the single new bank 2,
    // and the account without bank details gets a bank with empty texts.
    QString sideSql;           // rows of another table the kind touches ("" when none)
    // Compared after both runs, so a second run that added another bank or marked another employee
    // would fail here even if the main table stayed the same.
    QList<QStringList> sideRows;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// FlatCase. Without it a failing case would be printed as a dump of the struct's bytes.
void PrintTo(const FlatCase& c, std::ostream* os) { *os << c.title; }

// Holds branch 1 only, while kShopSource holds 1 and 2. A source row with shopid 2 therefore names
// a branch the target lacks and must end in the line 分支机构(分店)不存在!. Both constants must stay above
// kCases: objects in one source file are initialized in order of definition, and the table
// concatenates them while it is being built.
const QString kShopTarget = QStringLiteral("INSERT INTO d_shop (shopid, code, lcode, name) VALUES (1, 'S1', '01', '总店');");
const QString kShopSource = QStringLiteral("INSERT INTO shop (shopid, code, name) VALUES (1, 'S1', '总店'), (2, 'S2', '分店');");

// Start and end texts are separate parameters because they do not always share a stem: the cash
// accounts open with 导入现金银行开始 and close with 导入现金银行账户结束. Both are passed without decoration, as
// Banner adds it here.
QStringList KindLog(const QString& start, const QStringList& rows, int count, const QString& end) {
    QStringList log{Banner(start)};
    // Streaming a list appends its elements one by one, so two row lines give six entries: banner,
    // two rows, count, banner, empty. The count is always third from the end, however many rows
    // there are, and the test of the second run reads it from that position.
    log << rows << QStringLiteral("成功导入%1记录!").arg(count) << Banner(end) << QString();
    return log;
}

// Each case mixes a row the target already has, rows that are new and one named 坏 that the target
// refuses. Except in inventory_classes, a writable row follows 坏, so a routine that stopped at the
// first failed insert would miss the expected count. Several cases also repeat a name inside the
// source: in inout_types the second 领料出库 is rejected because the first was written moments
// earlier. The last two cases read the same source table, where F rows are decreases and T rows
// increases; an X row is reported by both and written by neither.
const FlatCase kCases[] = {
    {"inout_types", &import::masterdata::ImportInOutTypes,
     QStringLiteral("INSERT INTO l_iotype (iotypeid, code, name, ioflag) VALUES (1, '采购入库', '采购入库', 1);"),
     QStringLiteral("INSERT INTO sat (satid, name, isin) VALUES (1, '采购入库', 'T'), (2, '领料出库', 'F'), (3, '坏', 'T'),"
                    " (4, '盘盈入库', 'T'), (5, '其他', 't'), (6, '领料出库', NULL);"),
     QStringLiteral("l_iotype"), QStringLiteral("name <> '坏'"),
     KindLog(QStringLiteral("导入出入库类型开始"),
             {QStringLiteral("导入出入库类型(采购入库)发生错误:名称已存在"), QStringLiteral("导入出入库类型(坏)发生错误:…"),
              QStringLiteral("导入出入库类型(领料出库)发生错误:名称已存在")},
             3, QStringLiteral("导入出入库类型结束")),
     false, QStringLiteral("select iotypeid, code, name, ioflag from l_iotype order by iotypeid"),
     Rows({{"1", "采购入库", "采购入库", "1"}, {"2", "领料出库", "领料出库", "0"}, {"4", "盘盈入库", "盘盈入库", "1"},
           // 't' is 'T'.
           {"5", "其他", "其他", "1"}}),
     QStringLiteral("L_IOTYPE"), QStringLiteral("5"), QString(), {}},

    {"projects", &import::masterdata::ImportProjects,
     kShopTarget + QStringLiteral("INSERT INTO al_project (projectid, code, name) VALUES (1, 'P1', '旧项目');"
                                  "INSERT INTO l_trader (traderid, name) VALUES (1, '甲');"
                                  "INSERT INTO l_employ (empid, name) VALUES (1, '张三');"),
     kShopSource + QStringLiteral("INSERT INTO employ (empid, name) VALUES (1, '张三'), (2, '李四');"
                                  "INSERT INTO client (clientid, code, shortname, name) VALUES (1, 'C1', '甲', '客户甲'),"
                                  " (2, 'C2', '乙', '客户乙');"
                                  "INSERT INTO j_project (projectid, code, name, fullname, contamt, conttpid, biddate,"
                                  " userdef1, userdef10, shopid, empid, clientid) VALUES"
                                  " (1, 'P1', '新项目', NULL, NULL, NULL, NULL, NULL, NULL, 1, NULL, NULL),"
                                  " (2, 'P2', '旧项目', NULL, NULL, NULL, NULL, NULL, NULL, 1, NULL, NULL),"
                                  " (3, 'P3', '大楼', '大楼工程', 100.5, 7, '2024-01-02', 'u1', 'u10', 1, 1, 1),"
                                  " (4, 'P4', '桥梁', NULL, NULL, NULL, NULL, NULL, NULL, 2, NULL, NULL),"
                                  " (5, 'P5', '道路', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 2, 2),"
                                  " (6, 'P3', '重复', NULL, NULL, NULL, NULL, NULL, NULL, 1, NULL, NULL),"
                                  " (7, 'P7', '坏', NULL, NULL, NULL, NULL, NULL, NULL, 1, NULL, NULL),"
                                  " (8, 'P8', '孤儿', NULL, NULL, NULL, NULL, NULL, NULL, 9, 9, 9);"),
     QStringLiteral("al_project"), QStringLiteral("name <> '坏'"),
     KindLog(QStringLiteral("导入项目开始"),
             {QStringLiteral("导入项目(P1 新项目)发生错误:代码已存在"), QStringLiteral("导入项目(P2 旧项目)发生错误:名称已存在"),
              QStringLiteral("导入项目(P4 桥梁)发生错误:分支机构(分店)不存在!"),
              // A trader and an employee the target lacks, and partners the source lacks: the
              // project is written without them, each said. A trader is found under its short
              // name, the name traders are written with.
              QStringLiteral("导入项目(P5 道路)发生错误:往来单位(乙)在目标账套中不存在,不带此项导入"),
              QStringLiteral("导入项目(P5 道路)发生错误:职员(李四)在目标账套中不存在,不带此项导入"),
              QStringLiteral("导入项目(P3 重复)发生错误:代码已存在"), QStringLiteral("导入项目(P7 坏)发生错误:…"),
              QStringLiteral("导入项目(P8 孤儿)发生错误:往来单位ID 9 在源账套中不存在,不带此项导入"),
              QStringLiteral("导入项目(P8 孤儿)发生错误:职员ID 9 在源账套中不存在,不带此项导入"),
              QStringLiteral("导入项目(P8 孤儿)发生错误:分支机构ID 9 在源账套中不存在,不带此项导入")},
             3, QStringLiteral("导入项目结束")),
     false,
     QStringLiteral("select projectid, code, name, fullname, contamt, conttpid, biddate::text, userdef1, userdef10,"
                    " traderid, empid, shopid from al_project order by projectid"),
     Rows({{"1", "P1", "旧项目", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"},
           {"2", "P3", "大楼", "大楼工程", "100.5", "7", "2024-01-02", "u1", "u10", "1", "1", "1"},
           {"4", "P5", "道路", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"},
           {"6", "P8", "孤儿", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}}),
     QStringLiteral("AL_PROJECT"), QStringLiteral("6"), QString(), {}},

    {"inventory_classes", &import::masterdata::ImportInventoryClasses,
     QStringLiteral("INSERT INTO al_subject (subjectid, subcode, allsubname) VALUES (1, '1405', '库存商品'),"
                    " (2, '6001', '主营业务收入');"
                    "INSERT INTO l_gcm (gcmid, code, name, kind) VALUES (1, '原料', '原料', 0);"),
     QStringLiteral("INSERT INTO subject (subid, fullname) VALUES (1, '库存商品'), (2, '主营业务收入'), (3, '缺失科目');"
                    "INSERT INTO gcm (gcmid, name, kind, isubid, ssubid, psubid, adjsubid) VALUES"
                    " (1, '商品', 0, 1, 2, 3, NULL), (2, '原料', 0, 1, 1, 1, 1), (3, '折扣核算', 1, NULL, 2, NULL, 1),"
                    " (4, '其他收费项目核算', 1, NULL, NULL, NULL, NULL), (5, '坏', 0, NULL, NULL, NULL, NULL);"),
     QStringLiteral("l_gcm"), QStringLiteral("name <> '坏'"),
     KindLog(QStringLiteral("导入存货类型开始"),
             {// A subject the target lacks: the class is written without it, and said.
              QStringLiteral("导入存货类型(商品)发生错误:科目(缺失科目)在目标账套中不存在,不带此项导入"),
              QStringLiteral("导入存货类型(原料)发生错误:名称已存在"), QStringLiteral("导入存货类别(坏)发生错误:…")}, 3,
             QStringLiteral("导入存货类型结束")),
     true, QStringLiteral("select code, name, kind, isubid, ssubid, csubid, asubid from l_gcm order by gcmid > 1, name collate \"C\""),
     Rows({{"原料", "原料", "0", "NULL", "NULL", "NULL", "NULL"},
           {"其他收入", "其他收入", "1", "NULL", "NULL", "NULL", "NULL"},
           {"商品", "商品", "0", "1", "2", "NULL", "NULL"},
           {"折扣", "折扣", "1", "NULL", "2", "NULL", "1"}}),
     QStringLiteral("L_GCM"), QStringLiteral("5"), QString(), {}},

    {"operators", &import::masterdata::ImportOperators,
     kShopTarget + QStringLiteral("INSERT INTO l_employ (empid, name, isrep) VALUES (1, '张三', 0), (2, '李四', 0);"
                                  "INSERT INTO m_operator (opid, opcode, opname) VALUES (1, '001', '管理员');"),
     kShopSource + QStringLiteral("INSERT INTO employ (empid, name) VALUES (1, '张三'), (2, '李四'), (3, '王五');"
                                  "INSERT INTO operator (opid, opcode, opname, pass, descript, empid, shopid) VALUES"
                                  " (1, '001', '新管理员', NULL, NULL, 1, 1), (2, '002', '管理员', NULL, NULL, 1, 1),"
                                  " (3, '003', '收银员', 'x*Q1', '前台', 1, 1), (4, '004', '仓管', NULL, NULL, 2, 2),"
                                  " (5, '005', '会计', NULL, NULL, 3, 1), (6, '006', '坏', NULL, NULL, 2, 1),"
                                  " (7, '007', '出纳', 'p', NULL, 9, 1);"),
     QStringLiteral("m_operator"), QStringLiteral("opname <> '坏'"),
     KindLog(QStringLiteral("导入操作员开始"),
             {QStringLiteral("导入操作员(001 新管理员)发生错误:编码已存在"),
              QStringLiteral("导入操作员(002 管理员)发生错误:名称已存在"),
              QStringLiteral("导入操作员(004 仓管)发生错误:分支机构(分店)不存在!"),
              // An employee the target lacks, and one the source lacks: written without, said.
              QStringLiteral("导入操作员(005 会计)发生错误:职员(王五)在目标账套中不存在,不带此项导入"),
              QStringLiteral("导入操作员(006 坏)发生错误:…"),
              QStringLiteral("导入操作员(007 出纳)发生错误:职员ID 9 在源账套中不存在,不带此项导入")},
             3, QStringLiteral("导入操作员结束")),
     false, QStringLiteral("select opid, opcode, opname, oppassword, descript, empid, shopid from m_operator order by opid"),
     Rows({{"1", "001", "管理员", "NULL", "NULL", "NULL", "NULL"},
           {"2", "003", "收银员", "x*Q1", "前台", "1", "1"},
           {"4", "005", "会计", "NULL", "NULL", "NULL", "1"},
           {"6", "007", "出纳", "p", "NULL", "NULL", "1"}}),
     QStringLiteral("M_OPERATOR"), QStringLiteral("6"),
     // Only the operator that was written marks its employee.
     QStringLiteral("select empid, isrep from l_employ order by empid"), Rows({{"1", "1"}, {"2", "0"}})},

    {"cash_bank_accounts", &import::masterdata::ImportCashBankAccounts,
     kShopTarget + QStringLiteral("INSERT INTO al_subject (subjectid, subcode, allsubname) VALUES (1, '1001', '库存现金'),"
                                  " (2, '1002', '银行存款');"
                                  "INSERT INTO ac_account (accountid, name) VALUES (1, '现金');"
                                  "INSERT INTO al_bank (bankid, bankname, accountno) VALUES (1, '工行', '001');"),
     kShopSource + QStringLiteral("INSERT INTO subject (subid, fullname) VALUES (1, '库存现金'), (2, '银行存款'), (3, '其他');"
                                  "INSERT INTO bank (bankid, name, flag, bankname, bankcode, shopid, subid) VALUES"
                                  " (1, '现金', 'F', NULL, NULL, 1, 1), (2, '备用金', 'F', NULL, NULL, 1, 1),"
                                  " (3, '工行基本户', 'T', '工行', '001', 1, 2), (4, '工行一般户', 'T', '工行', '002', 1, NULL),"
                                  " (5, '外行户', 'T', 'O''Brien银行', '003', 1, 3), (6, '支付宝', 'O', NULL, NULL, 1, NULL),"
                                  " (7, '其它', 'x', '建行', '9', 1, NULL), (8, '分店户', 'F', NULL, NULL, 2, NULL),"
                                  " (9, '工行二户', 'T', '工行', '002', 1, NULL), (10, '坏', 'F', NULL, NULL, 1, NULL),"
                                  " (11, '无号户', 'T', NULL, NULL, 1, NULL);"),
     QStringLiteral("ac_account"), QStringLiteral("name <> '坏'"),
     KindLog(QStringLiteral("导入现金银行开始"),
             {QStringLiteral("导入现金银行(现金)发生错误:名称已存在"),
              // A subject the target lacks: the account is written without it, and said.
              QStringLiteral("导入现金银行(外行户)发生错误:科目(其他)在目标账套中不存在,不带此项导入"),
              // An account of no kind would be written with iscash NULL: refused, naming its flag.
              QStringLiteral("导入现金银行账户(其它)发生错误:字段flag为x,不能导入!"),
              QStringLiteral("导入现金银行账户(分店户)发生错误:分支机构(分店)不存在!"),
              QStringLiteral("导入现金银行账户(坏)发生错误:…")},
             7, QStringLiteral("导入现金银行账户结束")),
     false,
     QStringLiteral("select accountid, name, moneyid, iscash, bankid, shopid, subjectid from ac_account order by accountid"),
     Rows({{"1", "现金", "NULL", "NULL", "NULL", "NULL", "NULL"},
           {"2", "备用金", "0", "1", "NULL", "1", "1"},
           {"3", "工行基本户", "0", "0", "1", "1", "2"},
           {"4", "工行一般户", "0", "0", "2", "1", "NULL"},
           {"5", "外行户", "0", "0", "3", "1", "NULL"},
           {"6", "支付宝", "0", "2", "NULL", "1", "NULL"},
           {"9", "工行二户", "0", "0", "2", "1", "NULL"},
           {"11", "无号户", "0", "0", "4", "1", "NULL"}}),
     QStringLiteral("AC_ACCOUNT"), QStringLiteral("11"),
     QStringLiteral("select bankid, bankname, accountno from al_bank order by bankid"),
     Rows({{"1", "工行", "001"}, {"2", "工行", "002"}, {"3", "O'Brien银行", "003"}, {"4", "", ""}})},

    {"fixed_asset_types", &import::masterdata::ImportFixedAssetTypes,
     QStringLiteral("INSERT INTO al_fatype (fatypeid, name, lcode) VALUES (1, '房屋', '09'), (2, '子类', '0901');"),
     QStringLiteral("INSERT INTO assettype (id, name, remainrate) VALUES (1, '房屋', 0.05), (2, '机器', 0.04), (3, '坏', 0),"
                    " (4, '车辆', NULL), (5, '机器', 0.1);"),
     QStringLiteral("al_fatype"), QStringLiteral("name <> '坏'"),
     KindLog(QStringLiteral("导入固定资产类别"),
             {QStringLiteral("导入固定资产类别(房屋)发生错误:名称已存在"), QStringLiteral("导入固定资产类别(坏)发生错误:…"),
              QStringLiteral("导入固定资产类别(机器)发生错误:名称已存在")},
             2, QStringLiteral("导入固定资产类别结束")),
     false, QStringLiteral("select fatypeid, name, remainrate, lcode from al_fatype order by fatypeid"),
     Rows({{"1", "房屋", "NULL", "09"}, {"2", "子类", "NULL", "0901"}, {"3", "机器", "0.04", "0A"},
           {"5", "车辆", "NULL", "0B"}}),
     QStringLiteral("AL_FATYPE"), QStringLiteral("5"), QString(), {}},

    {"fixed_asset_statuses", &import::masterdata::ImportFixedAssetStatuses,
     QStringLiteral("INSERT INTO al_fastatus (statusid, name, needdepr) VALUES (1, '使用中', 1);"),
     QStringLiteral("INSERT INTO usedtype (id, name, depr) VALUES (1, '使用中', 'T'), (2, '未使用', 'F'), (3, '坏', 'T'),"
                    " (4, '经营性租出', 'T'), (5, '不需用', NULL);"),
     QStringLiteral("al_fastatus"), QStringLiteral("name <> '坏'"),
     KindLog(QStringLiteral("导入固定资产使用状态"),
             {QStringLiteral("导入固定资产使用状态(使用中)发生错误:名称已存在"),
              QStringLiteral("导入固定资产使用状态(坏)发生错误:…")},
             3, QStringLiteral("导入固定资产使用状态结束")),
     false, QStringLiteral("select statusid, name, needdepr from al_fastatus order by statusid"),
     Rows({{"1", "使用中", "1"}, {"2", "未使用", "0"}, {"4", "经营性租出", "1"}, {"5", "不需用", "0"}}),
     QStringLiteral("AL_FASTATUS"), QStringLiteral("5"), QString(), {}},

    {"depreciation_methods", &import::masterdata::ImportDepreciationMethods,
     QStringLiteral("INSERT INTO al_fadeprmethod (deprmethodid, name) VALUES (1, '不提折旧'), (2, '工作量法');"),
     QStringLiteral("INSERT INTO depreciate (id, name) VALUES (1, '平均年限法（一）'), (2, '平均年限法（二）'),"
                    " (3, '不计提折旧'), (4, '坏'), (5, '平均年限法'), (6, '双倍余额递减法'), (7, NULL);"),
     QStringLiteral("al_fadeprmethod"), QStringLiteral("name <> '坏'"),
     KindLog(QStringLiteral("导入固定资产折担方法"),
             // A method without a name is read by no statement: it is named.
             {QStringLiteral("导入固定资产折旧方法(id 7)发生错误:字段name为空,不能导入!"),
              QStringLiteral("导入固定资产折旧方法(不计提折旧)发生错误:名称已存在"),
              QStringLiteral("导入固定资产折旧方法(坏)发生错误:…"),
              QStringLiteral("导入固定资产折旧方法(平均年限法)发生错误:名称已存在")},
             2, QStringLiteral("导入固定资产折旧方法结束")),
     false, QStringLiteral("select deprmethodid, name from al_fadeprmethod order by deprmethodid"),
     Rows({{"1", "不计提折旧"}, {"2", "工作量法"}, {"3", "平均年限法"}, {"5", "双倍余额递减法"}}),
     QStringLiteral("AL_FADEPRMETHOD"), QStringLiteral("5"), QString(), {}},

    {"fixed_asset_decrease_types", &import::masterdata::ImportFixedAssetDecreaseTypes,
     QStringLiteral("INSERT INTO al_fadeltype (fadeltypeid, name) VALUES (1, '出售');"),
     QStringLiteral("INSERT INTO incrdecr (id, name, incrordecr) VALUES (1, '出售', 'F'), (2, '报废', 'F'), (3, '购入', 'T'),"
                    " (4, '坏', 'F'), (5, '盘亏', 'F'), (6, '捐赠', 'T'), (7, '其他', 'X'), (8, '报废', 'F');"),
     QStringLiteral("al_fadeltype"), QStringLiteral("name <> '坏'"),
     KindLog(QStringLiteral("导入固定资产减小方式"),
             // A type neither decreasing nor increasing is named by the list that reads it.
             {QStringLiteral("导入固定资产减小方式(其他)发生错误:字段incrordecr为X,不能导入!"),
              QStringLiteral("导入固定资产减小方式(出售)发生错误:名称已存在"),
              QStringLiteral("导入固定资产减小方式(坏)发生错误:…"),
              QStringLiteral("导入固定资产减小方式(报废)发生错误:名称已存在")},
             2, QStringLiteral("导入固定资产减小方式结束")),
     false, QStringLiteral("select fadeltypeid, name from al_fadeltype order by fadeltypeid"),
     Rows({{"1", "出售"}, {"2", "报废"}, {"4", "盘亏"}}), QStringLiteral("AL_FADELTYPE"), QStringLiteral("4"), QString(),
     {}},

    {"fixed_asset_increase_types", &import::masterdata::ImportFixedAssetIncreaseTypes,
     QStringLiteral("INSERT INTO al_fanewtype (newtypeid, name) VALUES (1, '购入');"),
     QStringLiteral("INSERT INTO incrdecr (id, name, incrordecr) VALUES (1, '出售', 'F'), (3, '购入', 'T'), (6, '捐赠', 'T'),"
                    " (7, '其他', 'X'), (9, '坏', 'T'), (10, '出售', 'T');"),
     QStringLiteral("al_fanewtype"), QStringLiteral("name <> '坏'"),
     KindLog(QStringLiteral("导入固定资产增加方式"),
             {QStringLiteral("导入固定资产增加方式(其他)发生错误:字段incrordecr为X,不能导入!"),
              QStringLiteral("导入固定资产增加方式(购入)发生错误:名称已存在"),
              QStringLiteral("导入固定资产增加方式(坏)发生错误:…")},
             2, QStringLiteral("导入固定资产增加方式结束")),
     false, QStringLiteral("select newtypeid, name from al_fanewtype order by newtypeid"),
     Rows({{"1", "购入"}, {"2", "捐赠"}, {"4", "出售"}}), QStringLiteral("AL_FANEWTYPE"), QStringLiteral("4"), QString(), {}},
};

// Adds the parameter to the shared fixture through WithParamInterface instead of TestWithParam,
// because MasterDataTest already brings gtest's Test base and a second one would make the class
// ambiguous.
class FlatKindTest : public MasterDataTest, public ::testing::WithParamInterface<FlatCase> {};

// The first run is checked for log, rows, keys and side effects. The second run sees the target as
// the first left it, so the rows written before now collide with themselves and the count must be
// 0.
TEST_P(FlatKindTest, WritesNewRowsLogsTheRestAndASecondRunAddsNothing) {
    const FlatCase& c = GetParam();
    Target(c.targetSeed);
    Source(c.sourceSeed);
    // Applied after seeding and left in place for both runs, so 坏 fails again the second time and
    // the count still comes to 0.
    RefuseInTarget(c.refusedTable, c.refusedCondition);

    c.routine(base);
    // Taking the log also empties it, so what is taken after the second run belongs to that run
    // alone.
    ExpectLog(TakeLog(), c.log, c.logInAnyOrder);
    EXPECT_EQ(TargetRows(c.rowsSql), c.rows);
    // Expects exactly one register row for the table: a missing or doubled entry fails just as a
    // wrong number does. The name goes into the SQL unquoted by arg, which suits the plain
    // upper-case names in the table.
    EXPECT_EQ(TargetRows(QStringLiteral("select maxkey from as_tablekeys where tablename = '%1'").arg(c.keyName)),
              Rows({{c.maxKey}}));
    if (!c.sideSql.isEmpty()) {
        EXPECT_EQ(TargetRows(c.sideSql), c.sideRows);
    }
    EXPECT_TRUE(SessionsIdle());

    // Runs on the same object and databases, without clearing or seeding anything, since the rows
    // of the first run are the very input being tested.
    c.routine(base);
    const QStringList second = TakeLog();
    // An ASSERT and not an EXPECT, because the next line indexes from the end and would reach
    // before the start of a shorter list.
    ASSERT_GE(second.size(), 3);
    // The log ends in count, closing banner and empty entry, so size - 3 is the count line
    // whatever number of refusals comes before it. The refusal lines themselves are not compared.
    EXPECT_EQ(second[second.size() - 3], QStringLiteral("成功导入0记录!"));
    // Compares whole rows, not just their number, so a second run that altered an existing record
    // would be noticed too. The key register is not compared again.
    EXPECT_EQ(TargetRows(c.rowsSql), c.rows);
    if (!c.sideSql.isEmpty()) {
        EXPECT_EQ(TargetRows(c.sideSql), c.sideRows);
    }
}

// The lambda replaces gtest's numeric suffix with the title, giving names such as
// Kinds/FlatKindTest.WritesNewRowsLogsTheRestAndASecondRunAddsNothing/projects that can be picked
// out with a filter.
INSTANTIATE_TEST_SUITE_P(Kinds, FlatKindTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.title); });

// An empty source list logs the frame's lines with the count 0; the depreciation methods
// rename the target's row all the same.
TEST_F(MasterDataTest, EmptyDepreciationMethodsStillRenameTheTargetMethod) {
    // No Source call follows, so the list read from the source is empty and the rename cannot
    // depend on a source row called 不计提折旧.
    Target(QStringLiteral("INSERT INTO al_fadeprmethod (deprmethodid, name) VALUES (1, '不提折旧');"));
    import::masterdata::ImportDepreciationMethods(base);
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入固定资产折担方法")), QStringLiteral("成功导入0记录!"),
                          Banner(QStringLiteral("导入固定资产折旧方法结束")), QString()});
    EXPECT_EQ(TargetRows(QStringLiteral("select name from al_fadeprmethod")), Rows({{"不计提折旧"}}));
}

// The refusal of a merged method names it as the source stores it.
TEST_F(MasterDataTest, MergedDepreciationMethodIsRefusedUnderItsSourceName) {
    // The target already holds the merged name. The source row spells it 平均年限法（一）, so the
    // collision appears only once the suffix has been dropped for the comparison.
    Target(QStringLiteral("INSERT INTO al_fadeprmethod (deprmethodid, name) VALUES (1, '平均年限法');"));
    Source(QStringLiteral("INSERT INTO depreciate (id, name) VALUES (1, '平均年限法（一）');"));
    import::masterdata::ImportDepreciationMethods(base);
    // Entry 0 is the opening banner, so entry 1 is the first refusal. QList::value gives an empty
    // string when the index is out of range, so a log that is too short fails the comparison
    // instead of ending the program.
    EXPECT_EQ(TakeLog().value(1), QStringLiteral("导入固定资产折旧方法(平均年限法（一）)发生错误:名称已存在"));
}

// The two classes take the target's names in the target only: the source keeps its own,
// and a second run reads them under the target's names again and refuses both.
TEST_F(MasterDataTest, InventoryClassRenameLeavesTheSourceAlone) {
    // The target gets no seed, so the first run writes both classes, 折扣核算 as 折扣 and 其他收费项目核算 as
    // 其他收入. These written rows are what the second run collides with.
    Source(QStringLiteral("INSERT INTO gcm (gcmid, name, kind) VALUES (1, '折扣核算', 1), (2, '其他收费项目核算', 1);"));
    import::masterdata::ImportInventoryClasses(base);
    // Drops the first run's lines; otherwise they would stand in front of the second run's log in
    // the comparison below.
    TakeLog();
    // Queries the source database directly, since the target's rows could not show whether the
    // names had been changed at their origin.
    EXPECT_EQ(testsupport::QueryRows(sourceDb, QStringLiteral("select name from gcm order by gcmid")),
              Rows({{"折扣核算"}, {"其他收费项目核算"}}));
    import::masterdata::ImportInventoryClasses(base);
    // The refusals carry the target's names, which shows that the renaming comes before the name
    // check. Had the source names been checked, neither would have collided and both classes would
    // have been written twice.
    ExpectLog(TakeLog(),
              {Banner(QStringLiteral("导入存货类型开始")), QStringLiteral("导入存货类型(折扣)发生错误:名称已存在"),
               QStringLiteral("导入存货类型(其他收入)发生错误:名称已存在"), QStringLiteral("成功导入0记录!"),
               Banner(QStringLiteral("导入存货类型结束")), QString()},
              true);
    EXPECT_EQ(testsupport::QueryRows(sourceDb, QStringLiteral("select name from gcm order by gcmid")),
              Rows({{"折扣核算"}, {"其他收费项目核算"}}));
}

// Names and codes as hand-typed master data spells them: a source record whose name or code
// the target holds in another letter case, character width or with trailing blanks is the
// target's record (the source's rule), and nothing is written twice.
struct SpellingCase {
    // Used as the test name suffix, under the same limits as in FlatCase: letters, digits and
    // underscores, with no title repeated.
    const char* title;
    void (*routine)(import::TMigration&);
    QString targetSeed;
    QString sourceSeed;
    // Holds the count line as well as any refusals, so it is never empty. SubjectCodeInOtherCase
    // expects the count alone: a subject the target already has is passed over without a line of
    // its own.
    QStringList lines;   // between the banners
    QString rowsSql;
    // Shows the target's own spelling surviving, down to the trailing blank in "101 ". Where a
    // lookup could have created a record, the SQL adds a count(*) column, and a 1 there proves
    // that the existing bank or duty was used.
    QList<QStringList> rows;
};

// A separate overload for this parameter type, needed for the same reason as the one for FlatCase.
void PrintTo(const SpellingCase& c, std::ostream* os) { *os << c.title; }

// Each pair of seeds differs only in spelling where the match is made. In TypeFullNameInOtherCase,
// source type 1 'abc trading' matches target type 10 'ABC Trading' and is not written. Its child,
// lcode 0101 below 01, is written as 11 with parent 10, so the count is 1. In the cash flow case
// the count is 1 although no row is added, because the existing item's name is replaced.
const SpellingCase kSpellingCases[] = {
    {"DepreciationMethodInOtherCase", &import::masterdata::ImportDepreciationMethods,
     QStringLiteral("INSERT INTO al_fadeprmethod (deprmethodid, name) VALUES (1, 'Units Method');"),
     QStringLiteral("INSERT INTO depreciate (id, name) VALUES (1, 'units method');"),
     {QStringLiteral("导入固定资产折旧方法(units method)发生错误:名称已存在"), QStringLiteral("成功导入0记录!")},
     QStringLiteral("select deprmethodid, name from al_fadeprmethod"), Rows({{"1", "Units Method"}})},
    {"DepreciationMethodInOtherWidth", &import::masterdata::ImportDepreciationMethods,
     QStringLiteral("INSERT INTO al_fadeprmethod (deprmethodid, name) VALUES (1, '年数总和法(加速)');"),
     QStringLiteral("INSERT INTO depreciate (id, name) VALUES (1, '年数总和法（加速）');"),
     {QStringLiteral("导入固定资产折旧方法(年数总和法（加速）)发生错误:名称已存在"), QStringLiteral("成功导入0记录!")},
     QStringLiteral("select deprmethodid, name from al_fadeprmethod"), Rows({{"1", "年数总和法(加速)"}})},
    // An item the target holds under the code with a trailing blank takes the source's name.
    {"CashFlowCodeWithTrailingBlank", &import::masterdata::ImportCashFlowItems,
     QStringLiteral("INSERT INTO al_cashflow (flowid, code, name) VALUES (1, '101 ', '旧名');"),
     QStringLiteral("INSERT INTO flow (cashid, name) VALUES (101, '新名');"), {QStringLiteral("成功导入1记录!")},
     QStringLiteral("select flowid, code, name from al_cashflow"), Rows({{"1", "101 ", "新名"}})},
    {"SubjectCodeInOtherCase", &import::masterdata::ImportSubjects,
     QStringLiteral("INSERT INTO al_subject (subjectid, subcode, sclevels, subtypeid, name, allsubname) VALUES"
                    " (5, 'A601', 1, 1, '费用', '管理费用');"),
     QStringLiteral("INSERT INTO subject (subid, subcode, name, fullname) VALUES (1, 'a601', '费用', '管理费用');"),
     {QStringLiteral("成功导入0记录!")}, QStringLiteral("select subjectid, subcode, allsubname from al_subject"),
     Rows({{"5", "A601", "管理费用"}})},
    // The type is the target's, and its child is written under it.
    {"TypeFullNameInOtherCase", &import::masterdata::ImportTraderTypes,
     QStringLiteral("INSERT INTO l_tradertype (tradetypeid, code, lcode, name) VALUES (10, 'A', '01', 'ABC Trading');"),
     QStringLiteral("INSERT INTO crm_tradertype (tradetypeid, lcode, name) VALUES (1, '01', 'abc trading'),"
                    " (2, '0101', '分部');"),
     {QStringLiteral("成功导入1记录!")},
     QStringLiteral("select tradetypeid, name, coalesce(parentid::text, '-') from l_tradertype order by tradetypeid"),
     Rows({{"10", "ABC Trading", "-"}, {"11", "分部", "10"}})},
    {"TypeFullNameInOtherWidthAndTrailingBlank", &import::masterdata::ImportGoodsTypes,
     QStringLiteral("INSERT INTO l_goodstype (gdtypeid, code, lcode, name) VALUES (10, 'A', '01', '好客超市(浦东) ');"),
     QStringLiteral("INSERT INTO goodstype (goodstypeid, lcode, name) VALUES (1, '01', '好客超市（浦东）'),"
                    " (2, '0101', '饮料');"),
     {QStringLiteral("成功导入1记录!")},
     QStringLiteral("select gdtypeid, name, coalesce(parentid::text, '-') from l_goodstype order by gdtypeid"),
     Rows({{"10", "好客超市(浦东) ", "-"}, {"11", "饮料", "10"}})},
    // Lookups by name follow the same rule: the account's branch, subject and bank are the
    // target's, and no second bank is written.
    {"CashBankAccountFindsBranchSubjectAndBank", &import::masterdata::ImportCashBankAccounts,
     QStringLiteral("INSERT INTO d_shop (shopid, code, lcode, name) VALUES (1, 'S1', '01', 'Main Store');"
                    "INSERT INTO al_subject (subjectid, subcode, allsubname) VALUES (1, '1002', '银行存款(基本)');"
                    "INSERT INTO al_bank (bankid, bankname, accountno) VALUES (1, 'ICBC', '001');"),
     QStringLiteral("INSERT INTO shop (shopid, code, name) VALUES (1, 'S1', 'main store ');"
                    "INSERT INTO subject (subid, fullname) VALUES (1, '银行存款（基本）');"
                    "INSERT INTO bank (bankid, name, flag, bankname, bankcode, shopid, subid) VALUES"
                    " (1, '基本户', 'T', 'icbc', '001', 1, 1);"),
     {QStringLiteral("成功导入1记录!")},
     QStringLiteral("select shopid, subjectid, bankid, (select count(*) from al_bank) from ac_account"),
     Rows({{"1", "1", "1", "1"}})},
    {"EmployeeFindsBranchAndDuty", &import::masterdata::ImportEmployees,
     QStringLiteral("INSERT INTO d_shop (shopid, code, lcode, name) VALUES (1, 'S1', '01', '总店(浦东)');"
                    "INSERT INTO am_kind (id, kind, name, kindname) VALUES (5, 122, 'Manager', '职务');"),
     QStringLiteral("INSERT INTO shop (shopid, code, name) VALUES (1, 'S1', '总店（浦东）');"
                    "INSERT INTO employ (empid, empcode, name, duty, shopid) VALUES (1, 'E1', '新人', 'manager ', 1);"),
     {QStringLiteral("成功导入1记录!")},
     QStringLiteral("select shopid, duty, (select count(*) from am_kind) from l_employ"), Rows({{"1", "5", "1"}})},
};

// A class of its own because the parameter type belongs to the fixture: tests on FlatKindTest
// receive a FlatCase and cannot share this table.
class SpellingTest : public MasterDataTest, public ::testing::WithParamInterface<SpellingCase> {};

// One run per case, with no refused row. A spelling that failed to match would show up as an extra
// row, a higher count or an unfilled reference.
TEST_P(SpellingTest, TheTargetsRecordIsFoundUnderTheSourcesRule) {
    const SpellingCase& c = GetParam();
    SetCompatibleFacts();
    Target(c.targetSeed);
    Source(c.sourceSeed);
    c.routine(base);
    const QStringList log = TakeLog();
    // Cuts off the opening banner at the front and the closing banner and empty entry at the end.
    // For a log of five entries, mid(1, 2) keeps entries 1 and 2, the refusal and the count. On
    // failure the whole log is printed, because the trimmed part may hide what went wrong.
    EXPECT_EQ(log.mid(1, log.size() - 3), c.lines) << log.join(QLatin1Char('\n')).toStdString();
    // Checked as well as the log, since a matching count would not reveal a reference that points
    // to the wrong record.
    EXPECT_EQ(TargetRows(c.rowsSql), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Spellings, SpellingTest, ::testing::ValuesIn(kSpellingCases),
                         [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace mdtest
