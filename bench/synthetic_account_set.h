#pragma once
// A large synthetic source account set of the shape the tests use, generated inside the
// source database with generate_series, so that making it costs seconds, not minutes.
// Every master-data kind gets rows; goods, traders and employees get many.
#include <QString>
#include <QStringList>

namespace bench {

struct SyntheticSize {
    int goods = 20000;        // each with three units and a price for its base unit
    int traders = 5000;       // each with an address and a contact
    int employees = 2000;
    int typeFanOut = 3;       // goods-type tree: four levels, fanOut children per node
};

// The lcode values of a tree with `levels` levels and `fanOut` children per node, as a
// subquery with the column `code`: each level's codes extend their parent's by two digits.
inline QString TreeCodes(int fanOut, int levels) {
    QStringList parts;
    for (int level = 1; level <= levels; ++level) {
        QStringList code, from;
        for (int i = 0; i < level; ++i) {
            const QString v = QChar(u'a' + i);
            code << QStringLiteral("lpad(%1::text, 2, '0')").arg(v);
            from << QStringLiteral("generate_series(1, %1) %2").arg(fanOut).arg(v);
        }
        parts << QStringLiteral("SELECT %1 AS code FROM %2").arg(code.join(QStringLiteral(" || ")), from.join(QStringLiteral(", ")));
    }
    return QStringLiteral("(") + parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") t");
}

// A tree table filled from TreeCodes: id by code order, name = prefix + code.
inline QString TreeInsert(const QString& table, const QString& idColumn, const QString& namePrefix, int fanOut, int levels) {
    return QStringLiteral("INSERT INTO %1 (%2, lcode, name) SELECT row_number() OVER (ORDER BY code), code, '%3' || code FROM %4")
        .arg(table, idColumn, namePrefix, TreeCodes(fanOut, levels));
}

// The statements that fill a fresh source database (tests/fixtures/source/*.sql loaded).
inline QStringList SyntheticSourceSql(const SyntheticSize& n) {
    const QString goods = QString::number(n.goods);
    const QString traders = QString::number(n.traders);
    const QString employees = QString::number(n.employees);
    const QString fan = QString::number(n.typeFanOut);
    QStringList sql;
    sql << QStringLiteral("INSERT INTO shop (shopid, code, name) SELECT i, 'S' || i, '分店' || i FROM generate_series(0, 5) i");
    sql << QStringLiteral("INSERT INTO currency (moneyid, shopid, name, rate) VALUES (0, 1, '人民币', 1), (2, 1, '美元', 7.1),"
                          " (3, 1, '欧元', 7.8)");
    sql << QStringLiteral("INSERT INTO subject (subid, subcode, name, fullname, dcflag, detailflag)"
                          " SELECT i, (1000 + i)::text, '科目' || i, '科目' || i, 'T', 'T' FROM generate_series(1, 100) i");
    sql << QStringLiteral("INSERT INTO department (id, code, name, shopid)"
                          " SELECT i, 'D' || i, '部门' || i, 1 + i % 5 FROM generate_series(1, 50) i");
    sql << QStringLiteral("INSERT INTO emptype (emptypeid, name) SELECT i, '类别' || i FROM generate_series(1, 10) i");
    sql << QStringLiteral("INSERT INTO o_position (id, code, name) SELECT i, 'P' || i, '职位' || i FROM generate_series(1, 20) i");
    sql << QStringLiteral("INSERT INTO employ (empid, empcode, name, duty, postdate, sex, bank, bankno, positionid, emptypeid,"
                          " shopid, department) SELECT i, 'E' || i, '员工' || i, '职务' || (i % 30), '2020-01-01', 'T',"
                          " '工行', '6222' || i, 1 + i % 20, 1 + i % 10, 1 + i % 5, 1 + i % 50"
                          " FROM generate_series(1, %1) i").arg(employees);
    sql << TreeInsert(QStringLiteral("goodstype"), QStringLiteral("goodstypeid"), QStringLiteral("类"), n.typeFanOut, 4);
    sql << QStringLiteral("INSERT INTO gcm (gcmid, name, kind, isubid, ssubid)"
                          " SELECT i, '存货类' || i, 0, i, i + 10 FROM generate_series(1, 10) i");
    // Goods hang on the leaves of the tree (the longest codes).
    sql << QStringLiteral("INSERT INTO goods (goodsid, code, name, specs, kind, batchctrl, gcmid, goodstypeid, clientid)"
                          " SELECT i, 'G' || lpad(i::text, 6, '0'), '货品' || i, '规格' || (i % 7), 0, 'F', 1 + i % 10,"
                          "  (SELECT goodstypeid FROM goodstype WHERE length(lcode) = 8 ORDER BY lcode"
                          "   OFFSET i % (%2 * %2 * %2 * %2) LIMIT 1), 1 + i % %3"
                          " FROM generate_series(1, %1) i").arg(goods, fan, traders);
    sql << QStringLiteral("INSERT INTO goodsunit (unitid, goodsid, unitname, unittype, rate, sprice, pprice, barcode)"
                          " SELECT g * 3 + u, g, (ARRAY['个', '盒', '箱'])[u + 1], u, (ARRAY[1, 12, 144])[u + 1],"
                          "  10 * (u + 1), 8 * (u + 1), '69' || (g * 3 + u) FROM generate_series(1, %1) g, generate_series(0, 2) u")
               .arg(goods);
    sql << QStringLiteral("INSERT INTO shopprice (shopid, unitid, sprice, pprice)"
                          " SELECT 1, g * 3, 11, 8 FROM generate_series(1, %1) g").arg(goods);
    sql << TreeInsert(QStringLiteral("area"), QStringLiteral("areaid"), QStringLiteral("地区"), 3, 2);
    sql << TreeInsert(QStringLiteral("crm_tradertype"), QStringLiteral("tradetypeid"), QStringLiteral("往来类"), 3, 2);
    sql << QStringLiteral("INSERT INTO client (clientid, code, shortname, name, clientkind, tradetypeid, areaid, shopid,"
                          " departmentid, empid, traderid)"
                          " SELECT i, 'C' || i, '单位' || i, '单位全称' || i, 1 + i % 2, 1 + i % 12, 1 + i % 12, 1 + i % 5,"
                          "  1 + i % 50, 1 + i % %2, i FROM generate_series(1, %1) i").arg(traders, employees);
    sql << QStringLiteral("INSERT INTO clientaddress (addressid, clientid, shipto, consignee, consigneephone)"
                          " SELECT i, i, '地址' || i, '收货人' || i, '139' || i FROM generate_series(1, %1) i").arg(traders);
    sql << QStringLiteral("INSERT INTO crm_linkman (linkmanid, traderid, code, name, sex)"
                          " SELECT i, i, 'L' || i, '联系人' || i, i % 2 FROM generate_series(1, %1) i").arg(traders);
    sql << QStringLiteral("INSERT INTO store (storeid, name, shopid) SELECT i, '仓库' || i, 1 + i % 5 FROM generate_series(1, 20) i");
    sql << QStringLiteral("INSERT INTO sat (satid, name, isin) SELECT i, '出入库' || i, 'T' FROM generate_series(1, 10) i");
    sql << QStringLiteral("INSERT INTO bank (bankid, name, flag, bankname, bankcode, shopid, subid)"
                          " SELECT i, '账户' || i, CASE WHEN i % 2 = 0 THEN 'T' ELSE 'F' END, '银行' || (i % 3), '62' || i,"
                          "  1 + i % 5, i FROM generate_series(1, 20) i");
    sql << QStringLiteral("INSERT INTO paytype (paytypeid, name, bankid) SELECT i, '付款' || i, i FROM generate_series(1, 10) i");
    sql << TreeInsert(QStringLiteral("ietype"), QStringLiteral("ietypeid"), QStringLiteral("收支"), 5, 2);
    sql << QStringLiteral("INSERT INTO operator (opid, opcode, opname, pass, empid, shopid)"
                          " SELECT i, 'O' || i, '操作员' || i, 'pw' || i, i, 1 + i % 5 FROM generate_series(1, 50) i");
    sql << QStringLiteral("INSERT INTO j_project (projectid, code, name, shopid, empid, clientid)"
                          " SELECT i, 'J' || i, '项目' || i, 1 + i % 5, i, i FROM generate_series(1, 500) i");
    sql << QStringLiteral("INSERT INTO assettype (id, name, remainrate) SELECT i, '资产类' || i, 0.05 FROM generate_series(1, 10) i");
    sql << QStringLiteral("INSERT INTO usedtype (id, name, depr) SELECT i, '状态' || i, 'T' FROM generate_series(1, 10) i");
    sql << QStringLiteral("INSERT INTO depreciate (id, name) SELECT i, '方法' || i FROM generate_series(1, 10) i");
    sql << QStringLiteral("INSERT INTO incrdecr (id, name, incrordecr) SELECT i, '方式' || i,"
                          " CASE WHEN i % 2 = 0 THEN 'T' ELSE 'F' END FROM generate_series(1, 20) i");
    sql << QStringLiteral("INSERT INTO flow (cashid, name, dcflag, detailflag)"
                          " SELECT i, '现金流量' || i, 'T', 'T' FROM generate_series(1, 100) i");
    return sql;
}

// Lines per synthetic bill.
constexpr int kBillLines = 5;

// Bills of the target's current period (June 2024) on top of SyntheticSourceSql(n): the
// first half purchase receipts, the rest sales bills, each with kBillLines lines of
// different goods in their base unit. Every partner, goods and unit they name is one the
// master-data mode carries, and each bill's store belongs to the bill's own branch (store s
// is branch 1 + s % 5's, bill i is branch 1 + i % 5's: store 5 + i % 15), so each bill can be
// written whole.
inline QStringList SyntheticBillSql(const SyntheticSize& n, int bills) {
    const QString goods = QString::number(n.goods);
    const QString traders = QString::number(n.traders);
    const QString employees = QString::number(n.employees);
    const QString lines = QString::number(kBillLines);
    // Each family: header and line table, the header's key, the code prefix, a unit price
    // and how many bills.
    const struct {
        const char* header;
        const char* lineTable;
        const char* key;
        const char* prefix;
        const char* price;
        int count;
    } families[] = {
        {"recieved", "rcvddetail", "recievedid", "R", "2", bills / 2},
        {"invoice", "saledetail", "invoiceid", "S", "3", bills - bills / 2},
    };
    QStringList sql;
    for (const auto& f : families) {
        const QString count = QString::number(f.count);
        // Partners spread over the lists.
        sql << QStringLiteral("INSERT INTO %1 (%2, code, billdate, clientid, shopid, opid, storeid, exemanid, departmentid,"
                              " termdays, totalamt)"
                              " SELECT i, '%3' || lpad(i::text, 8, '0'), timestamp '2024-06-01' + (i % 30) * interval '1 day',"
                              "  1 + i % %4, 1 + i % 5, 1 + i % 50, 5 + i % 15, 1 + i % %5, 1 + i % 50, 30, %6 * %7 * 45"
                              " FROM generate_series(1, %8) i")
                   .arg(QLatin1String(f.header), QLatin1String(f.key), QLatin1String(f.prefix), traders, employees,
                        lines, QLatin1String(f.price), count);
        sql << QStringLiteral("INSERT INTO %1 (%2, itemno, goodsid, unitid, unitprice, quantity, price, nprice, amount,"
                              " unitqty, goodsamt, taxamt)"
                              " SELECT b, l, g, g * 3, %3, 45, %3, %3, %3 * 45, 45, %3 * 45, 0"
                              " FROM generate_series(1, %4) b, generate_series(1, %5) l,"
                              "  LATERAL (SELECT 1 + (b * %5 + l) % %6 AS g) x")
                   .arg(QLatin1String(f.lineTable), QLatin1String(f.key), QLatin1String(f.price), count, lines, goods);
    }
    return sql;
}

}  // namespace bench
