// Whole runs through the main form where the target refuses one record's statement with a
// given SQLSTATE (a trigger raises it for one goods, or for one bill): a failure of that
// record's data refuses it alone and the run goes on; a failure of the target as a whole (a full
// disk, no memory, a read-only database, a right the login lacks, a statement time-out, a
// server that reads no file) ends the run at once with one sentence naming the target and the
// cause, having written only whole records.
#include <gtest/gtest.h>

#include "data/connection.h"
#include "e2e_support.h"

using namespace shell;
using namespace e2e;

namespace {

struct FailureClassCase {
    const char* title;
    const char* sqlState;
    // The sentence of a failure that ends the run, before the server's own words; nullptr for
    // a failure that refuses the record alone.
    const char* endsWith;
};

void PrintTo(const FailureClassCase& c, std::ostream* os) { *os << c.title; }

const FailureClassCase kFailureClasses[] = {
    {"NumericOutOfRange", "22003", nullptr},
    {"StringTooLong", "22001", nullptr},
    {"CheckViolation", "23514", nullptr},
    {"UniqueViolation", "23505", nullptr},
    {"DiskFull", "53100", "目标账套所在服务器的磁盘已满,不能再写入: "},
    {"OutOfMemory", "53200", "目标账套所在服务器的内存不足: "},
    {"ReadOnly", "25006", "目标账套是只读的,不能写入: "},
    {"NoPrivilege", "42501", "登录用户没有目标账套所需的权限: "},
    {"StatementTimeOut", "57014", "目标账套的语句执行超时: "},
    {"ServerIo", "58030", "目标账套所在服务器读写文件出错: "},
};

class FailureClassRunTest : public MainFormTest, public ::testing::WithParamInterface<FailureClassCase> {
protected:
    void SetUp() override {
        LoadAccountSets({QStringLiteral("source_account_set.sql"), QStringLiteral("bill_source.sql")},
                        {QStringLiteral("target_account_set.sql"), QStringLiteral("bill_target.sql")});
    }

    // The target refuses the rows of `table` for which `when` holds with the case's SQLSTATE.
    void RefuseRows(const QString& table, const QString& when) {
        testsupport::ExecSql(sets.target,
                             QStringLiteral("create function refuse_row() returns trigger language plpgsql as $$ begin "
                                            "  raise exception 'refused for the test' using errcode = '%1'; end $$;"
                                            "create trigger refuse_row before insert on %2 for each row when (%3) "
                                            "execute function refuse_row()")
                                 .arg(QLatin1String(GetParam().sqlState), table, when));
    }

    QStringList Run(const std::function<void(TfrmVelmTrnToOrsk&)>& choose) {
        return RunThroughMainForm(choose, GetParam().endsWith == nullptr);
    }
};

// The second of three goods is refused by the target.
TEST_P(FailureClassRunTest, AGoodsRefusedByTheTarget) {
    const FailureClassCase& c = GetParam();
    RefuseRows(QStringLiteral("l_goods"), QStringLiteral("new.code = 'G002'"));
    const QStringList log = Run([](TfrmVelmTrnToOrsk& form) { form.ckbSelAll1->click(); });
    const QString joined = log.join(QLatin1Char('\n'));
    const QStringList named = Matching(log, QStringLiteral("G002"));
    ASSERT_FALSE(named.isEmpty()) << joined.toStdString();
    EXPECT_TRUE(named.first().contains(QStringLiteral("refused for the test"))) << joined.toStdString();
    if (!c.endsWith) {
        // Refused alone: the goods after it is written, and the run goes on to the kinds after.
        EXPECT_EQ(Target(QStringLiteral("select string_agg(code, ',' order by code) from l_goods"
                                        " where code in ('G001','G002','G003')"))
                      .value(0)
                      .value(0),
                  QStringLiteral("G001,G003"));
        EXPECT_FALSE(Matching(log, QStringLiteral("^导入往来单位")).isEmpty()) << joined.toStdString();
        return;
    }
    // Ended once: the sentence is the log's last line, said once, and no record after the
    // refused one was sent.
    // The server's words run over several lines after the sentence.
    const QStringList ended = Matching(log, QStringLiteral("导入中止"));
    ASSERT_EQ(ended.size(), 1) << joined.toStdString();
    EXPECT_EQ(ended.first(), QStringLiteral("导入货品时出错,导入中止: ") + QString::fromUtf8(c.endsWith) +
                                 QStringLiteral("ERROR:  refused for the test"))
        << joined.toStdString();
    // The record that met it is named once, with the same words; none after it.
    EXPECT_EQ(Matching(log, QStringLiteral("^导入货品资料\\(")),
              QStringList{QStringLiteral("导入货品资料(G002 毛巾 大号)发生错误:") + QString::fromUtf8(c.endsWith) +
                          QStringLiteral("ERROR:  refused for the test")})
        << joined.toStdString();
    EXPECT_EQ(Target(QStringLiteral("select count(*) from l_goods where code in ('G002','G003')")).value(0).value(0),
              QStringLiteral("0"));
    EXPECT_TRUE(Matching(log, QStringLiteral("^导入往来单位")).isEmpty()) << joined.toStdString();
}

// A bill's line refused by the target, in the bill mode: the same rule for bills.
TEST_P(FailureClassRunTest, ABillRefusedByTheTarget) {
    const FailureClassCase& c = GetParam();
    RefuseRows(QStringLiteral("p_orderdetail"), QStringLiteral("true"));
    const QStringList log = Run([](TfrmVelmTrnToOrsk& form) {
        form.rbBusiness->click();
        form.ckbSelAll1->click();
        form.ckbSelAll2->click();
    });
    const QString joined = log.join(QLatin1Char('\n'));
    const QStringList refused = Matching(log, QStringLiteral("refused for the test"));
    ASSERT_FALSE(refused.isEmpty()) << joined.toStdString();
    EXPECT_EQ(Target(QStringLiteral("select count(*) from p_order")).value(0).value(0), QStringLiteral("0"))
        << "a bill refused leaves no header";
    if (!c.endsWith) {
        EXPECT_TRUE(Matching(log, QStringLiteral("导入中止")).isEmpty()) << joined.toStdString();
        return;
    }
    const QStringList ended = Matching(log, QStringLiteral("导入中止"));
    ASSERT_EQ(ended.size(), 1) << joined.toStdString();
    EXPECT_TRUE(ended.first().contains(QStringLiteral("导入中止: ") + QString::fromUtf8(c.endsWith)))
        << joined.toStdString();
}

class WideFigureRunTest : public MainFormTest {
protected:
    void SetUp() override {
        LoadAccountSets({QStringLiteral("source_account_set.sql"), QStringLiteral("bill_source.sql")},
                        {QStringLiteral("target_account_set.sql"), QStringLiteral("bill_target.sql")});
    }
};

// A bill figure one digit wider than its target column (numeric(18,2)) is refused with its
// bill, found before anything is sent; the kinds after it are written as ever.
TEST_F(WideFigureRunTest, ABillFigureWiderThanItsColumnRefusesThatBillAlone) {
    // A source column wider than the target's, as some account sets have.
    testsupport::ExecSql(sets.source, QStringLiteral("alter table porder alter column amount type numeric(30,2);"
                                                     "update porder set amount = 12345678901234567.25 where code = 'PO-1'"));
    const QStringList log = RunThroughMainForm([](TfrmVelmTrnToOrsk& form) {
        form.rbBusiness->click();
        form.ckbSelAll1->click();
        form.ckbSelAll2->click();
    });
    const QString joined = log.join(QLatin1Char('\n'));
    EXPECT_EQ(Matching(log, QStringLiteral("PO-1")).value(0).endsWith(
                  QStringLiteral("numeric field overflow: p_order.amount numeric(18,2) cannot hold 12345678901234567.25")),
              true)
        << joined.toStdString();
    EXPECT_TRUE(Matching(log, QStringLiteral("导入中止")).isEmpty()) << joined.toStdString();
    // The order after it is written.
    EXPECT_EQ(Target(QStringLiteral("select string_agg(billcode, ',') from p_order")).value(0).value(0),
              QStringLiteral("PO-LATE"));
    // The sales bill after the orders is written.
    EXPECT_NE(Target(QStringLiteral("select count(*) from s_sale")).value(0).value(0), QStringLiteral("0"))
        << joined.toStdString();
}

// The source fails a whole run as the tool's own source session meets it (the ODBC session,
// on the stand-in through the PostgreSQL ODBC driver): its goods are locked by another
// session, read with a right the login lacks, or the session is ended as they are read. The
// run ends once, at the goods, with the source's sentence; no goods is written.
struct SourceFailureCase {
    const char* title;
    // Made of the source's goods before the run (the table is kept as goods_kept beneath a
    // view named goods where the case needs one); nullptr: `locked` is held locked once both
    // sides are connected ("连接" itself tells a table held locked).
    const char* goodsView;
    // The end of the run's last line from "导入中止: " on, the driver's words left out, as a
    // pattern: a lock is told by every table of the statement that waited, in its order.
    const char* told;
    const char* locked = nullptr;
};

void PrintTo(const SourceFailureCase& c, std::ostream* os) { *os << c.title; }

const SourceFailureCase kSourceFailures[] = {
    {"LockHeld", nullptr, "源账套的表(goods|goods、[^被]*之一)被另一个会话锁定,等待超时!", "goods"},
    // A table the goods statement joins: the server names none, the statement's tables are
    // told, this one among them.
    {"LockHeldOnAJoinedTable", nullptr, "源账套的表([^被]*、)?goodsunit(、[^被]*)?(之一)?被另一个会话锁定,等待超时!", "goodsunit"},
    // A right missing only once rows are read (连接 reads every table the kinds read, so a table
    // the login may not read at all is told there): each row asks a function that reads the
    // goods with its owner's rights, which lack them.
    {"NoPrivilege",
     "do $$ begin create role e2e_goods_reader nologin; exception when duplicate_object then null; end $$;"
     "create function e2e_goods_denied() returns boolean language plpgsql security definer as"
     " $f$ begin perform 1 from goods_kept limit 1; return true; end $f$;"
     "alter function e2e_goods_denied() owner to e2e_goods_reader;"
     "create view goods as select g.* from goods_kept g where e2e_goods_denied()",
     "登录用户没有源账套所需的权限: "},
    {"SessionEnded",
     "create view goods as select g.* from goods_kept g where pg_terminate_backend(pg_backend_pid())",
     "与源账套的连接已断开: "},
};

class SourceFailureRunTest : public MainFormTest, public ::testing::WithParamInterface<SourceFailureCase> {
protected:
    void SetUp() override {
        LoadAccountSets({QStringLiteral("source_account_set.sql"), QStringLiteral("bill_source.sql")},
                        {QStringLiteral("target_account_set.sql"), QStringLiteral("bill_target.sql")});
    }
    void TearDown() override {
        if (holder.Connected()) holder.Close();
    }
    data::TADOConnection holder;
};

TEST_P(SourceFailureRunTest, EndsTheRunOnceWithTheSourcesSentence) {
    const SourceFailureCase& c = GetParam();
    if (c.goodsView) {
        testsupport::ExecSql(sets.source,
                             QStringLiteral("alter table goods rename to goods_kept;") + QString::fromUtf8(c.goodsView));
    }
    const QStringList log = RunThroughMainForm(
        [this, &c](TfrmVelmTrnToOrsk& form) {
            // A lock wait of a second: the tool's own 30 s are half of a 60 s time-out.
            form.Migration().adoSQLServer.SetCommandTimeout(2);
            form.ckbSelAll1->click();
            if (!c.locked) return;
            holder.SetConnectionString(testsupport::TargetConnectionString(sets.source));
            holder.Open();
            holder.Execute(QStringLiteral("begin"));
            holder.Execute(QStringLiteral("lock table %1 in access exclusive mode").arg(QLatin1String(c.locked)));
        },
        false);
    const QString joined = log.join(QLatin1Char('\n'));
    const QStringList ended = Matching(log, QStringLiteral("导入中止"));
    ASSERT_EQ(ended.size(), 1) << joined.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^导入货品时出错,导入中止: ") + QString::fromUtf8(c.told))
                    .match(ended.first())
                    .hasMatch())
        << joined.toStdString();
    EXPECT_EQ(Target(QStringLiteral("select count(*) from l_goods where code in ('G001','G002','G003')")).value(0).value(0),
              QStringLiteral("0"));
    EXPECT_TRUE(Matching(log, QStringLiteral("^导入往来单位")).isEmpty()) << joined.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Causes, SourceFailureRunTest, ::testing::ValuesIn(kSourceFailures),
                         [](const auto& info) { return std::string(info.param.title); });

INSTANTIATE_TEST_SUITE_P(States, FailureClassRunTest, ::testing::ValuesIn(kFailureClasses),
                         [](const auto& info) { return std::string(info.param.title); });

}  // namespace
