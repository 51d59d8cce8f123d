// What the grid keeps of things others own (fields, generated columns) must go when they
// go: each case ends the life of something the grid held, by the program's usual steps and
// under the grid's locks, then paints the grid and moves through it. Under the address
// sanitizer a pointer kept too long reads freed memory; without it the columns must at least
// show the fields of the data set as it is now. A column keeps its money or bar style and its
// footer when its field becomes a text: painting, moving and summing must then neither throw nor
// report an error.
#include <QApplication>
#include <functional>

#include "grid/kest_columns.h"
#include "ledger_grid_fixture.h"

namespace gridtest {
namespace {

using DS = grid::TKestDisplayStyle;

class OwnerLifetime : public LedgerGridTest {
protected:
    // A ledger shown in a grid with three customised columns, the amount as money.
    void Show() {
        Open({{QStringLiteral("甲"), 1, 2}, {QStringLiteral("乙"), 3, 4}});
        AddColumn(QStringLiteral("name"), QStringLiteral("摘要"), 80);
        AddColumn(QStringLiteral("amount"), QStringLiteral("金额"), 0, DS::dsMoney);
        AddColumn(QStringLiteral("rate"), QStringLiteral("汇率"), 60);
        Grab();
    }
    // A second ledger and its source, to swap in.
    void MakeOther() {
        other = MakeLedger({{QStringLiteral("丙"), 5, 6}});
        otherSource = std::make_unique<data::TDataSource>(other.get());
    }
    // The money column sums in a footer; the rate shows as a bar with its share in the footer.
    void WithNumericStyles() {
        grid->SetFooterRowCount(1);
        grid::TKestColumn* amount = grid->Columns()->Items(1);
        amount->SetCalcType(grid::TKestCalcType::ctSum);
        amount->SetShowCalcValue(true);
        amount->SetWidth(110);
        grid::TKestColumn* rate = grid->Columns()->Items(2);
        rate->SetDisplayStyle(DS::dsProgressBar);
        rate->SetMaxValue(10);
        rate->SetCalcType(grid::TKestCalcType::ctMax);
        rate->SetShowCalcValue(true);
        Grab();
    }
    // Paints and walks the grid as a user would after the change.
    void Use() {
        Grab();
        grid->setFocus();
        for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_End})
            QTest::keyClick(grid->viewport(), k);
        Grab();
    }
    // Each column shows its field of the data set the grid shows now, or none.
    void ExpectBoundToTheShownSet() {
        data::TDataSet* ds = grid->DataLink()->DataSet();
        for (int i = 0; i < grid->Columns()->Count(); ++i) {
            grid::TKestColumn* c = grid->Columns()->Items(i);
            data::TField* now = ds && ds->Active() ? ds->FindField(c->FieldName()) : nullptr;
            EXPECT_EQ(c->Field(), now) << c->FieldName().toStdString();
        }
    }

    std::unique_ptr<data::TClientDataSet> other;
    std::unique_ptr<data::TDataSource> otherSource;
};

TEST_F(OwnerLifetime, WhatTheGridHeldIsLetGoWhenItsOwnerEndsIt) {
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"a data set closed and opened again under BeginUpdate",
         [this] {
             grid->BeginUpdate();
             ledger->Close();
             ledger->Open();
             Grab();
             grid->EndUpdate();
         }},
        {"a data set closed and opened again under a layout lock",
         [this] {
             grid->BeginLayout();
             ledger->Close();
             ledger->Open();
             Grab();
             grid->EndLayout();
         }},
        {"a data set closed and opened with its controls disabled, painted meanwhile",
         [this] {
             ledger->DisableControls();
             ledger->Close();
             ledger->Open();
             Grab();
             ledger->EnableControls();
         }},
        {"another data source under BeginUpdate, the old data set freed",
         [this] {
             MakeOther();
             grid->BeginUpdate();
             grid->SetDataSource(otherSource.get());
             ledger.reset();
             Grab();
             grid->EndUpdate();
         }},
        {"the grid's data source given another data set, the old one freed",
         [this] {
             MakeOther();
             source->SetDataSet(other.get());
             ledger.reset();
         }},
        {"the same under BeginUpdate",
         [this] {
             MakeOther();
             grid->BeginUpdate();
             source->SetDataSet(other.get());
             ledger.reset();
             Grab();
             grid->EndUpdate();
         }},
        {"the grid's data source freed, then its data set",
         [this] {
             source.reset();
             ledger.reset();
         }},
        {"every column cleared, then the generated first column given a missing field",
         [this] {
             grid->Columns()->Clear();
             ASSERT_GT(grid->Columns()->Count(), 0);
             grid->Columns()->Items(0)->SetFieldName(QStringLiteral("nosuchfield"));
         }},
        {"every column cleared, then the generated first column given a money style",
         [this] {
             grid->Columns()->Clear();
             grid->Columns()->Items(1)->SetDisplayStyle(DS::dsMoney);
             grid->Columns()->Items(1)->SetFont(grid->font());
         }},
        {"a fresh grid's placeholder column given a money style",
         [this] {
             grid = std::make_unique<grid::TVelmDBGrid>();
             grid->resize(400, 200);
             grid->Columns()->Items(0)->SetDisplayStyle(DS::dsMoney);
             grid->SetDataSource(source.get());
         }},
        {"numeric styles kept while the source is given a data set whose fields of those columns are texts",
         [this] {
             WithNumericStyles();
             other = std::make_unique<data::TClientDataSet>();
             for (const char* f : {"name", "amount", "rate"})
                 other->AddFieldDef(QString::fromLatin1(f), data::TFieldType::ftString, 20);
             other->CreateDataSet();
             for (const char* text : {"摘要5", "", "12.5"}) {
                 other->Append();
                 for (const char* f : {"name", "amount", "rate"})
                     other->FieldByName(QString::fromLatin1(f))->SetAsString(QString::fromUtf8(text));
                 other->Post();
             }
             other->First();
             source->SetDataSet(other.get());
             ledger.reset();
             Grab();
             other->Edit();
             other->FieldByName(QStringLiteral("amount"))->SetAsString(QStringLiteral("改1"));
             other->Post();
         }},
        {"numeric styles kept while their columns are moved to the name text",
         [this] {
             WithNumericStyles();
             grid->Columns()->Items(1)->SetFieldName(QStringLiteral("name"));
             grid->Columns()->Items(2)->SetFieldName(QStringLiteral("name"));
             Grab();
             ledger->Edit();
             ledger->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("摘要5"));
             ledger->Post();
         }},
        {"a data set opened with its controls disabled, then swapped out and freed under BeginUpdate",
         [this] {
             ledger->Close();
             ledger->DisableControls();
             ledger->Open();
             grid->Columns()->Items(0)->Field();
             Grab();
             grid->BeginUpdate();
             MakeOther();
             source->SetDataSet(other.get());
             ledger->EnableControls();
             ledger.reset();
             Grab();
             grid->EndUpdate();
         }},
        {"a data set's fields cleared under BeginUpdate",
         [this] {
             grid->BeginUpdate();
             ledger->Close();
             Grab();
             grid->EndUpdate();
             ledger->Open();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Show();
        c.act();
        QApplication::processEvents();
        Use();
        ExpectBoundToTheShownSet();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral("; ")).toStdString();
        errors.clear();
        Close();
        other.reset();
        otherSource.reset();
    }
}

}  // namespace
}  // namespace gridtest
