// Whole runs through the main form whose target connection is cut, as a network cuts it,
// while records or bills are on their way unanswered: what the log names, what the target
// holds, and a run after it that ends the same as a run that was never cut.
#include <QRadioButton>
#include <QThread>
#include <atomic>
#include <functional>
#include <thread>
#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/query.h"
#include "e2e_support.h"
#include "support/cut_connection.h"

using namespace shell;
using namespace e2e;

namespace {

const QString kUnknownLine = QStringLiteral("^与目标账套的连接已断开,");
const QString kUnknownTail = QStringLiteral(",其后发出的数据可能已写入目标账套,也可能未写入,重新导入一次即可确定!$");

struct CutCase {
    const char* title;
    bool bills;           // the bill mode, else the master-data mode
    const char* source;   // many records of one kind
    // The table and code column the records are written to, and the code from which on they
    // wait for another session: the ones from there on stay unanswered until the cut. With no
    // such code, the table is held locked whole instead: the first statement of the run that
    // reads or writes it waits, and what it waits for stays unanswered.
    const char* table;
    const char* codeColumn;
    const char* heldFrom;
    // A line naming a record as not imported (a note on a record imported without something
    // is not one); its one capture is the record's code.
    const char* notImported;
    // What the unknown-outcome line names as the last written (before kUnknownTail), and the
    // rows of it in the target, where %1 is the pattern's one capture.
    const char* lastWritten;
    const char* lastInTarget;
    // The records of the kind as the target holds them, keys left out: code first.
    const char* written;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.title; }

// Cuts the form's target session once its backend waits for the lock the test holds, which
// the records from the case's code on wait for: those and whatever the tool sends after them
// stay unanswered. The tool is given a moment to send more and wait itself; then the session
// is cut and the lock let go (letGo), so that the backend goes on with what it had received by
// then. Works beside the form, which runs on the test's thread.
class CutWhileHeld {
public:
    CutWhileHeld(data::TADOConnection& holder, std::function<void()> letGo)
        : holder_(holder), letGo_(std::move(letGo)), thread_([this] { Watch(); }) {}
    ~CutWhileHeld() {
        stop_ = true;
        thread_.join();
    }

    std::atomic<qint64> pid{0};   // the backend of the session to cut, told before the run starts
    std::atomic<bool> cut{false};

private:
    void Watch() {
        data::TADOQuery waiting;
        waiting.SetConnection(&holder_);
        while (!stop_) {
            if (const qint64 backend = pid) {
                waiting.SetSQL(QStringLiteral("select client_port from pg_stat_activity where pid = %1"
                                              " and wait_event_type = 'Lock'")
                                   .arg(backend));
                waiting.Open();
                if (!waiting.IsEmpty()) {
                    const int port = waiting.Fields(0)->AsInteger();
                    waiting.Close();
                    QThread::msleep(300);
                    testsupport::CutSocket(port);
                    cut = true;
                    letGo_();
                    return;
                }
                waiting.Close();
            }
            QThread::msleep(20);
        }
    }

    data::TADOConnection& holder_;
    std::function<void()> letGo_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class CutConnectionRunTest : public MainFormTest, public ::testing::WithParamInterface<CutCase> {
protected:
    static QStringList Files(bool target) {
        return target ? QStringList{QStringLiteral("target_account_set.sql"), QStringLiteral("bill_target.sql")}
                      : QStringList{QStringLiteral("source_account_set.sql"), QStringLiteral("bill_source.sql")};
    }

    void SetUp() override {
        LoadAccountSets(Files(false), Files(true));
        testsupport::ExecSql(sets.source, QString::fromUtf8(GetParam().source));
    }

    void TearDown() override {
        if (other.Connected()) other.Close();
        if (locker.Connected()) locker.Close();
    }

    // From the case's code on, each record's row waits for a lock a session of the test holds,
    // so that the records from there on stay unanswered while the ones after them are sent.
    void HoldBack() {
        const CutCase& c = GetParam();
        other.SetConnectionString(testsupport::TargetConnectionString(sets.target));
        other.Open();
        if (!c.heldFrom) {
            // Held on a session of its own: one in a transaction reads the activity it watches
            // as it was when the transaction began.
            locker.SetConnectionString(testsupport::TargetConnectionString(sets.target));
            locker.Open();
            locker.Execute(QStringLiteral("begin"));
            locker.Execute(QStringLiteral("lock table %1 in access exclusive mode").arg(QString::fromUtf8(c.table)));
            return;
        }
        const QString held = QString::fromUtf8(c.heldFrom);
        const QString prefix =
            held.contains(u'-') ? held.section(u'-', 0, 0) + QStringLiteral("-%") : held.left(1) + u'%';
        testsupport::ExecSql(sets.target, QStringLiteral(
            "create function hold_back() returns trigger language plpgsql as $$ begin"
            "  perform pg_advisory_xact_lock_shared(%1); return new; end $$;"
            "create trigger hold_back before insert on %2 for each row"
            "  when (new.%3 like '%4' and new.%3 >= '%5') execute function hold_back()")
            .arg(kHoldKey).arg(QString::fromUtf8(c.table), QString::fromUtf8(c.codeColumn), prefix, held));
        other.Execute(QStringLiteral("select pg_advisory_lock(%1)").arg(kHoldKey));
    }

    // Waits for the cut session's backend to end: what it had received by the cut is written,
    // or not, by then.
    void AwaitEnd(qint64 pid) {
        for (int i = 0; i < 600; ++i) {
            if (testsupport::QueryRows(sets.target,
                                       QStringLiteral("select 1 from pg_stat_activity where pid = %1").arg(pid))
                    .isEmpty())
                return;
            QThread::msleep(50);
        }
        FAIL() << "the cut session's backend never ended";
    }

    // Lets go of what HoldBack holds.
    void LetGo() {
        if (locker.Connected())
            locker.Execute(QStringLiteral("rollback"));
        else
            other.Execute(QStringLiteral("select pg_advisory_unlock(%1)").arg(kHoldKey));
    }

    static constexpr int kHoldKey = 4242;
    data::TADOConnection other;
    data::TADOConnection locker;

    // The mode and ticks of the case, with keys drawn in small chunks so that a chunk is
    // drawn beside the connection many times while records are on their way.
    // A command time-out bounds the wait for the held records, should the cut never come.
    std::function<void(TfrmVelmTrnToOrsk&)> Choose(CutWhileHeld* cutter) const {
        const bool bills = GetParam().bills;
        return [bills, cutter](TfrmVelmTrnToOrsk& form) {
            form.Migration().keysAhead = 5;
            if (cutter) form.Migration().adoPG.SetCommandTimeout(20);
            if (bills) form.rbBusiness->click();
            form.ckbSelAll1->click();
            if (bills) form.ckbSelAll2->click();
            if (cutter)
                cutter->pid = form.Migration().NewTargetQuery(QStringLiteral("select pg_backend_pid() as pid"), true)
                                  ->FieldByName(QStringLiteral("pid"))
                                  ->AsInt64();
        };
    }

    static QString Quoted(QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\''; }

    // The record of the case's kind whose code is `code` is in the target.
    bool InTarget(const QString& code) {
        const CutCase& c = GetParam();
        return !Target(QStringLiteral("select 1 from %1 where %2 = %3")
                           .arg(QString::fromUtf8(c.table), QString::fromUtf8(c.codeColumn), Quoted(code)))
                    .isEmpty();
    }
};

// The connection is cut with many records sent and unanswered, the target's session still
// at work on them. The log names no record the target holds as not imported; it names
// the last record known written, which the target holds, and says the ones sent after it may
// or may not be there. A run after it completes, and the target then holds what a run that was
// never cut writes, each record once.
TEST_P(CutConnectionRunTest, NamesNoWrittenRecordAsNotImportedAndARunAfterItEndsAsAnUncutRun) {
    const CutCase& c = GetParam();
    HoldBack();
    QStringList log;
    {
        CutWhileHeld cutter(other, [this] { LetGo(); });
        log = RunThroughMainForm(Choose(&cutter), false);
        ASSERT_TRUE(cutter.cut) << log.join(QLatin1Char('\n')).toStdString();
        AwaitEnd(cutter.pid);
    }
    const std::string shown = log.join(QLatin1Char('\n')).toStdString();

    const QRegularExpression notImported(QString::fromUtf8(c.notImported));
    for (const QString& line : log) {
        const QRegularExpressionMatch named = notImported.match(line);
        if (named.hasMatch()) {
            EXPECT_FALSE(InTarget(named.captured(1))) << line.toStdString();
        }
    }
    const QStringList unknown = Matching(log, kUnknownLine);
    ASSERT_EQ(unknown.size(), 1) << shown;
    const QRegularExpressionMatch last =
        QRegularExpression(QStringLiteral("^与目标账套的连接已断开,最后确认已写入的是") +
                           QString::fromUtf8(c.lastWritten) + kUnknownTail)
            .match(unknown.at(0));
    ASSERT_TRUE(last.hasMatch()) << shown;
    EXPECT_FALSE(Target(QString::fromUtf8(c.lastInTarget).arg(Quoted(last.captured(1)))).isEmpty()) << shown;
    // The record the target's session was held at when cut is written all the same: the log
    // must not have named it.
    if (c.heldFrom) {
        EXPECT_TRUE(InTarget(QString::fromUtf8(c.heldFrom))) << shown;
    }
    // The run ends there: its sentence is the last line the run logs (the server's reason may
    // run over several lines after it).
    const qsizetype ended = log.indexOf(QRegularExpression(QStringLiteral(".*时出错,导入中止: .*")));
    ASSERT_GE(ended, 0) << shown;
    EXPECT_TRUE(Matching(log.mid(ended + 1), QStringLiteral("^(导入|成功导入)")).isEmpty()) << shown;

    RunThroughMainForm(Choose(nullptr));

    shelltest::AccountSets clean = shelltest::AccountSets::Create(QStringLiteral("e2e_clean"));
    for (const QString& file : Files(false)) testsupport::ExecSql(clean.source, ReadSql(file.toUtf8().constData()));
    for (const QString& file : Files(true)) testsupport::ExecSql(clean.target, ReadSql(file.toUtf8().constData()));
    testsupport::ExecSql(clean.source, QString::fromUtf8(c.source));
    const FormRun uncut = RunMainForm(clean, shelltest::TempFolder() + QStringLiteral("/clean.ini"), secrets, boxes,
                                      Choose(nullptr));
    EXPECT_TRUE(uncut.completed) << uncut.log.join(QLatin1Char('\n')).toStdString();
    const QString written = QString::fromUtf8(c.written);
    const QList<QStringList> expected = testsupport::QueryRows(clean.target, written);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(Target(written), expected);
}

const char* const kOrders =
    "insert into porder (orderid, code, billdate, clientid, shopid, opid, exemanid, departmentid, amount)"
    " select 100 + i, 'PN-' || lpad(i::text, 3, '0'), '2024-06-12', 1, 1, 2, 1, 1, 2 * i"
    " from generate_series(1, 150) i;"
    "insert into orderdetail (orderid, itemno, goodsid, unitid, price, quantity, unitprice, nprice, amount, unitqty,"
    " goodsamt, taxamt)"
    " select 100 + i, 1, 1, 1, 2, i, 2, 2, 2 * i, i, 2 * i, 0 from generate_series(1, 150) i";
const char* const kOrdersWritten =
    "select h.billcode, h.amount::float8::text, string_agg(d.itemno || ':' || d.quantity::float8, ',' order by d.itemno),"
    " count(*) over (partition by h.billcode)"
    " from p_order h left join p_orderdetail d on d.billid = h.billid group by h.billid order by 1";

// Each case: 150 records of the kind, the 60th and those after it held back.
const CutCase kCuts[] = {
    {"PurchaseOrders", true, kOrders, "p_order", "billcode", "PN-060", "^导入采购订单(\\S+)时出错", "采购订单(\\S+)",
     "select 1 from p_order where billcode = %1", kOrdersWritten},
    // The first bill held: what was known written last is a master-data record, of the last
    // kind, written outside units.
    {"FirstBill", true, kOrders, "p_order", "billcode", "PO-1", "^导入采购订单(\\S+)时出错",
     "现金流量项目\\(\\S+ (\\S+)\\)", "select 1 from al_cashflow where name = %1", kOrdersWritten},
    {"Goods", false,
     "insert into goods (goodsid, code, name, specs, kind, batchctrl, gcmid, goodstypeid, clientid)"
     " select 1000 + i, 'GN-' || lpad(i::text, 3, '0'), '货品' || i, '盒', 0, 'F',"
     " 1, 3, null from generate_series(1, 150) i;"
     "insert into goodsunit (unitid, goodsid, unitname, unittype, rate, sprice, pprice)"
     " select 1000 + i, 1000 + i, '盒', 0, 1, 3, 2 from generate_series(1, 150) i",
     "l_goods", "code", "GN-060", "^导入货品(?:资料)?\\((\\S+) [^)]*\\)发生错误:(?!.*不带此项导入$)", "货品资料\\((\\S+) [^)]*\\)",
     "select 1 from l_goods where code = %1",
     "select g.code, g.name, g.specs, string_agg(u.unitname || ':' || u.rate::float8, ',' order by u.unitname),"
     " count(*) over (partition by g.code)"
     " from l_goods g left join l_goodsunit u on u.goodsid = g.goodsid group by g.goodsid order by 1"},
    {"Traders", false,
     "insert into client (clientid, code, shortname, name, clientkind, tradetypeid, areaid, shopid, departmentid,"
     " empid, traderid)"
     " select 1000 + i, 'CN-' || lpad(i::text, 3, '0'), '单位' || i,"
     " '往来单位' || i, 1, 3, 3, 1, null, null, 1000 + i from generate_series(1, 150) i;"
     "insert into clientaddress (addressid, clientid, shipto, consignee, consigneephone)"
     " select 1000 + i, 1000 + i, '地址' || i, '收货人', '139' from generate_series(1, 150) i",
     "l_trader", "code", "CN-060", "^导入(?:往来单位|客户)\\((\\S+) [^)]*\\)发生错误:(?!.*不带此项导入$)", "客户\\((\\S+) [^)]*\\)",
     "select 1 from l_trader where code = %1",
     "select t.code, t.name, t.fullname, string_agg(a.detailaddress, ',' order by a.detailaddress),"
     " count(*) over (partition by t.code)"
     " from l_trader t left join l_traderaddress a on a.traderid = t.traderid group by t.traderid order by 1"},
    // Written one by one, each committing by itself, outside units: the one whose commit went
    // out unanswered is not named either.
    {"CashFlowItems", false,
     "insert into flow (cashid, name, dcflag, detailflag)"
     " select 2000 + i, '现金流量' || i, 'T', 'T' from generate_series(1, 150) i",
     "al_cashflow", "code", "2060", "^导入现金流量项目\\((\\S+) [^)]*\\)发生错误:", "现金流量项目\\((\\S+) [^)]*\\)",
     "select 1 from al_cashflow where code = %1", "select code, name, count(*) over (partition by code) from al_cashflow order by 1"},
    // The kind's own table held from the start: the loss shows first in the statement with
    // which the first bill tests what the target holds, outside any unit, with nothing of the
    // bills sent. What was written last is a master-data record.
    {"BillsExistenceTest", true, kOrders, "p_order", "billcode", nullptr, "^导入采购订单(\\S+)时出错",
     "现金流量项目\\(\\S+ (\\S+)\\)", "select 1 from al_cashflow where name = %1", kOrdersWritten},
    // The next kind's table held: the purchase orders are all answered, and the loss shows
    // first in the statement with which the receipts' first bill tests what the target holds.
    {"NextKindsExistenceTest", true, kOrders, "p_purchase", "billcode", nullptr, "^导入\\S*?(PN-\\d+)时出错",
     "采购订单(\\S+)", "select 1 from p_order where billcode = %1",
     "select 'p_order', billcode from p_order union all select 'p_purchase', billcode from p_purchase order by 1, 2"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, CutConnectionRunTest, ::testing::ValuesIn(kCuts),
                         [](const auto& info) { return std::string(info.param.title); });

}  // namespace
