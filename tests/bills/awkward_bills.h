#pragma once
// Awkward but ordinary source data that every bill kind must carry without losing or
// doubling a bill: bills stamped at the period's edges, bills without a code, a line value
// the arithmetic cannot use, a line whose goods the source lacks, target lists with one name
// twice, and a target connection that dies inside a bill's transaction. A family's test
// lists its kinds in a table and runs these checks over it.
#include <gtest/gtest.h>

#include "core/exception_text.h"
#include "bills/bills_env.h"
#include "data/errors.h"

namespace billtest {

// The line amounts a goods line books into the bill's totals and the stock's value. A kind's
// line columns name exactly those its kind copies: one copied but not named leaves every bill
// refused, one named but not checked gets its bill without that amount written.
inline const QStringList kBookedAmounts{QStringLiteral("amount"), QStringLiteral("taxamt"), QStringLiteral("goodsamt"),
                                        QStringLiteral("appamt")};

struct AwkwardKind {
    const char* word;  // the log's word: lines start "导入" + word
    void (*run)(import::TMigration&, const QDate&, const QDate&);
    const char* header;       // source header table and its id column
    const char* key;
    const char* billColumns;  // a bill every header check passes, besides id, code and date
    const char* billValues;
    const char* lines;        // source line table and the columns of one line besides id and itemno
                              // (nullptr for the kinds without lines);
    const char* lineColumns;  // "%1" in lineValues is the line's goods (goods kinds) or its number
    const char* lineValues;
    const char* nullColumn;   // a line column whose NULL the arithmetic cannot take; nullptr: none
    bool goods;               // the lines name goods
    const char* target;       // target header and line tables (nullptr: no lines)
    const char* targetLines;
    // Lines that name another source record instead of goods: the line column and what the
    // refusal calls the record when the source lacks it. Goods kinds name goodsid, "商品".
    const char* refColumn = nullptr;
    const char* refWhat = nullptr;
    // Kinds whose banners name them otherwise than their bills' lines do: the word of the
    // start banner and that of the closing lines ("付款单(应付帐款)"); nullptr: word.
    const char* startWord = nullptr;
    const char* endWord = nullptr;
    // The case's name where kinds share their source header table; nullptr: that table.
    const char* name = nullptr;
    // A partner id the refusal names when the source lacks its record, besides the goods: the
    // column, on the line (partnerOnLine) or the header, and what the refusal calls it.
    const char* partnerColumn = nullptr;
    const char* partnerWhat = nullptr;
    bool partnerOnLine = false;
};

// A case is named by its source header table, or its own name where kinds share one.
inline const char* CaseName(const AwkwardKind& kind) { return kind.name ? kind.name : kind.header; }
inline void PrintTo(const AwkwardKind& kind, std::ostream* os) { *os << CaseName(kind); }

template <class Base>
class AwkwardBillsTest : public Base, public ::testing::WithParamInterface<AwkwardKind> {
protected:
    QString Word() const { return QString::fromUtf8(GetParam().word); }
    QString Start() const {
        const char* word = GetParam().startWord ? GetParam().startWord : GetParam().word;
        return Banner(QStringLiteral("导入") + QString::fromUtf8(word) + QStringLiteral("开始"));
    }
    QStringList Closing(int count) const {
        return billtest::Closing(QString::fromUtf8(GetParam().endWord ? GetParam().endWord : GetParam().word), count);
    }
    // The lines a written bill of `count` source lines has: none for kinds without lines.
    QString Lines(int count) const { return GetParam().lines ? QString::number(count) : QStringLiteral("0"); }
    // The line column naming a source record the bill is refused without; empty: none.
    QString RefColumn() const {
        return GetParam().goods ? QStringLiteral("goodsid") : QString::fromUtf8(GetParam().refColumn);
    }
    QString RefWhat() const { return GetParam().goods ? QStringLiteral("商品") : QString::fromUtf8(GetParam().refWhat); }
    void Run() { GetParam().run(this->base, kFirstDay, kLastDay); }
    // The amounts the kind's lines book, as its line columns name them.
    QStringList BookedAmounts() const {
        QStringList amounts;
        for (const QString& column : QString::fromUtf8(GetParam().lineColumns).split(QLatin1Char(',')))
            if (kBookedAmounts.contains(column.trimmed())) amounts << column.trimmed();
        return amounts;
    }

    void AddBill(int id, const QString& code, const QString& date) {
        const AwkwardKind& k = GetParam();
        this->Source(QStringLiteral("insert into %1 (%2, code, billdate, %3) values (%4, %5, '%6', %7)")
                         .arg(QString::fromUtf8(k.header), QString::fromUtf8(k.key), QString::fromUtf8(k.billColumns))
                         .arg(id)
                         .arg(code, date, QString::fromUtf8(k.billValues)));
    }
    // One line of the bill: for goods kinds goods 1 (the target's 螺丝 M6) unless told otherwise.
    void AddLine(int id, int itemNo, int goods = 1) {
        const AwkwardKind& k = GetParam();
        if (!k.lines) return;
        this->Source(QStringLiteral("insert into %1 (%2, itemno, %3) values (%4, %5, %6)")
                         .arg(QString::fromUtf8(k.lines), QString::fromUtf8(k.key), QString::fromUtf8(k.lineColumns))
                         .arg(id)
                         .arg(itemNo)
                         .arg(k.goods ? QString::fromUtf8(k.lineValues).arg(goods) : QString::fromUtf8(k.lineValues)));
    }
    // Every trader, the main store, the goods 螺丝 M6 and its unit 个 once more in the
    // target under the same names; the lines the mapping tables log for them.
    QStringList DuplicateTargetNames() {
        QStringList logged{QStringLiteral("目标账套的仓库有重名: 主仓 (ID 10,12),按ID 10对照!")};
        for (const QStringList& trader :
             this->TargetRows(QStringLiteral("select name, traderid from l_trader order by traderid")))
            logged << QStringLiteral("目标账套的往来单位有重名: %1 (ID %2,%3),按ID %2对照!")
                          .arg(trader[0], trader[1], QString::number(trader[1].toInt() + 100));
        logged << QStringLiteral("目标账套的商品有重名: 螺丝 M6 (ID 70,72),按ID 70对照!")
               << QStringLiteral("目标账套的商品单位有重名: 70 个 (ID 80,86),按ID 80对照!");
        this->Target(QStringLiteral(
            "insert into l_trader (traderid, name, shopid) select traderid + 100, name, shopid from l_trader;"
            "insert into l_store (storeid, name, shopid) values (12, '主仓', 1);"
            "insert into l_goods (goodsid, name, specs) values (72, '螺丝', 'M6');"
            "insert into l_goodssku (skuid, goodsid) values (720, 72);"
            "insert into l_goodsunit (unitid, goodsid, unitname, isbase, unittype, rate) values "
            "  (84, 72, '个', 1, 0, 1), (85, 72, '盒', 0, 0, 12), (86, 70, '个', 0, 0, 1)"));
        return logged;
    }
    QList<QStringList> Written() {
        const AwkwardKind& k = GetParam();
        if (!k.targetLines)
            return this->TargetRows(
                QStringLiteral("select billcode, 0 from %1 order by billid").arg(QString::fromUtf8(k.target)));
        return this->TargetRows(QStringLiteral("select h.billcode, count(l.itemno) from %1 h left join %2 l on "
                                               "l.billid = h.billid group by h.billid, h.billcode order by h.billid")
                                    .arg(QString::fromUtf8(k.target), QString::fromUtf8(k.targetLines)));
    }
    QString Refusal(const QString& code, const QString& reason) const {
        return QStringLiteral("导入") + Word() + code + QStringLiteral("时出错: ") + reason;
    }

    // One run over every awkward bill, then a second run that writes nothing new.
    void CarriesEachBillOnceAndSaysWhatItRefused() {
        const AwkwardKind& k = GetParam();
        const QStringList mapped = DuplicateTargetNames();
        struct Bill {
            const char* code;   // SQL text of the code
            const char* date;
            bool read;          // inside the period
        };
        const Bill bills[] = {
            {"'EDGE-FIRST'", "2024-06-01 00:00", true},  {"'EDGE-LAST'", "2024-06-30 23:59:59", true},
            {"'EDGE-MAY'", "2024-05-31 23:59:59", false}, {"'EDGE-JULY'", "2024-07-01 00:00", false},
            {"NULL", "2024-06-10", true},                {"'  '", "2024-06-10", true},
            {"'NULLVALUE'", "2024-06-10", true},         {"'NOGOODS'", "2024-06-10", true},
        };
        int id = 0;
        for (const Bill& b : bills) {
            AddBill(++id, QString::fromUtf8(b.code), QString::fromUtf8(b.date));
            AddLine(id, 1);
        }
        // A further line of the NULLVALUE bill: the bill goes whole or not at all.
        AddLine(7, 2);
        if (k.nullColumn)
            this->Source(QStringLiteral("update %1 set %2 = NULL where %3 = 7 and itemno = 1")
                             .arg(QString::fromUtf8(k.lines), QString::fromUtf8(k.nullColumn), QString::fromUtf8(k.key)));
        const bool sourceLacks = !RefColumn().isEmpty();
        if (sourceLacks)
            this->Source(QStringLiteral("update %1 set %2 = 99 where %3 = 8")
                             .arg(QString::fromUtf8(k.lines), RefColumn(), QString::fromUtf8(k.key)));
        // A bill naming a partner by an id its source list lacks: refused, the id named.
        if (k.partnerColumn) {
            AddBill(9, QStringLiteral("'NOPARTNER'"), QStringLiteral("2024-06-10"));
            AddLine(9, 1);
            this->Source(QStringLiteral("update %1 set %2 = 77 where %3 = 9")
                             .arg(QString::fromUtf8(k.partnerOnLine ? k.lines : k.header),
                                  QString::fromUtf8(k.partnerColumn), QString::fromUtf8(k.key)));
        }
        // A goods line without its quantity in its own unit (the kinds whose lines name unitqty):
        // refused like one without a quantity.
        const bool unitQuantity =
            k.goods && QString::fromUtf8(k.lineColumns).contains(QStringLiteral("unitqty"));
        if (unitQuantity) {
            AddBill(10, QStringLiteral("'NOUNITQTY'"), QStringLiteral("2024-06-10"));
            AddLine(10, 1);
            this->Source(QStringLiteral("update %1 set unitqty = NULL where %2 = 10")
                             .arg(QString::fromUtf8(k.lines), QString::fromUtf8(k.key)));
        }
        // A goods line without one of the amounts it books, each amount its line names in turn:
        // refused like one without a quantity, nothing of the bill written.
        QStringList noAmount;
        if (k.goods) {
            int amountBill = 10;
            for (const QString& column : BookedAmounts()) {
                AddBill(++amountBill, QStringLiteral("'NO-%1'").arg(column.toUpper()), QStringLiteral("2024-06-10"));
                AddLine(amountBill, 1);
                this->Source(QStringLiteral("update %1 set %2 = NULL where %3 = %4")
                                 .arg(QString::fromUtf8(k.lines), column, QString::fromUtf8(k.key))
                                 .arg(amountBill));
                noAmount << Refusal(QStringLiteral("NO-") + column.toUpper(),
                                    QStringLiteral("字段") + column + QStringLiteral("为空,整单不能导入!"));
            }
        }
        const QString noUnitQuantity =
            Refusal(QStringLiteral("NOUNITQTY"), QStringLiteral("字段unitqty为空,整单不能导入!"));
        const QString noPartner =
            k.partnerColumn ? Refusal(QStringLiteral("NOPARTNER"), QString::fromUtf8(k.partnerWhat) +
                                                                     QStringLiteral("ID 77 在源账套中不存在,整单不能导入!"))
                            : QString();
        const QString key = QString::fromUtf8(k.key);
        QStringList refused = {
            QStringLiteral("导入%1(%2=5)时出错: 单据编号为空,不能导入!").arg(Word(), key),
            QStringLiteral("导入%1(%2=6)时出错: 单据编号为空,不能导入!").arg(Word(), key),
        };
        const QString nullValue = Refusal(QStringLiteral("NULLVALUE"), k.nullColumn
                                                                          ? QStringLiteral("字段") +
                                                                                QString::fromUtf8(k.nullColumn) +
                                                                                QStringLiteral("为空,整单不能导入!")
                                                                          : QStringLiteral("…"));
        const QString noGoods = Refusal(QStringLiteral("NOGOODS"),
                                        sourceLacks ? RefWhat() + QStringLiteral("ID 99 在源账套中不存在,整单不能导入!")
                                                : QStringLiteral("…"));
        this->Map();
        EXPECT_EQ(this->TakeLog(), mapped);

        Run();

        // What is written: the bills of the period's edges, and those whose values are usable.
        QStringList expected{Start()};
        expected << refused;
        QList<QStringList> written{{QStringLiteral("EDGE-FIRST"), Lines(1)}, {QStringLiteral("EDGE-LAST"), Lines(1)}};
        if (k.nullColumn) expected << nullValue;
        else written << QStringList{QStringLiteral("NULLVALUE"), Lines(2)};
        if (sourceLacks) expected << noGoods;
        else written << QStringList{QStringLiteral("NOGOODS"), Lines(1)};
        if (k.partnerColumn) expected << noPartner;
        if (unitQuantity) expected << noUnitQuantity;
        expected << noAmount;
        ExpectLog(this->log.lines, expected + Closing(int(written.size())));
        EXPECT_EQ(Written(), written);

        // The second run finds what the first wrote and refuses the rest again.
        this->log.lines.clear();
        Run();
        QStringList again{Start(), Refusal(QStringLiteral("EDGE-FIRST"), QStringLiteral("…")),
                          Refusal(QStringLiteral("EDGE-LAST"), QStringLiteral("…"))};
        again << refused << nullValue << noGoods;
        if (k.partnerColumn) again << noPartner;
        if (unitQuantity) again << noUnitQuantity;
        again << noAmount;
        ExpectLog(this->log.lines, again + Closing(0));
        EXPECT_EQ(Written(), written);
    }

    // A target connection that dies inside a bill's transaction ends the run with the
    // server's reason, which the bill's line names too; the bill before stays, nothing of the
    // bill or those after is written.
    void KilledTargetConnectionEndsTheRunWithTheServersReason() {
        const AwkwardKind& k = GetParam();
        this->Target(QStringLiteral(
            "create function kill_own_session() returns trigger language plpgsql as $$ "
            "begin perform pg_terminate_backend(pg_backend_pid()); return new; end $$;"
            "create trigger kill_own_session before insert on %1 for each row when (new.billcode = 'KILLED') "
            "execute function kill_own_session()")
                         .arg(QString::fromUtf8(k.target)));
        AddBill(1, QStringLiteral("'FIRST'"), QStringLiteral("2024-06-10"));
        AddBill(2, QStringLiteral("'KILLED'"), QStringLiteral("2024-06-11"));
        AddBill(3, QStringLiteral("'LATER'"), QStringLiteral("2024-06-12"));
        for (int id = 1; id <= 3; ++id) AddLine(id, 1);
        this->Map();

        QString reason;
        try {
            Run();
            ADD_FAILURE() << "the run went on";
        } catch (const data::EDatabaseError& e) {
            // As the user reads it: the side and the cause, the server's words after them.
            reason = core::ExceptionText(e);
            EXPECT_TRUE(reason.endsWith(e.Message())) << reason.toStdString();
        }

        EXPECT_FALSE(reason.trimmed().isEmpty());
        EXPECT_EQ(this->log.lines, (QStringList{Start(), Refusal(QStringLiteral("KILLED"), reason)}));
        EXPECT_EQ(Written(), (QList<QStringList>{{QStringLiteral("FIRST"), Lines(1)}}));
    }
};

}  // namespace billtest

// A family's awkward-bill tests: its fixture (AwkwardBillsTest over the family's own test
// base) run over its table of kinds, each instance named as CaseName says.
#define AWKWARD_BILL_TESTS(Fixture, kinds)                                                                   \
    TEST_P(Fixture, CarriesEachBillOnceAndSaysWhatItRefused) { CarriesEachBillOnceAndSaysWhatItRefused(); } \
    TEST_P(Fixture, KilledTargetConnectionEndsTheRunWithTheServersReason) {                                  \
        KilledTargetConnectionEndsTheRunWithTheServersReason();                                              \
    }                                                                                                        \
    INSTANTIATE_TEST_SUITE_P(Kinds, Fixture, ::testing::ValuesIn(kinds),                                     \
                             [](const auto& info) { return std::string(billtest::CaseName(info.param)); })
