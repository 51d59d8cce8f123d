// A grid's column set written to a stream or a file and read back into another grid.
#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/errors.h"
#include "grid/velm_db_grid.h"

namespace gridtest {
namespace {

using grid::TKestColumn;

// Returns the written bytes by value, so they outlive the local buffer.
QByteArray Save(const grid::TKestDBGridColumns& columns) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    columns.SaveToStream(buffer);
    return buffer.data();
}

// The bytes are taken by value because QBuffer works on a QByteArray it doesn't own, which must
// live as long as the buffer. This also lets callers pass the result of Save directly. Exceptions
// from reading go through to the caller.
void Load(grid::TKestDBGridColumns& columns, QByteArray bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    columns.LoadFromStream(buffer);
}

// Neither grid has a data set, so what is written comes from the settings below. They deliberately
// include values that Assign doesn't copy: Visible, MoneyColCount and ValueChecked.
class ColumnStream : public ::testing::Test {
protected:
    void SetUp() override {
        TKestColumn* code = source.Columns()->Add();
        code->SetFieldName(QStringLiteral("code"));
        code->SetWidth(60);
        code->Title()->SetCaption(QStringLiteral("Code's"));
        code->Title()->SetAlignment(grid::TAlignment::taLeftJustify);
        code->SetVisible(false);
        code->SetMoneyColCount(9);
        code->SetLookupDisplayFields(QStringLiteral("name;spec"));
        code->SetImeMode(grid::TImeMode::imDisable);
        TKestColumn* name = source.Columns()->Add();
        name->SetFieldName(QStringLiteral("名称"));
        name->SetDisplayStyle(grid::TKestDisplayStyle::dsCheckBoxes);
        // The inner quotes must be doubled when written, and the empty last item must survive as
        // an item of its own.
        const QStringList picks{QStringLiteral("甲"), QStringLiteral("a 'quoted' b"), QString()};
        name->SetPickList(&picks);
        QFont bold(QStringLiteral("宋体"));
        bold.setPixelSize(12);
        bold.setBold(true);
        name->SetFont(bold);
        name->SetValueChecked(QStringLiteral("Y"));
        name->SetTag(4);
        name->SetImeName(QStringLiteral("拼音"));
    }
    grid::TVelmDBGrid source;
    grid::TVelmDBGrid target;
};

// Only values that were set appear: the second item has no Width or Visible line. A font is the
// exception and is written whole, so Font.Italic = False appears although it was never set. The
// order belongs to the writer, not to SetUp: ImeMode was set last on the first column but comes
// second. The pixel size 12 is written as height -12.
TEST_F(ColumnStream, WritesEveryStoredPropertyByNameUnderTheWrapper) {
    EXPECT_EQ(QString::fromUtf8(Save(*source.Columns())).toStdString(),
              QStringLiteral("object TColumnsWrapper\n"
                             "  Columns = <\n"
                             "    item\n"
                             "      FieldName = 'code'\n"
                             "      ImeMode = imDisable\n"
                             "      Title.Alignment = taLeftJustify\n"
                             "      Title.Caption = 'Code''s'\n"
                             "      Width = 60\n"
                             "      LookupDisplayFields = 'name;spec'\n"
                             "      Visible = False\n"
                             "      MoneyColCount = 9\n"
                             "    end\n"
                             "    item\n"
                             "      FieldName = '名称'\n"
                             "      Font.Name = '宋体'\n"
                             "      Font.Height = -12\n"
                             "      Font.Bold = True\n"
                             "      Font.Italic = False\n"
                             "      ImeName = '拼音'\n"
                             "      PickList.Strings = ('甲' 'a ''quoted'' b' '')\n"
                             "      DisplayStyle = dsCheckBoxes\n"
                             "      ValueChecked = 'Y'\n"
                             "      Tag = 4\n"
                             "    end>\n"
                             "end\n").toStdString());
    // An empty set still gets the wrapper, with nothing between the angle brackets.
    const grid::TKestDBGridColumns empty(nullptr);
    EXPECT_EQ(Save(empty).toStdString(), "object TColumnsWrapper\n  Columns = <>\nend\n");
}

// The target starts with a column of its own, so a count of 2 shows that loading replaces the set;
// appending would give 3.
TEST_F(ColumnStream, ReadColumnsReplaceTheOldOnesThroughAssign) {
    target.Columns()->Add()->SetFieldName(QStringLiteral("old"));
    Load(*target.Columns(), Save(*source.Columns()));
    ASSERT_EQ(target.Columns()->Count(), 2);
    const TKestColumn* code = target.Columns()->Items(0);
    const TKestColumn* name = target.Columns()->Items(1);
    EXPECT_EQ(code->FieldName(), QStringLiteral("code"));
    EXPECT_EQ(code->Width(), 60);
    EXPECT_EQ(code->Title()->Caption(), QStringLiteral("Code's"));
    EXPECT_EQ(code->Title()->Alignment(), grid::TAlignment::taLeftJustify);
    EXPECT_EQ(code->LookupDisplayFields(), QStringLiteral("name;spec"));
    EXPECT_EQ(name->DisplayStyle(), grid::TKestDisplayStyle::dsCheckBoxes);
    EXPECT_EQ(const_cast<TKestColumn*>(name)->PickList(),
              (QStringList{QStringLiteral("甲"), QStringLiteral("a 'quoted' b"), QString()}));
    EXPECT_TRUE(name->Font().bold());
    // The stored height of -12 turns back into a pixel size of 12.
    EXPECT_EQ(name->Font().pixelSize(), 12);
    EXPECT_EQ(name->Tag(), 4);
    EXPECT_EQ(code->ImeMode(), grid::TImeMode::imDisable);
    EXPECT_EQ(name->ImeName(), QStringLiteral("拼音"));
    // What the column's Assign does not copy comes back with its default.
    EXPECT_TRUE(code->Visible());
    EXPECT_EQ(code->MoneyColCount(), 14);
    EXPECT_EQ(name->ValueChecked(), QStringLiteral("True"));
    // Loaded columns count as the program's own, not as ones generated from a data set.
    EXPECT_EQ(target.Columns()->State(), grid::TDBGridColumnsState::csCustomized);
}

// Loading has to read the whole stream before it replaces anything. Several cases break only in
// the second item, when the first has already been read without error, and the old columns must
// still be there.
TEST_F(ColumnStream, ABrokenStreamRaisesAndLeavesTheColumnsAsTheyWere) {
    const QByteArray good = Save(*source.Columns());
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    // QByteArray::replace changes its object in place, so each case spoils its own copy and good
    // stays intact for the comparison. The text ends with "    end>", a newline, "end" and a
    // newline, 13 bytes; cutting 12 leaves the second item and the object both unclosed.
    const Case cases[] = {
        {"unknown property", QByteArray(good).replace("Tag = 4", "Colour = 4"), "Property Colour does not exist"},
        {"bad value", QByteArray(good).replace("Width = 60", "Width = wide"), "Invalid property value"},
        {"bad enumeration", QByteArray(good).replace("dsCheckBoxes", "dsTicks"), "Invalid property value"},
        {"other root", QByteArray(good).replace("TColumnsWrapper", "TForm1"), "Invalid stream format"},
        {"cut short", good.left(good.size() - 12), "Invalid stream format"},
        {"open text", QByteArray(good).replace("'Code''s'", "'Code"), "Unterminated string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Load(*source.Columns(), c.bytes);
            ADD_FAILURE() << "no error";
        } catch (const data::Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
        }
        // Saving again compares every stored property at once. It also matters for the next case,
        // which loads into the same source columns.
        EXPECT_EQ(Save(*source.Columns()), good);
    }
}

TEST_F(ColumnStream, FilesRoundTripAndMissingOrUnwritableFilesRaise) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("columns.txt"));
    source.Columns()->SaveToFile(file);
    target.Columns()->LoadFromFile(file);
    // The target was filled through Assign, so its text equals the source's without the lines for
    // the three properties Assign leaves out. Visible and MoneyColCount are neighbours and go in
    // one replacement, ValueChecked in another.
    EXPECT_EQ(Save(*target.Columns()), Save(*source.Columns()).replace("      Visible = False\n      MoneyColCount = 9\n", "")
                                           .replace("      ValueChecked = 'Y'\n", ""));
    EXPECT_THROW(target.Columns()->LoadFromFile(dir.filePath(QStringLiteral("missing.txt"))), data::Exception);
    // The folders don't exist, and saving raises instead of creating them.
    EXPECT_THROW(source.Columns()->SaveToFile(dir.filePath(QStringLiteral("no/such/folder/columns.txt"))),
                 data::Exception);
    // The failed load of the missing file didn't clear the two columns read before.
    EXPECT_EQ(target.Columns()->Count(), 2);
}

}  // namespace
}  // namespace gridtest
