/*
 * Gives each test two linked data sets and a focused grid, driven by simulated keys and clicks.
 * SetUp fills goods, then lines, whose goodsname takes its text from goods, then builds the
 * columns and attaches the source. A test opens a cell with Edit, sends input through Type and Key
 * to whatever widget has the focus, and calls PostRecord to have a pending choice stored. Messages
 * from the grid gather in errors, and TearDown fails the test if there are any.
 */
#pragma once
// Lines of goods with a lookup column (the goods' name, found by the line's goodsid in a small
// goods list), a number, a memo, a picture and a key-image column (state N or Y), in a grid
// that is shown and focused.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "data/client_dataset.h"
#include "data/data_source.h"
#include "grid/grid_errors.h"
#include "grid/kest_columns.h"
#include "grid/kest_image_list.h"
#include "grid/kest_inplace_edit.h"
#include "grid/kest_popup_data_list.h"
#include "grid/velm_db_grid.h"

namespace gridtest {

using data::TFieldType;
using data::Variant;

// The values serve as column indexes, so their order has to match the field names listed in SetUp.
enum LookupCol { kGoods, kLookupQty, kLookupNote, kPicture, kState };

class LookupGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousHandler = grid::SetExceptionHandler([this](const QString& m) { errors << m; });
        goods.AddFieldDef(QStringLiteral("id"), TFieldType::ftInteger);
        goods.AddFieldDef(QStringLiteral("name"), TFieldType::ftString, 20);
        goods.CreateDataSet();
        // Apple and Abc share their first letter, so completion has to look past it: "ab" finds
        // Abc, key 2.
        for (auto [id, name] : {std::pair{1, "Apple"}, std::pair{2, "Abc"}, std::pair{3, "Banana"}}) {
            goods.Append();
            goods.FieldByName(QStringLiteral("id"))->SetAsInteger(id);
            goods.FieldByName(QStringLiteral("name"))->SetAsString(QString::fromLatin1(name));
            goods.Post();
        }
        lines.AddFieldDef(QStringLiteral("goodsid"), TFieldType::ftInteger);
        lines.AddFieldDef(QStringLiteral("qty"), TFieldType::ftFloat);
        lines.AddFieldDef(QStringLiteral("note"), TFieldType::ftMemo);
        lines.AddFieldDef(QStringLiteral("picture"), TFieldType::ftGraphic);
        lines.AddFieldDef(QStringLiteral("state"), TFieldType::ftString, 1);
        data::FieldDef look;
        look.name = QStringLiteral("goodsname");
        look.size = 20;
        lines.AddLookupField(look, {QStringLiteral("goodsid"), &goods, QStringLiteral("id"), QStringLiteral("name")});
        lines.CreateDataSet();
        for (int i = 0; i < 2; ++i) {
            lines.Append();
            lines.FieldByName(QStringLiteral("goodsid"))->SetAsInteger(i + 1);
            lines.FieldByName(QStringLiteral("qty"))->SetAsFloat(5 * (i + 1));
            lines.FieldByName(QStringLiteral("note"))->SetAsString(QStringLiteral("line %1\nsecond").arg(i));
            // The second line's X is not in the key list N, Y, so one line holds a state outside
            // the list.
            lines.FieldByName(QStringLiteral("state"))->SetAsString(i == 0 ? QStringLiteral("N") : QStringLiteral("X"));
            lines.Post();
        }
        lines.First();
        source = std::make_unique<data::TDataSource>(&lines);
        g = std::make_unique<grid::TVelmDBGrid>();
        g->SetAllowedOperations({grid::TKestDBGridAllowedOperation::alopUpdate});
        for (const char* f : {"goodsname", "qty", "note", "picture", "state"}) {
            grid::TKestColumn* c = g->Columns()->Add();
            c->SetFieldName(QString::fromLatin1(f));
            c->SetWidth(110);
        }
        images = std::make_unique<grid::TKestImageList>(12, 12);
        for (QColor c : {QColor(Qt::green), QColor(Qt::red)}) {
            QPixmap p(12, 12);
            p.fill(c);
            images->Add(p);
        }
        const QStringList states{QStringLiteral("N"), QStringLiteral("Y")};
        Column(kState)->SetKeyList(&states);
        Column(kState)->SetImageList(images.get());
        // Attached after the columns are added: a grid without columns would make its own from the
        // fields, and the LookupCol indexes would no longer fit.
        g->SetDataSource(source.get());
        g->resize(620, 160);
        g->show();
        g->activateWindow();
        // Type and Key send to the application's focus widget, which is null while none of its
        // widgets has the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(g.get()));
        g->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override {
        // Destroyed before the handler is put back, so its last messages still reach errors.
        g.reset();
        grid::SetExceptionHandler(previousHandler);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral("; ")).toStdString();
    }

    grid::TKestColumn* Column(LookupCol c) const { return g->Columns()->Items(int(c)); }
    data::TField* Key() const { return lines.FieldByName(QStringLiteral("goodsid")); }
    grid::TKestInplaceEdit* Editor() const { return g->InplaceEditor(); }
    QWidget* Focused() const { return QApplication::focusWidget(); }
    void Edit(LookupCol c) {
        g->SetSelectedIndex(int(c));
        QTest::keyClick(g->viewport(), Qt::Key_F2);
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_NE(Editor(), nullptr);
        ASSERT_TRUE(Editor()->isVisible());
    }
    void Type(const char* text) {
        for (const char* p = text; *p; ++p) QTest::keyClick(Focused(), *p);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers m = {}) { QTest::keyClick(Focused(), key, m); }
    // Null when the active list is absent or of another type; the editor itself must exist.
    grid::TKestPopupDataList* List() const { return qobject_cast<grid::TKestPopupDataList*>(Editor()->ActiveList()); }
    // Leaves the record as the grid does, so what was chosen is posted.
    void PostRecord() {
        g->DataLink()->UpdateRecord();
        // A data set already in browse state has no edit under way, so Post is skipped.
        if (lines.State() != data::TDataSetState::dsBrowse) lines.Post();
    }

    // Members are destroyed in reverse order, so lines goes before the goods its lookup field
    // points to.
    data::TClientDataSet goods;
    data::TClientDataSet lines;
    std::unique_ptr<data::TDataSource> source;
    std::unique_ptr<grid::TKestImageList> images;
    std::unique_ptr<grid::TVelmDBGrid> g;
    QStringList errors;
    grid::ExceptionHandler previousHandler;

    QImage Grab() {
        g->clearFocus();
        QApplication::processEvents();
        return g->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QRect Cell(int dataCol, int dataRow) const {
        // dataRow counts from 0 below the title: 1 is the second line while the grid is not
        // scrolled.
        return g->CellRect(g->DataToRawColumn(dataCol), g->TitleOffset() + dataRow).ToQRect();
    }
};

}  // namespace gridtest
