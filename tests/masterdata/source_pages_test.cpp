// A kind read in pages: every row written once, in the order and under the keys the whole
// read gives, with the rows a join repeats kept within one page; keys that would not page
// safely (NULL, repeated) read the rows whole.
#include "import/masterdata/frame.h"
#include "masterdata_env.h"

namespace mdtest {
namespace {

struct PagesCase {
    const char* name;
    const char* rows;   // source rows (id, name)
    bool paged;
};

class SourcePagesTest : public MasterDataTest, public ::testing::WithParamInterface<PagesCase> {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        Source(QStringLiteral("create table page_rows (id integer, name varchar(20));"
                              "create table page_tags (id integer, tag varchar(10));"
                              "insert into page_tags values (2, 'x'), (2, 'y'), (5, 'x'), (5, 'y'), (5, 'z');"));
        base.sourcePageSize = 2;
        // Keys drawn ahead run across the pages' edges.
        base.keysAhead = 3;
    }
};

const QString kSql = QStringLiteral("select a.id, a.name, t.tag from page_rows a left join page_tags t on t.id = a.id");
const QString kOrder = QStringLiteral(" order by a.id, t.tag");

// A kind writing the source rows' names as employee types, its lines keyed by the name.
import::masterdata::MasterDataKind PagedKind(const QString& sourceSql, const QString& targetSql) {
    import::masterdata::MasterDataKind kind;
    kind.label = QStringLiteral("分页");
    kind.sourceSql = sourceSql;
    kind.targetSql = targetSql;
    kind.keyName = QStringLiteral("L_EMPTYPE");
    kind.keyColumn = QStringLiteral("emptypeid");
    kind.keyText = [](const data::TDataSet& source) { return source.FieldByName(QStringLiteral("name"))->AsString(); };
    return kind;
}

TEST_P(SourcePagesTest, WritesEveryRowOnceInSourceOrderUnderTheSerialKeys) {
    Source(QString::fromUtf8(GetParam().rows));
    import::masterdata::MasterDataKind kind =
        PagedKind(kSql + kOrder, QStringLiteral("select * from l_emptype where 1=2"));
    kind.test = [](import::masterdata::MasterDataRun&) { return import::masterdata::MasterDataRowAction::Append; };
    kind.keysAhead = true;
    kind.appendsAhead = [](const data::TDataSet&) { return true; };
    kind.aheadKeys = [](const data::TDataSet&) { return QStringList(); };
    QStringList pagesSeen;   // the statements the rows were read by
    kind.fill = [&](import::masterdata::MasterDataRun& run) {
        if (!pagesSeen.contains(run.source.SQL())) pagesSeen << run.source.SQL();
        run.target.FieldByName(QStringLiteral("name"))
            ->SetAsString(run.source.FieldByName(QStringLiteral("name"))->AsString() +
                          run.source.FieldByName(QStringLiteral("tag"))->AsString());
    };
    kind.pages = import::masterdata::MasterDataPages{
        QStringLiteral("id"), QStringLiteral("a.id"), QStringLiteral("select id from page_rows order by id"),
        [](const QString& condition) { return kSql + QStringLiteral(" where ") + condition + kOrder; }, nullptr};
    import::masterdata::RunMasterDataKind(base, kind);

    // What the whole statement reads, in its order.
    QStringList whole;
    for (auto rows = base.NewSourceQuery(kind.sourceSql, true); !rows->Eof(); rows->Next())
        whole << rows->FieldByName(QStringLiteral("name"))->AsString() + rows->FieldByName(QStringLiteral("tag"))->AsString();
    const QStringList log = TakeLog();
    EXPECT_EQ(log.value(1), QStringLiteral("成功导入%1记录!").arg(whole.size())) << log.join(QLatin1Char('\n')).toStdString();
    QStringList written;
    QList<int> keys;
    for (const QStringList& row : TargetRows(QStringLiteral("select emptypeid, name from l_emptype order by emptypeid"))) {
        keys << row.at(0).toInt();
        written << row.at(1);
    }
    EXPECT_EQ(written, whole);
    // One key after another, as one call per row gives them.
    for (int i = 1; i < keys.size(); ++i) EXPECT_EQ(keys[i], keys[i - 1] + 1) << written[i].toStdString();
    if (GetParam().paged) {
        EXPECT_GT(pagesSeen.size(), 1);
        EXPECT_FALSE(pagesSeen.contains(kind.sourceSql));
    } else {
        EXPECT_EQ(pagesSeen, QStringList{kind.sourceSql});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SourcePagesTest,
    ::testing::Values(
        // Pages of two keys: (..2] with the two rows of 2, (2..4], (4..] with the three of 5.
        PagesCase{"Distinct", "insert into page_rows values (4, 'd'), (1, 'a'), (2, 'b'), (5, 'e'), (3, 'c');", true},
        PagesCase{"Null", "insert into page_rows values (1, 'a'), (null, 'n'), (2, 'b'), (3, 'c'), (5, 'e');", false},
        PagesCase{"Repeated", "insert into page_rows values (1, 'a'), (2, 'b'), (2, 'c'), (3, 'd'), (4, 'e');", false},
        PagesCase{"OnePage", "insert into page_rows values (1, 'a'), (2, 'b');", false}),
    [](const ::testing::TestParamInfo<PagesCase>& info) { return std::string(info.param.name); });

// A kind with match keys and no test of its own is paged only when the key statement brings
// the texts they compare, for every row; without them its rows are read whole. Either way a
// row in a later page is matched with one before it that the source cannot tell apart.
struct MatchPagesCase {
    const char* name;
    const char* keySql;
    bool paged;
};

void PrintTo(const MatchPagesCase& c, std::ostream* os) { *os << c.name; }

class SourcePagesMatchTest : public MasterDataTest, public ::testing::WithParamInterface<MatchPagesCase> {};

TEST_P(SourcePagesMatchTest, PagesOnlyWhenTheKeysBringTheMatchTexts) {
    Source(QStringLiteral("create table page_rows (id integer, name varchar(20));"
                          "insert into page_rows values (1, 'a'), (2, 'b'), (3, 'c'), (4, 'A ');"));
    base.sourcePageSize = 2;
    const QString sql = QStringLiteral("select a.id, a.name from page_rows a");
    const QString order = QStringLiteral(" order by a.id");
    import::masterdata::MasterDataKind kind = PagedKind(sql + order, QStringLiteral("select * from l_emptype"));
    kind.matches = {{QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("名称已存在")}};
    QString lastRead;   // the statement the last row was read by
    kind.fill = [&lastRead](import::masterdata::MasterDataRun& run) {
        lastRead = run.source.SQL();
        import::masterdata::Copy(run.target, QStringLiteral("name"), run.source, QStringLiteral("name"));
    };
    kind.pages = import::masterdata::MasterDataPages{
        QStringLiteral("id"), QStringLiteral("a.id"), QString::fromUtf8(GetParam().keySql),
        [&](const QString& condition) { return sql + QStringLiteral(" where ") + condition + order; }, nullptr};
    import::masterdata::RunMasterDataKind(base, kind);
    EXPECT_EQ(lastRead.contains(QStringLiteral("where a.id >")), GetParam().paged);
    ExpectLog(TakeLog(), {Banner(QStringLiteral("导入分页开始")), QStringLiteral("导入分页(A )发生错误:名称已存在"),
                          QStringLiteral("成功导入3记录!"), Banner(QStringLiteral("导入分页结束")), QString()});
}

INSTANTIATE_TEST_SUITE_P(
    KeyStatements, SourcePagesMatchTest,
    ::testing::Values(MatchPagesCase{"WithTexts", "select id, name from page_rows order by id", true},
                      MatchPagesCase{"KeysOnly", "select id from page_rows order by id", false}),
    [](const ::testing::TestParamInfo<MatchPagesCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mdtest
