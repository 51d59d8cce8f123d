// Saving a grid's column and row layout to an initialisation file or a settings object and
// restoring all of it, or only the parts asked for.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <memory>

#include "data/client_dataset.h"
#include "data/data_source.h"
#include "grid/grid_errors.h"
#include "grid/velm_db_grid.h"

namespace gridtest {
namespace {

using grid::TKestColumnRestoreParam;
using grid::TKestColumnRestoreParams;
using grid::TKestDBGridRestoreParam;
using grid::TKestDBGridRestoreParams;
using grid::TKestSortMarker;

const QString kSection = QStringLiteral("Layout");

class LayoutStore : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("grid.ini"));
        list = std::make_unique<data::TClientDataSet>();
        list->AddFieldDef(QStringLiteral("code"), data::TFieldType::ftString, 10);
        list->AddFieldDef(QStringLiteral("name"), data::TFieldType::ftString, 40);
        list->AddFieldDef(QStringLiteral("price"), data::TFieldType::ftFloat);
        list->CreateDataSet();
        source = std::make_unique<data::TDataSource>(list.get());
        grid = std::make_unique<grid::TVelmDBGrid>();
        grid->setObjectName(QStringLiteral("dbgX"));
        AddColumn(QStringLiteral("code"), QStringLiteral("Code"), 60);
        AddColumn(QStringLiteral("name"), QStringLiteral("Name"), 120);
        grid->SetDataSource(source.get());
        grid->resize(400, 200);
    }
    grid::TKestColumn* AddColumn(const QString& field, const QString& caption, int width) {
        grid::TKestColumn* c = grid->Columns()->Add();
        c->SetFieldName(field);
        c->Title()->SetCaption(caption);
        c->SetWidth(width);
        return c;
    }
    grid::TKestColumn* Col(int i) const { return grid->Columns()->Items(i); }
    // The value of ident as the file spells it.
    QString Stored(const QString& ident) const {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            if (line.startsWith(ident + QLatin1Char('='))) return line.mid(ident.size() + 1);
        }
        return QString();
    }
    // A file of its own: the settings library keeps what it read of a file it has seen.
    QString WriteFile(const QString& name, const QByteArray& text) const {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(f.write(text), text.size());
        return path;
    }
    QByteArray FileText() const {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Index, width, marker, visible, sort index, field, caption, alignment, title alignment, tag.
    QStringList Describe() const {
        QStringList out;
        for (int i = 0; i < grid->Columns()->Count(); ++i) {
            const grid::TKestColumn* c = Col(i);
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                       .arg(c->FieldName())
                       .arg(c->Width())
                       .arg(int(c->Title()->SortMarker()))
                       .arg(c->Visible() ? 1 : 0)
                       .arg(c->Title()->SortIndex())
                       .arg(int(c->Alignment()))
                       .arg(int(c->Title()->Alignment()))
                       .arg(c->Tag())
                       .arg(c->Title()->Caption());
        }
        return out;
    }

    QTemporaryDir dir;
    QString file;
    std::unique_ptr<data::TClientDataSet> list;
    std::unique_ptr<data::TDataSource> source;
    std::unique_ptr<grid::TVelmDBGrid> grid;
};

TEST_F(LayoutStore, OneValuePerColumnUnderGridNameDotFieldName) {
    grid->SaveColumnsLayoutIni(file, kSection, true);
    EXPECT_EQ(Stored(QStringLiteral("dbgX.code")), QStringLiteral("0,60,0,1,0,code,Code,0,2,0"));
    EXPECT_EQ(Stored(QStringLiteral("dbgX.name")), QStringLiteral("1,120,0,1,0,name,Name,0,2,0"));
    // The column layout alone writes no grid value.
    EXPECT_EQ(Stored(QStringLiteral("(Default)")), QString());

    grid->SetRowHeight(22);
    grid->SaveGridLayoutIni(file, kSection, false);
    EXPECT_EQ(Stored(QStringLiteral("(Default)")), QStringLiteral("22,0"));
}

// A file written by hand or by another program, in the plain form, and one this grid wrote
// before in the quoted form with its escaped grid ident.
TEST_F(LayoutStore, AHandWrittenFileRestoresWidthsOrderAndRows) {
    const QString files[] = {
        QStringLiteral("; by hand\r\n[Other]\r\ndbgX.code=0,5,0,1,0,code,x,0,2,0\r\n\r\n[Layout]\r\n"
                       "dbgX.name=0,61,0,1,0,name,Code2,1,2,5\r\ndbgX.code = 1,75,0,1,0,code,Code,0,2,0\r\n"
                       "(Default)=25,2\r\n"),
        QStringLiteral("[Layout]\n%28Default%29=\"25,2\"\ndbgX.code=\"1,75,0,1,0,code,Code,0,2,0\"\n"
                       "dbgX.name=\"0,61,0,1,0,name,Code2,1,2,5\"\n"),
    };
    for (const QString& text : files) {
        SCOPED_TRACE(text.toStdString());
        const QString written = WriteFile(QStringLiteral("%1.ini").arg(&text - files), text.toUtf8());
        Col(1)->SetIndex(0);
        Col(0)->SetIndex(1);  // code, name again
        grid->SetRowHeight(18);
        grid->SetRowLines(0);
        grid->RestoreGridLayoutIni(written, kSection,
                                   {TKestDBGridRestoreParam::grpColIndex, TKestDBGridRestoreParam::grpColWidths,
                                    TKestDBGridRestoreParam::grpRowHeight});
        EXPECT_EQ(Describe(), (QStringList{QStringLiteral("name 61 0 1 0 0 2 0 Name"),
                                           QStringLiteral("code 75 0 1 0 0 2 0 Code")}));
        EXPECT_EQ(grid->RowHeight(), 25);
        EXPECT_EQ(grid->RowLines(), 2);
    }
}

// Another program's settings share the file: saving touches the lines of the grid's own
// section and nothing else, not a comment, a quote, a backslash, a line end or a byte of the
// file's code page. Sections and idents are found whatever their letter case.
TEST_F(LayoutStore, SavingChangesOnlyTheGridsOwnSectionByteForByte) {
    QStringEncoder gb("GB18030");
    const auto bytes = [&](const QString& text) { return QByteArray(gb.encode(text)); };
    const QString others = QStringLiteral("; 另一个程序的设置\r\n[Paths]\r\nroot=\"C:\\data\\x\"\r\n\r\n");
    Col(0)->Title()->SetCaption(QStringLiteral("编码"));
    grid->SetRowHeight(22);
    const struct {
        bool erase;
        bool plain;          // no comments: the file's GB18030 bytes are valid UTF-8 as well
        const char* layout;  // the lines of the section after the save
    } cases[] = {
        // Erased, the section's keys go; its heading and comment stay where they were.
        {true, false, "[layout]\r\ndbgX.code=0,60,0,1,0,code,编码,0,2,0\r\ndbgX.name=1,120,0,1,0,name,Name,0,2,0\r\n"
               "(Default)=22,0\r\n; 手写的说明\r\n\r\n"},
        // Not erased, a key keeps its line.
        {false, false, "[layout]\r\ndbgX.code=0,60,0,1,0,code,编码,0,2,0\r\ndbgX.name=1,120,0,1,0,name,Name,0,2,0\r\n"
                      "(Default)=22,0\r\n; 手写的说明\r\n\r\n"},
        // A file whose bytes would pass for UTF-8 is still read in GB18030.
        {false, true, "[layout]\r\ndbgX.code=0,60,0,1,0,code,编码,0,2,0\r\ndbgX.name=1,120,0,1,0,name,Name,0,2,0\r\n"
                      "(Default)=22,0\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.erase << c.plain);
        const QString head = c.plain ? QString() : others;
        const QString section = QStringLiteral("[layout]\r\nDBGX.CODE=9,9\r\n") +
                                (c.plain ? QString() : QStringLiteral("; 手写的说明\r\n")) +
                                QStringLiteral("\r\n[Zeta]\r\nname = 摘要\r\n");
        const QString path =
            WriteFile(QStringLiteral("shared%1%2.ini").arg(int(c.erase)).arg(int(c.plain)), bytes(head + section));
        grid->SaveGridLayoutIni(path, kSection, c.erase);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString expected = head + QString::fromUtf8(c.layout) + QStringLiteral("[Zeta]\r\nname = 摘要\r\n");
        const QByteArray saved = f.readAll();
        EXPECT_EQ(QString(QStringDecoder("GB18030").decode(saved)).toStdString(), expected.toStdString());
        EXPECT_EQ(saved, bytes(expected));
    }
}

// A layout written by hand: names in any letter case, blanks after the commas.
TEST_F(LayoutStore, HandWrittenNamesMatchWithoutCaseAndBlanksAroundACaptionSeparate) {
    const QString path = WriteFile(QStringLiteral("hand.ini"), "[LAYOUT]\r\nDBGX.NAME = 0, 61, 0, 1, 0, name, Name2 , 1, 2, 5\r\n"
                                                                "DbgX.Code=1,60,0,1,0,code,Code,0,2,0\r\n"
                                                                "(default)=25, 2\r\n");
    grid->RestoreGridLayoutIni(path, kSection,
                               {TKestDBGridRestoreParam::grpColIndex, TKestDBGridRestoreParam::grpColWidths,
                                TKestDBGridRestoreParam::grpRowHeight});
    grid->RestoreColumnsLayoutIni(path, kSection.toLower(),
                                  {TKestColumnRestoreParam::crpTitleCaption, TKestColumnRestoreParam::crpAlignment,
                                   TKestColumnRestoreParam::crpTag});
    EXPECT_EQ(Describe(), (QStringList{QStringLiteral("name 61 0 1 0 1 2 5 Name2"),
                                       QStringLiteral("code 60 0 1 0 0 2 0 Code")}));
    EXPECT_EQ(grid->RowHeight(), 25);
    EXPECT_EQ(grid->RowLines(), 2);
}

TEST_F(LayoutStore, RestoringGivesTheSavedLayoutBackAfterWidthsOrderAndMarkersChanged) {
    grid::TKestDBGridOptions ox = grid->OptionsEx();
    ox.Include(grid::TKestDBGridOption::dghMultiSortMarking);
    grid->SetOptionsEx(ox);
    AddColumn(QStringLiteral("price"), QStringLiteral("单价, 含税 %1"), 80);
    Col(1)->Title()->SetSortMarker(TKestSortMarker::smUp);
    Col(2)->Title()->SetSortMarker(TKestSortMarker::smDown);
    Col(2)->SetTag(7);
    grid->SetRowHeight(21);
    const QStringList saved = Describe();
    grid->SaveGridLayoutIni(file, kSection, true);

    Col(0)->SetWidth(33);
    Col(2)->SetIndex(0);
    Col(1)->SetVisible(false);
    Col(0)->Title()->SetSortMarker(TKestSortMarker::smNone);
    grid->SetRowHeight(30);
    ASSERT_NE(Describe(), saved);

    grid->RestoreGridLayoutIni(WriteFile(QStringLiteral("copy.ini"), FileText()), kSection,
                               {TKestDBGridRestoreParam::grpColIndex, TKestDBGridRestoreParam::grpColWidths,
                                TKestDBGridRestoreParam::grpSortMarker, TKestDBGridRestoreParam::grpColVisible,
                                TKestDBGridRestoreParam::grpRowHeight});
    EXPECT_EQ(Describe(), saved);
    EXPECT_EQ(grid->RowHeight(), 21);
    // The grid shows what the columns say.
    EXPECT_EQ(grid->ColWidths(2), 80);
}

TEST_F(LayoutStore, OnlyTheAskedPartsAreRestored) {
    AddColumn(QStringLiteral("price"), QStringLiteral("Price"), 80);
    grid->SaveColumnsLayoutIni(file, kSection, true);
    Col(0)->SetIndex(2);  // name, price, code
    Col(0)->SetWidth(90);
    Col(1)->Title()->SetCaption(QStringLiteral("Cost"));
    Col(2)->SetTag(3);

    grid->RestoreColumnsLayoutIni(file, kSection, {TKestColumnRestoreParam::crpColIndex});
    EXPECT_EQ(Describe(), (QStringList{QStringLiteral("code 60 0 1 0 0 2 3 Code"),
                                       QStringLiteral("name 90 0 1 0 0 2 0 Name"),
                                       QStringLiteral("price 80 0 1 0 1 2 0 Cost")}));

    grid->RestoreColumnsLayoutIni(file, kSection,
                                  {TKestColumnRestoreParam::crpColWidths, TKestColumnRestoreParam::crpTitleCaption,
                                   TKestColumnRestoreParam::crpTag});
    EXPECT_EQ(Describe(), (QStringList{QStringLiteral("code 60 0 1 0 0 2 0 Code"),
                                       QStringLiteral("name 120 0 1 0 0 2 0 Name"),
                                       QStringLiteral("price 80 0 1 0 1 2 0 Price")}));
}

TEST_F(LayoutStore, CaptionsWithBlanksCommasBreaksOrNothingComeBackWholeAndShiftNothing) {
    Col(0)->Title()->SetCaption(QStringLiteral("Unit price, net"));
    Col(0)->SetTag(5);
    Col(1)->Title()->SetCaption(QString());
    Col(1)->Title()->SetAlignment(grid::TAlignment::taRightJustify);
    Col(1)->SetTag(9);
    // A line break and quotes cannot stand in a line as they are.
    AddColumn(QStringLiteral("price"), QStringLiteral("\"单价\"\n'含税' \\"), 80)->SetTag(4);
    const QStringList saved = Describe();
    grid->SaveColumnsLayoutIni(file, kSection, true);
    EXPECT_EQ(Stored(QStringLiteral("dbgX.code")), QStringLiteral("0,60,0,1,0,code,Unit price, net,0,2,5"));

    for (int i = 0; i < 3; ++i) {
        Col(i)->Title()->SetCaption(QStringLiteral("x"));
        Col(i)->Title()->SetAlignment(grid::TAlignment::taLeftJustify);
        Col(i)->SetTag(0);
    }
    grid->RestoreColumnsLayoutIni(WriteFile(QStringLiteral("copy.ini"), FileText()), kSection,
                                  {TKestColumnRestoreParam::crpTitleCaption, TKestColumnRestoreParam::crpTitleAlignment,
                                   TKestColumnRestoreParam::crpTag});
    EXPECT_EQ(Describe(), saved);
}

TEST_F(LayoutStore, MissingValuesChangeNothingAndMissingGridValueGivesZeroRows) {
    // A saved layout of another column set: "gone" has no column, "name" and "price" no saved value.
    const QString other = WriteFile(QStringLiteral("other.ini"), "[Layout]\n"
                                                                 "dbgX.gone=0,99,0,1,0,gone,Gone,0,2,0\n"
                                                                 "dbgX.code=2,150,x,1,0,code,Code,0,2,0\n");
    AddColumn(QStringLiteral("price"), QStringLiteral("Price"), 80);
    grid->SetRowHeight(20);
    grid->SetRowLines(1);
    grid->RestoreGridLayoutIni(other, kSection,
                               {TKestDBGridRestoreParam::grpColIndex, TKestDBGridRestoreParam::grpColWidths,
                                TKestDBGridRestoreParam::grpSortMarker, TKestDBGridRestoreParam::grpRowHeight});
    // code claims the last place before price, which only kept it; a marker that is no number
    // falls back to the column's own.
    EXPECT_EQ(Describe(), (QStringList{QStringLiteral("name 120 0 1 0 0 2 0 Name"),
                                       QStringLiteral("price 80 0 1 0 1 2 0 Price"),
                                       QStringLiteral("code 150 0 1 0 0 2 0 Code")}));
    EXPECT_EQ(grid->RowHeight(), 0);
    EXPECT_EQ(grid->RowLines(), 0);
}

TEST_F(LayoutStore, SettingsObjectUsesTheDefaultSectionAndErasesItFirst) {
    QWidget form;
    form.setObjectName(QStringLiteral("frmMain"));
    grid->setParent(&form);
    EXPECT_EQ(grid::GetDefaultSection(grid.get()), QStringLiteral("QWidgetdbgX"));
    EXPECT_EQ(grid::GetDefaultSection(&form), QStringLiteral("QWidget"));
    EXPECT_EQ(grid::GetDefaultSection(nullptr), QString());
    {
        QSettings store(file, QSettings::IniFormat);
        store.setValue(QStringLiteral("QWidgetdbgX/stale"), 1);
        grid->SaveGridLayout(store);
        Col(0)->SetWidth(10);
        grid->RestoreGridLayout(store, {TKestDBGridRestoreParam::grpColWidths});
        EXPECT_FALSE(store.contains(QStringLiteral("QWidgetdbgX/stale")));
        EXPECT_EQ(store.value(QStringLiteral("QWidgetdbgX/dbgX.code")).toString(),
                  QStringLiteral("0,60,0,1,0,code,Code,0,2,0"));
    }
    EXPECT_EQ(Col(0)->Width(), 60);
    grid->setParent(nullptr);
}

// A file that an older version wrote spells the grid's ident escaped: saving writes the new
// value on that line, not on a second one, and restoring reads what was saved.
TEST_F(LayoutStore, TheGridsIdentIsOneNameInEitherSpelling) {
    const struct {
        const char* spelling;
        const char* written;  // the line's name after the save
    } cases[] = {{"%28Default%29", "%28Default%29"}, {"(Default)", "(Default)"}, {"(default)", "(Default)"}};
    for (const auto& [spelling, written] : cases) {
        SCOPED_TRACE(spelling);
        const QString path = WriteFile(QStringLiteral("older.ini"),
                                       QByteArray("[Layout]\r\n") + spelling + "=25,0\r\n[Other]\r\nx=1\r\n");
        grid->SetRowHeight(33);
        grid->SaveGridLayoutIni(path, kSection, false);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_EQ(text.count(QStringLiteral("Default"), Qt::CaseInsensitive), 1) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(written) + QStringLiteral("=33,0\r\n"))) << text.toStdString();
        grid->SetRowHeight(10);
        grid->RestoreGridLayoutIni(path, kSection, {TKestDBGridRestoreParam::grpRowHeight});
        EXPECT_EQ(grid->RowHeight(), 33);
    }
}

// Every file the grid saves is written whole or not at all: a write that stops part way (here
// at a file size limit) leaves the file as it was, the other programs' sections too.
TEST_F(LayoutStore, AWriteThatStopsPartWayLeavesTheFileAsItWas) {
    const QByteArray before = "[Other]\r\nkeep=this line of another program\r\n[Layout]\r\n";
    const struct {
        const char* what;
        std::function<void(const QString&)> save;
    } cases[] = {
        {"the grid layout", [&](const QString& path) { grid->SaveGridLayoutIni(path, kSection, false); }},
        {"the columns layout", [&](const QString& path) { grid->SaveColumnsLayoutIni(path, kSection, true); }},
        {"a column set", [&](const QString& path) { grid->Columns()->SaveToFile(path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = WriteFile(QStringLiteral("limited.ini"), before);
        // A file may grow no further than 40 bytes: the write meets the limit, as a full disk
        // would stop it.
        struct rlimit old {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = old;
        limited.rlim_cur = 40;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        bool failed = false;
        try {
            c.save(path);
        } catch (const data::Exception&) {
            failed = true;
        }
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldSignal);
        EXPECT_TRUE(failed) << "a save that was cut short passed for done";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("limited.ini")})
            << "no temporary file is left behind";
    }
}

TEST_F(LayoutStore, AFileThatCannotBeWrittenFailsTheSave) {
    // A folder stands where the file should be.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.ini")));
    EXPECT_THROW(grid->SaveGridLayoutIni(dir.filePath(QStringLiteral("taken.ini")), kSection, true), data::Exception);
}

}  // namespace
}  // namespace gridtest
