// A data set that cannot say where a record stands puts the bar's thumb at the start, the
// middle or the end of a range 0..4, and a thumb let go there moves by those five places.
#include <QApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "data/client_dataset.h"
#include "data/data_source.h"
#include "grid/velm_db_grid.h"

namespace gridtest {
namespace {

class UnsequencedList : public data::TClientDataSet {
public:
    bool IsSequenced() const override { return false; }
};

TEST(ScrollPosition, AnUnsequencedDataSetShowsFirstMiddleOrLast) {
    UnsequencedList list;
    list.AddFieldDef(QStringLiteral("name"), data::TFieldType::ftString, 20);
    list.CreateDataSet();
    for (int i = 0; i < 30; ++i) {
        list.Append();
        list.FieldByName(QStringLiteral("name"))->SetAsString(QString::number(i));
        list.Post();
    }
    list.First();
    data::TDataSource source(&list);
    grid::TVelmDBGrid g;
    g.resize(300, 200);
    g.SetDataSource(&source);
    const auto bar = [&] { return g.GetScrollInfo(); };
    EXPECT_EQ(bar().nMin, 0);
    EXPECT_EQ(bar().nMax, 4);
    EXPECT_EQ(bar().nPage, 0);
    EXPECT_EQ(bar().nPos, 0);
    list.MoveBy(10);
    EXPECT_EQ(bar().nPos, 2);
    list.Last();
    EXPECT_EQ(bar().nPos, 4);
    list.First();
    EXPECT_EQ(bar().nPos, 0);
}

// Where a thumb let go at each of the five places takes the data set, from record 40 of 80:
// the ends, a page back or on, or nowhere from the middle.
struct ThumbCase {
    int position;
    int pages;  // pages on from record 40; -99 the first record, 99 the last
};

class ThumbOfAnUnsequencedList : public ::testing::TestWithParam<ThumbCase> {};

TEST_P(ThumbOfAnUnsequencedList, GoesToAnEndOrAPageAwayOrStays) {
    const ThumbCase c = GetParam();
    UnsequencedList list;
    list.AddFieldDef(QStringLiteral("name"), data::TFieldType::ftString, 20);
    list.CreateDataSet();
    for (int i = 0; i < 80; ++i) {
        list.Append();
        list.FieldByName(QStringLiteral("name"))->SetAsString(QString::number(i));
        list.Post();
    }
    data::TDataSource source(&list);
    grid::TVelmDBGrid g;
    g.resize(300, 200);
    g.SetDataSource(&source);
    list.SetRecNo(40);
    const int page = g.VisibleDataRowCount();
    ASSERT_GT(page, 1);
    ASSERT_LT(40 + page, 80);
    QScrollBar* bar = g.verticalScrollBar();
    bar->setSliderDown(true);
    bar->setSliderPosition(c.position);
    bar->setSliderDown(false);
    const int expected = c.pages == -99 ? 1 : c.pages == 99 ? 80 : 40 + c.pages * page;
    EXPECT_EQ(list.RecNo(), expected);
    EXPECT_EQ(g.GetScrollInfo().nPos, expected == 1 ? 0 : expected == 80 ? 4 : 2);
}

INSTANTIATE_TEST_SUITE_P(Table, ThumbOfAnUnsequencedList,
                         ::testing::Values(ThumbCase{0, -99}, ThumbCase{1, -1}, ThumbCase{2, 0}, ThumbCase{3, 1},
                                           ThumbCase{4, 99}));

}  // namespace
}  // namespace gridtest
