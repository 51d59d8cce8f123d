// The memo and picture editor: the answer of its buttons, the paste button following the
// clipboard, file names it proposes, and loading and saving text and pictures.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "data/client_dataset.h"
#include "grid/grid_errors.h"
#include "grid/kest_blob_editor.h"

namespace gridtest {
namespace {

class BlobEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = grid::SetExceptionHandler([this](const QString& m) { errors << m; });
        ds.AddFieldDef(QStringLiteral("memo"), data::TFieldType::ftString, 200);
        ds.CreateDataSet();
        ds.Append();
        ds.FieldByName(QStringLiteral("memo"))->SetAsString(QStringLiteral("第一行"));
        ds.Post();
        ds.First();
    }
    void TearDown() override { grid::SetExceptionHandler(previous); }
    void ShowMemo() {
        form.dbmMemo->SetDataSource(&source);
        form.dbmMemo->SetDataField(QStringLiteral("memo"));
        form.dbmMemo->setVisible(true);
        form.show();
    }
    // The dialog answers with a file of the temporary folder and records what it was offered.
    void Answer(grid::TFileDialog& d, const QString& name, QString* offeredName, QString* offeredFilter) {
        d.Run = [=, this](grid::TFileDialog& self) {
            *offeredName = self.FileName;
            *offeredFilter = self.Filter;
            self.FileName = dir.filePath(name);
            return true;
        };
    }

    data::TClientDataSet ds;
    data::TDataSource source{&ds};
    grid::TfrmBlobEdit form;
    QTemporaryDir dir;
    QStringList errors;
    grid::ExceptionHandler previous;
};

TEST_F(BlobEditorTest, OkAndCancelAnswerOneAndTwo) {
    QTimer::singleShot(0, &form, [&] { form.tbtnOk->trigger(); });
    EXPECT_EQ(form.exec(), 1);
    QTimer::singleShot(0, &form, [&] { form.tbtnCancel->trigger(); });
    EXPECT_EQ(form.exec(), 2);
}

TEST_F(BlobEditorTest, PasteIsOfferedOnlyForTheClipboardFormatOfTheMode) {
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    ShowMemo();
    EXPECT_TRUE(form.tbtnPaste->isEnabled());
    form.hide();
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(img);
    form.show();
    EXPECT_FALSE(form.tbtnPaste->isEnabled()) << "a picture is no text";
    form.dbmMemo->setVisible(false);
    form.CheckClipboard();
    EXPECT_TRUE(form.tbtnPaste->isEnabled()) << "the picture mode takes it";
    form.tbtnPaste->trigger();
    EXPECT_EQ(form.dbiGraphic->Picture().size(), QSize(4, 4));
}

TEST_F(BlobEditorTest, TheMemoEditsTheFieldOfTheCurrentRecord) {
    ShowMemo();
    EXPECT_EQ(form.dbmMemo->toPlainText(), QStringLiteral("第一行"));
    QTest::keyClick(form.dbmMemo, Qt::Key_End);
    QTest::keyClicks(form.dbmMemo, QStringLiteral("+"));
    EXPECT_EQ(ds.State(), data::TDataSetState::dsEdit);
    ds.Post();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("memo"))->AsString(), QStringLiteral("第一行+"));
}

TEST_F(BlobEditorTest, SavingProposesDemoFilesAndOpeningReadsThemBack) {
    ShowMemo();
    QString name, filter;
    Answer(form.SaveDialog1, QStringLiteral("a.txt"), &name, &filter);
    form.tbtnSave->trigger();
    EXPECT_EQ(name, QApplication::applicationDirPath() + QStringLiteral("/Demo.txt"));
    EXPECT_EQ(filter, QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*"));
    form.dbmMemo->setPlainText(QString());
    Answer(form.OpenDialog1, QStringLiteral("a.txt"), &name, &filter);
    form.tbtnOpen->trigger();
    EXPECT_EQ(name, QApplication::applicationDirPath() + QStringLiteral("/*.txt"));
    EXPECT_EQ(form.dbmMemo->toPlainText(), QStringLiteral("第一行"));

    form.dbmMemo->setVisible(false);
    QPixmap red(3, 2);
    red.fill(Qt::red);
    form.dbiGraphic->SetPicture(red);
    Answer(form.SaveDialog1, QStringLiteral("p.bmp"), &name, &filter);
    form.tbtnSave->trigger();
    EXPECT_EQ(name, QApplication::applicationDirPath() + QStringLiteral("/Demo.bmp"));
    EXPECT_EQ(filter, QStringLiteral("Bitmaps (*.bmp)|*.bmp|All files (*.*)|*.*"));
    form.dbiGraphic->SetPicture(QPixmap());
    Answer(form.OpenDialog1, QStringLiteral("p.bmp"), &name, &filter);
    form.tbtnOpen->trigger();
    EXPECT_EQ(name, QApplication::applicationDirPath() + QStringLiteral("/*.bmp"));
    EXPECT_EQ(form.dbiGraphic->Picture().size(), QSize(3, 2));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
}

TEST_F(BlobEditorTest, AFileThatCannotBeReadIsReportedAndChangesNothing) {
    ShowMemo();
    QString name, filter;
    Answer(form.OpenDialog1, QStringLiteral("missing.txt"), &name, &filter);
    form.tbtnOpen->trigger();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).contains(QStringLiteral("missing.txt")));
    EXPECT_EQ(form.dbmMemo->toPlainText(), QStringLiteral("第一行"));
    form.OpenDialog1.Run = [](grid::TFileDialog&) { return false; };
    form.tbtnOpen->trigger();
    EXPECT_EQ(errors.size(), 1) << "a cancelled dialog is no error";
}

}  // namespace
}  // namespace gridtest
