// A data set that cannot say where a record stands puts the bar's thumb at the start, the
// middle or the end of a range 0..4.
#include <QApplication>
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

}  // namespace
}  // namespace gridtest
