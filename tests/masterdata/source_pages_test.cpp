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

TEST_P(SourcePagesTest, WritesEveryRowOnceInSourceOrderUnderTheSerialKeys) {
    Source(QString::fromUtf8(GetParam().rows));
    shell::TMigrationBase::MasterDataKind kind;
    kind.label = QStringLiteral("分页");
    kind.sourceSql = kSql + kOrder;
    kind.targetSql = QStringLiteral("select * from l_emptype where 1=2");
    kind.keyName = QStringLiteral("L_EMPTYPE");
    kind.keyColumn = QStringLiteral("emptypeid");
    kind.keyText = [this] { return base.adoqOld.FieldByName(QStringLiteral("name"))->AsString(); };
    kind.test = [] { return shell::MasterDataRowAction::Append; };
    kind.keysAhead = true;
    kind.appendsAhead = [] { return true; };
    kind.aheadKeys = [] { return QStringList(); };
    QStringList pagesSeen;   // the statements the rows were read by
    kind.fill = [&] {
        if (!pagesSeen.contains(base.adoqOld.SQL())) pagesSeen << base.adoqOld.SQL();
        base.adoqNew.FieldByName(QStringLiteral("name"))
            ->SetAsString(base.adoqOld.FieldByName(QStringLiteral("name"))->AsString() +
                          base.adoqOld.FieldByName(QStringLiteral("tag"))->AsString());
    };
    kind.pages = shell::MasterDataPages{
        QStringLiteral("id"), QStringLiteral("a.id"), QStringLiteral("select id from page_rows order by id"),
        [](const QString& condition) { return kSql + QStringLiteral(" where ") + condition + kOrder; }, nullptr};
    base.RunMasterDataKind(kind);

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

}  // namespace
}  // namespace mdtest
