// The memo and picture editor: the answer of its buttons, the paste button following the
// clipboard, file names it proposes, loading and saving text and pictures, and the picture field.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QStringDecoder>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include "data/client_dataset.h"
#include "grid/grid_errors.h"
#include "grid/kest_blob_editor.h"

namespace gridtest {
namespace {

// A new QPixmap holds undefined pixels until it is filled, so the fill is what makes the later
// colour comparisons reliable.
QPixmap Filled(QColor c, int w, int h) {
    QPixmap p(w, h);
    p.fill(c);
    return p;
}

// Encodes through a buffer that writes straight into bytes. PNG is lossless, so a pixel decoded
// later can be compared with the exact colour that was filled in.
QByteArray Png(const QPixmap& p) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    p.save(&buffer, "PNG");
    return bytes;
}

// The picture a field holds, its bytes read as a graphic.
QImage FieldPicture(const data::TField* f) { return QImage::fromData(f->AsString().toLatin1()); }

// Joins one in-memory record to the form. Tests attach the memo or the picture control to source,
// work the form's actions, then look at the dataset, the files in dir and the messages gathered in
// errors. Dialogs never open for real, because their Run callback is replaced.
class BlobEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler captures this and appends to errors, so it must not outlive the fixture.
        // TearDown puts the previous handler back before the members are destroyed.
        previous = grid::SetExceptionHandler([this](const QString& m) { errors << m; });
        ds.AddFieldDef(QStringLiteral("memo"), data::TFieldType::ftString, 200);
        ds.AddFieldDef(QStringLiteral("picture"), data::TFieldType::ftGraphic);
        ds.CreateDataSet();
        ds.Append();
        ds.FieldByName(QStringLiteral("memo"))->SetAsString(QStringLiteral("第一行"));
        // The field takes a string, so the PNG bytes travel as Latin-1: each byte 0 to 255 becomes
        // one character, and toLatin1 turns it back without loss. A UTF-8 conversion here would
        // damage the picture.
        ds.FieldByName(QStringLiteral("picture"))->SetAsString(QString::fromLatin1(Png(Filled(Qt::blue, 6, 4))));
        ds.Post();
        ds.First();
    }
    void TearDown() override { grid::SetExceptionHandler(previous); }
    // The memo being visible is what puts the form in text mode. Tests that skip this call, or
    // hide the memo afterwards, work on the picture instead. Calling it again within a loop binds
    // the same field once more.
    void ShowMemo() {
        form.dbmMemo->SetDataSource(&source);
        form.dbmMemo->SetDataField(QStringLiteral("memo"));
        form.dbmMemo->setVisible(true);
        form.show();
    }
    // The dialog answers with a file of the temporary folder and records what it was offered.
    void Answer(grid::TFileDialog& d, const QString& name, QString* offeredName, QString* offeredFilter) {
        // The name and both pointers are copied into the callback, but the strings they point to
        // belong to the test and must still exist when the button is triggered. The callback stays
        // installed until another one replaces it.
        d.Run = [=, this](grid::TFileDialog& self) {
            *offeredName = self.FileName;
            *offeredFilter = self.Filter;
            // The proposal has to be recorded before this line, since it overwrites FileName with
            // the answer. Returning true stands for the user accepting the dialog.
            self.FileName = dir.filePath(name);
            return true;
        };
    }

    // Declaration order matters: source is built from the address of ds, and on destruction the
    // form goes first, then the source, then the dataset they refer to.
    data::TClientDataSet ds;
    data::TDataSource source{&ds};
    grid::TfrmBlobEdit form;
    QTemporaryDir dir;
    QStringList errors;
    grid::ExceptionHandler previous;
};

TEST_F(BlobEditorTest, OkAnswersOneAndCancelTheCloseBoxAndEscapeTwo) {
    const struct {
        const char* how;
        std::function<void(grid::TfrmBlobEdit&)> close;
        int result;
    } cases[] = {
        {"OK", [](grid::TfrmBlobEdit& f) { f.tbtnOk->trigger(); }, 1},
        {"Cancel", [](grid::TfrmBlobEdit& f) { f.tbtnCancel->trigger(); }, 2},
        {"close box", [](grid::TfrmBlobEdit& f) { f.close(); }, 2},
        {"Escape", [](grid::TfrmBlobEdit& f) { QTest::keyClick(&f, Qt::Key_Escape); }, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.how);
        // exec blocks, so the closing action is queued beforehand and fires once the dialog's own
        // event loop runs. Capturing k by reference works because exec returns within the same
        // pass. The same form is run four times, so an earlier result must not stick.
        QTimer::singleShot(0, &form, [&] { k.close(form); });
        EXPECT_EQ(form.exec(), k.result);
    }
}

TEST_F(BlobEditorTest, EveryButtonShowsOnTheBarAtTheFormsWidth) {
    form.show();
    // The width is asserted first because the checks below say nothing about the intended layout
    // at another size.
    ASSERT_EQ(form.width(), 201);
    for (QAction* a : {form.tbtnOk, form.tbtnCancel, form.tbtnOpen, form.tbtnSave, form.tbtnCut, form.tbtnCopy,
                       form.tbtnPaste}) {
        SCOPED_TRACE(a->objectName().toStdString());
        const QWidget* button = form.ToolBar1->widgetForAction(a);
        ASSERT_TRUE(button);
        // QToolBar hides buttons that do not fit and moves them to its extension menu, so an
        // overfull bar shows up here as an invisible button.
        EXPECT_TRUE(button->isVisible());
        // The button's geometry is in the bar's own coordinates, so its right edge can be compared
        // with the bar's width directly.
        EXPECT_LE(button->geometry().right(), form.ToolBar1->width());
    }
}

TEST_F(BlobEditorTest, ThePictureShowsItsFieldAndALoadedPastedOrCutPictureReachesIt) {
    const QPixmap red = Filled(Qt::red, 3, 2);
    ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("red.png"))));
    QFile redFile(dir.filePath(QStringLiteral("red.png")));
    ASSERT_TRUE(redFile.open(QIODevice::ReadOnly));
    // The raw file bytes are kept for the last check, which would notice a picture that was
    // decoded and encoded again even if its pixels were equal.
    const QByteArray redBytes = redFile.readAll();
    QString name, filter;
    const struct {
        const char* how;
        std::function<void()> act;
        QSize size;  // 0 by 0: no picture
        QColor colour;
    } cases[] = {
        {"loaded",
         [&] {
             Answer(form.OpenDialog1, QStringLiteral("red.png"), &name, &filter);
             form.tbtnOpen->trigger();
         },
         {3, 2}, Qt::red},
        {"pasted",
         [&] {
             QGuiApplication::clipboard()->setPixmap(Filled(Qt::green, 5, 5));
             // Brings the paste button in line with the new clipboard content before it is
             // triggered, without waiting for the form to notice the change.
             form.CheckClipboard();
             form.tbtnPaste->trigger();
         },
         {5, 5}, Qt::green},
        {"cut", [&] { form.tbtnCut->trigger(); }, {0, 0}, {}},
    };
    data::TField* field = ds.FieldByName(QStringLiteral("picture"));
    form.dbiGraphic->SetDataSource(&source);
    form.dbiGraphic->SetDataField(QStringLiteral("picture"));
    form.show();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.how);
        // The field's picture shows.
        ds.Edit();
        // Each case starts again from the blue 6 by 4 picture. Without this the cut case would
        // take the pasted 5 by 5 one, and the clipboard check after the loop would fail.
        field->SetAsString(QString::fromLatin1(Png(Filled(Qt::blue, 6, 4))));
        ds.Post();
        EXPECT_EQ(form.dbiGraphic->Picture().size(), QSize(6, 4));
        const QImage shown = form.grab().toImage();
        // Looks at a rendered pixel as well as the held picture, so a control that has the picture
        // but does not paint it fails. The point (2, 2) of the control is translated into the
        // form's coordinates for the grab.
        EXPECT_EQ(shown.pixelColor(form.dbiGraphic->mapTo(&form, QPoint(2, 2))), QColor(Qt::blue));

        k.act();
        // The preceding Post ended editing, so the edit state seen here can come only from the
        // action itself.
        EXPECT_EQ(ds.State(), data::TDataSetState::dsEdit) << "the change puts the record into edit";
        ds.Post();
        // After a cut the field has no bytes to decode. The result is a null image whose size is 0
        // by 0, which matches the size given in that case.
        const QImage stored = FieldPicture(field);
        EXPECT_EQ(stored.size(), k.size);
        // A null image has no pixel at (0, 0), so the colour is compared only when a picture is
        // expected.
        if (!k.size.isEmpty()) {
            EXPECT_EQ(stored.pixelColor(0, 0), k.colour);
        }
        EXPECT_EQ(form.dbiGraphic->Picture().size(), k.size) << "the posted field shows";
    }
    // Relies on the cut case being the last one: the size is that of the blue picture, not of the
    // 5 by 5 picture the case before it put on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(6, 4)) << "the cut picture is on the clipboard";
    EXPECT_TRUE(field->IsNull());
    // A loaded file reaches the field byte for byte, in its own format.
    Answer(form.OpenDialog1, QStringLiteral("red.png"), &name, &filter);
    form.tbtnOpen->trigger();
    ds.Post();
    EXPECT_EQ(field->AsString().toLatin1(), redBytes);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
}

// The extension is matched without regard to case, so p.JPG becomes a JPEG. The names p.gif and p,
// with an extension that is not written or none at all, both fall back to BMP.
TEST_F(BlobEditorTest, APictureIsSavedInTheFormatItsFileNameNames) {
    form.dbiGraphic->SetPicture(Filled(Qt::red, 3, 2));
    QString name, filter;
    const struct {
        const char* file;
        const char* format;
    } cases[] = {{"p.png", "png"}, {"p.JPG", "jpeg"}, {"p.bmp", "bmp"}, {"p.gif", "bmp"}, {"p", "bmp"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        Answer(form.SaveDialog1, QString::fromLatin1(k.file), &name, &filter);
        form.tbtnSave->trigger();
        QImageReader reader(dir.filePath(QString::fromLatin1(k.file)));
        // Makes the reader go by the file's content and ignore its suffix, which matters for
        // p.gif, whose content is a BMP.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray(k.format));
        // Size is compared rather than colour because JPEG is lossy and need not give back the
        // exact red.
        EXPECT_EQ(reader.read().size(), QSize(3, 2));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
}

TEST_F(BlobEditorTest, PasteIsOfferedOnlyForTheClipboardFormatOfTheMode) {
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    ShowMemo();
    EXPECT_TRUE(form.tbtnPaste->isEnabled());
    // The clipboard changes while the form is hidden, so the next show has to bring the paste
    // button up to date by itself; no explicit check is called before the expectation.
    form.hide();
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(img);
    form.show();
    EXPECT_FALSE(form.tbtnPaste->isEnabled()) << "a picture is no text";
    form.dbmMemo->setVisible(false);
    // Hiding the memo changes the mode but not the clipboard, so the button is evaluated anew for
    // the same picture.
    form.CheckClipboard();
    EXPECT_TRUE(form.tbtnPaste->isEnabled()) << "the picture mode takes it";
    form.tbtnPaste->trigger();
    EXPECT_EQ(form.dbiGraphic->Picture().size(), QSize(4, 4));
}

TEST_F(BlobEditorTest, TheMemoEditsTheFieldOfTheCurrentRecord) {
    ShowMemo();
    EXPECT_EQ(form.dbmMemo->toPlainText(), QStringLiteral("第一行"));
    QTest::keyClick(form.dbmMemo, Qt::Key_End);
    QTest::keyClicks(form.dbmMemo, QStringLiteral("-"));
    // Cancelling drops the typed "-" and must restore the memo's text. If it did not, the second
    // round would store 第一行-+ instead of 第一行+.
    ds.Cancel();
    EXPECT_EQ(form.dbmMemo->toPlainText(), QStringLiteral("第一行")) << "a cancelled change leaves the memo";
    QTest::keyClick(form.dbmMemo, Qt::Key_End);
    QTest::keyClicks(form.dbmMemo, QStringLiteral("+"));
    EXPECT_EQ(ds.State(), data::TDataSetState::dsEdit);
    ds.Post();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("memo"))->AsString(), QStringLiteral("第一行+"));
}

// The field's own line breaks, whatever they are, come back as they were; only what the user
// typed is new, and a typed break takes the form of the field's first one.
TEST_F(BlobEditorTest, TheMemoKeepsTheLineBreaksOfTheFieldAndOnlyTheTypedTextIsNew) {
    // Each case stores its field text, types into the memo and compares what is posted. A typed
    // Return after 一 becomes \r\n in the second case, because the field's first break is \r\n; in
    // the last case the field has no break to copy, and \n is stored.
    const struct {
        const char* how;
        QString field;
        std::function<void(QWidget*)> type;
        QString stored;
    } cases[] = {
        {"a character at the end", QStringLiteral("一\r\n二\r\n三"),
         [](QWidget* m) { QTest::keyClick(m, Qt::Key_End, Qt::ControlModifier); QTest::keyClicks(m, "+"); },
         QStringLiteral("一\r\n二\r\n三+")},
        {"a new line in the middle", QStringLiteral("一\r\n二\r\n三"),
         [](QWidget* m) {
             QTest::keyClick(m, Qt::Key_Home, Qt::ControlModifier);
             QTest::keyClick(m, Qt::Key_End);
             QTest::keyClick(m, Qt::Key_Return);
             QTest::keyClicks(m, "x");
         },
         QStringLiteral("一\r\nx\r\n二\r\n三")},
        {"mixed breaks, a line joined", QStringLiteral("一\n二\r\n三\r四\r\n"),
         [](QWidget* m) {
             // Goes to the end of the second line, so Delete removes the \r\n between 二 and 三. The
             // \n before it and the \r and \r\n after it must stay as they were.
             QTest::keyClick(m, Qt::Key_Home, Qt::ControlModifier);
             QTest::keyClick(m, Qt::Key_Down);
             QTest::keyClick(m, Qt::Key_End);
             QTest::keyClick(m, Qt::Key_Delete);
         },
         QStringLiteral("一\n二三\r四\r\n")},
        {"no break before, one typed", QStringLiteral("一"),
         [](QWidget* m) { QTest::keyClick(m, Qt::Key_End); QTest::keyClick(m, Qt::Key_Return); QTest::keyClicks(m, "y"); },
         QStringLiteral("一\ny")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ds.Edit();
        ds.FieldByName(QStringLiteral("memo"))->SetAsString(c.field);
        ds.Post();
        ShowMemo();
        c.type(form.dbmMemo);
        // Shows that the keys reached the field's record; the Post and the comparison below would
        // mean nothing without an edit under way.
        ASSERT_EQ(ds.State(), data::TDataSetState::dsEdit);
        ds.Post();
        EXPECT_EQ(ds.FieldByName(QStringLiteral("memo"))->AsString(), c.stored);
    }
}

TEST_F(BlobEditorTest, SavingProposesDemoFilesAndOpeningReadsThemBack) {
    ShowMemo();
    QString name, filter;
    Answer(form.SaveDialog1, QStringLiteral("a.txt"), &name, &filter);
    form.tbtnSave->trigger();
    EXPECT_EQ(name, QApplication::applicationDirPath() + QStringLiteral("/Demo.txt"));
    EXPECT_EQ(filter, QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*"));
    // Empties the memo, so the text expected after opening can only come from the file.
    form.dbmMemo->setPlainText(QString());
    Answer(form.OpenDialog1, QStringLiteral("a.txt"), &name, &filter);
    form.tbtnOpen->trigger();
    // The dialog last answered with a.txt for saving, and opening proposes a pattern in the
    // program's folder, not that name.
    EXPECT_EQ(name, QApplication::applicationDirPath() + QStringLiteral("/*.txt"));
    EXPECT_EQ(form.dbmMemo->toPlainText(), QStringLiteral("第一行"));

    // From here the same two buttons act on the picture, with their own proposed names and filter.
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

// The memo goes to its file as the field holds it, the user's change made: the field's own line
// breaks, in GB18030 (GBK's bytes for what GBK holds, four bytes for the rest); opening reads
// the same code page back, so the file shows the same text again, also when its GBK bytes
// happen to be valid UTF-8 (摘要).
TEST_F(BlobEditorTest, ASavedMemoKeepsTheFieldsLineBreaksInTheCodePageOpeningReads) {
    // A hex escape takes in every hex digit that follows it, so text placed right after one in
    // these byte strings must not begin with 0 to 9 or a to f.
    const struct {
        const char* how;
        QString field;
        const char* typed;
        QString saved;
        QByteArray bytes;
    } cases[] = {
        {"Windows breaks and a typed character", QStringLiteral("一\r\n二\r\n三"), "+", QStringLiteral("一\r\n二\r\n三+"),
         QByteArray("\xd2\xbb\r\n\xb6\xfe\r\n\xc8\xfd+")},
        {"mixed breaks as they are", QStringLiteral("一\n二\r三"), "", QStringLiteral("一\n二\r三"),
         QByteArray("\xd2\xbb\n\xb6\xfe\r\xc8\xfd")},
        {"GBK bytes that are valid UTF-8", QStringLiteral("摘要"), "", QStringLiteral("摘要"),
         QByteArray("\xd5\xaa\xd2\xaa")},
        {"characters GBK has not", QStringLiteral("一\r\n\U0001F600\U00020BB7"), "",
         QStringLiteral("一\r\n\U0001F600\U00020BB7"),
         QByteArray("\xd2\xbb\r\n\x94\x39\xfc\x36\x95\x34\xb2\x35")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ds.Edit();
        ds.FieldByName(QStringLiteral("memo"))->SetAsString(c.field);
        ds.Post();
        ShowMemo();
        // Ctrl+End reaches the end of the last line, where End alone would stop at the end of the
        // current one. Cases with an empty typed string send no keys.
        QTest::keyClick(form.dbmMemo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(form.dbmMemo, c.typed);
        QString name, filter;
        // The index of the case within the array gives each one its own file, 0.txt to 3.txt, so
        // no case can read back what another saved.
        const QString file = QStringLiteral("%1.txt").arg(int(&c - cases));
        Answer(form.SaveDialog1, file, &name, &filter);
        form.tbtnSave->trigger();
        QFile f(dir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Both sides are turned into hex so that a failure prints readable bytes.
        EXPECT_EQ(f.readAll().toHex(' '), c.bytes.toHex(' '));
        // Saving the file does not post the record. A case that typed something still has an edit
        // open, while one that typed nothing may not, hence the test of the state.
        if (ds.State() != data::TDataSetState::dsBrowse) ds.Cancel();
        form.dbmMemo->setPlainText(QString());
        Answer(form.OpenDialog1, file, &name, &filter);
        form.tbtnOpen->trigger();
        // The memo gives back each break as \n. The pairs \r\n are replaced before the single \r,
        // since the other order would turn one pair into two breaks: 一\n二\r三 is expected as
        // 一\n二\n三.
        EXPECT_EQ(form.dbmMemo->toPlainText(),
                  QString(c.saved).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        if (ds.State() != data::TDataSetState::dsBrowse) ds.Cancel();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
}

// A text file that starts with UTF-8's byte-order mark (as other editors save UTF-8) opens
// as UTF-8, the mark left out; every other file opens in GB18030 as before, also when its
// bytes would be valid UTF-8 or hold the mark further on.
TEST_F(BlobEditorTest, AFileWithUtf8sByteOrderMarkOpensAsUtf8AndOthersAsGb18030) {
    // The shown texts have \n where the files have \r\n. The last case takes its expected text
    // from Qt's own GB18030 decoder, which leaves the mark's bytes to be read as ordinary GB18030.
    const struct {
        const char* how;
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"UTF-8 with the mark", QByteArray("\xEF\xBB\xBF\xE6\x91\x98\xE8\xA6\x81\r\n\xF0\xA0\xAE\xB7"),
         QStringLiteral("摘要\n\U00020BB7")},
        {"the mark alone", QByteArray("\xEF\xBB\xBF"), QString()},
        {"GB18030 without the mark", QByteArray("\xd5\xaa\xd2\xaa"), QStringLiteral("摘要")},
        {"UTF-8 bytes without the mark", QByteArray("\xE5\xA4\x87\xE6\xB3\xA8"), QStringLiteral("澶囨敞")},
        {"the mark after the first line", QByteArray("\xd2\xbb\r\n\xEF\xBB\xBF\xd2\xbb"),
         QStringDecoder("GB18030").decode(QByteArray("\xd2\xbb\n\xEF\xBB\xBF\xd2\xbb"))},
    };
    ShowMemo();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const QString file = QStringLiteral("in%1.txt").arg(int(&c - cases));
        QFile f(dir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(c.bytes), c.bytes.size());
        // Closing flushes the bytes to disk before the editor opens the same file.
        f.close();
        QString name, filter;
        Answer(form.OpenDialog1, file, &name, &filter);
        form.tbtnOpen->trigger();
        EXPECT_EQ(form.dbmMemo->toPlainText(), c.shown);
        if (ds.State() != data::TDataSetState::dsBrowse) ds.Cancel();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
}

TEST_F(BlobEditorTest, AFileThatCannotBeReadIsReportedAndChangesNothing) {
    ShowMemo();
    QString name, filter;
    Answer(form.OpenDialog1, QStringLiteral("missing.txt"), &name, &filter);
    form.tbtnOpen->trigger();
    // Stops the test here if no message arrived, because the next line reads the first one.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).contains(QStringLiteral("missing.txt")));
    EXPECT_EQ(form.dbmMemo->toPlainText(), QStringLiteral("第一行"));
    // A Run that returns false stands for a dismissed dialog. The count stays at the one message
    // from the missing file.
    form.OpenDialog1.Run = [](grid::TFileDialog&) { return false; };
    form.tbtnOpen->trigger();
    EXPECT_EQ(errors.size(), 1) << "a cancelled dialog is no error";
}

}  // namespace
}  // namespace gridtest
