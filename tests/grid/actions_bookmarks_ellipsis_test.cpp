// Data-set actions run through the grid on its data source, the saved position around reading
// other records, and wrapped text cut with "..." where the cell ends.
#include <QPainter>

#include "data/dataset_action.h"
#include "grid/kest_columns.h"
#include "grid/kest_draw.h"
#include "ledger_grid_fixture.h"
#include "support/fixtures.h"

namespace gridtest {
namespace {

using data::TDataSetAction;
using data::TDataSetState;
using K = TDataSetAction::TKind;

std::vector<Entry> Entries(int n) {
    std::vector<Entry> entries;
    for (int i = 1; i <= n; ++i) entries.push_back({QStringLiteral("r%1").arg(i), i, 1});
    return entries;
}

class ActionsBookmarksEllipsis : public LedgerGridTest {};

// An action bound to the grid's data source, or to none, is the grid's to handle: Update sets
// Enabled by what the data set allows at its first record, Execute runs it there. An action
// bound to another data source is not handled and changes nothing.
TEST_F(ActionsBookmarksEllipsis, DataSetActionsRunOnTheGridsDataSource) {
    const struct {
        const char* how;
        K kind;
        bool readOnly;
        bool enabled;
        int recNo;               // after Execute, when enabled
        TDataSetState state;     // after Execute, when enabled
        int records;             // after Execute, when enabled
    } cases[] = {
        {"first", K::First, false, false, 0, TDataSetState::dsBrowse, 3},
        {"prior", K::Prior, false, false, 0, TDataSetState::dsBrowse, 3},
        {"next", K::Next, false, true, 2, TDataSetState::dsBrowse, 3},
        {"last", K::Last, false, true, 3, TDataSetState::dsBrowse, 3},
        {"edit", K::Edit, false, true, 1, TDataSetState::dsEdit, 3},
        {"edit read-only", K::Edit, true, false, 0, TDataSetState::dsBrowse, 3},
        {"insert", K::Insert, false, true, 0, TDataSetState::dsInsert, 3},
        {"delete", K::Delete, false, true, 1, TDataSetState::dsBrowse, 2},
        {"delete read-only", K::Delete, true, false, 0, TDataSetState::dsBrowse, 3},
        {"post in browse", K::Post, false, false, 0, TDataSetState::dsBrowse, 3},
        {"cancel in browse", K::Cancel, false, false, 0, TDataSetState::dsBrowse, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Open(Entries(3));
        AddColumn(QStringLiteral("name"), QStringLiteral("名称"), 80);
        ledger->SetReadOnly(c.readOnly);
        for (data::TDataSource* bound : {source.get(), static_cast<data::TDataSource*>(nullptr)}) {
            TDataSetAction action(c.kind, bound);
            action.SetEnabled(!c.enabled);
            ASSERT_TRUE(grid->UpdateAction(action));
            EXPECT_EQ(action.Enabled(), c.enabled);
        }
        data::TDataSource other(ledger.get());
        TDataSetAction foreign(c.kind, &other);
        foreign.SetEnabled(!c.enabled);
        EXPECT_FALSE(grid->UpdateAction(foreign));
        EXPECT_FALSE(grid->ExecuteAction(foreign));
        EXPECT_EQ(foreign.Enabled(), !c.enabled) << "not updated";
        EXPECT_EQ(ledger->RecNo(), 1) << "not run";
        if (c.enabled) {
            TDataSetAction action(c.kind);
            ASSERT_TRUE(grid->ExecuteAction(action));
            EXPECT_EQ(ledger->RecNo(), c.recNo);
            EXPECT_EQ(ledger->State(), c.state);
            EXPECT_EQ(ledger->RecordCount(), c.records);
            if (ledger->State() != TDataSetState::dsBrowse) ledger->Cancel();
        }
        Close();
    }
    // A grid without a data source handles nothing.
    grid::TVelmDBGrid alone;
    TDataSetAction next(K::Next);
    EXPECT_FALSE(alone.UpdateAction(next));
    EXPECT_FALSE(alone.ExecuteAction(next));
}

// SaveBookmark moves the data set to the middle of the records shown; whatever moves the data
// set meanwhile, RestoreBookmark brings it back to the record it was on. A record deleted
// meanwhile leaves the data set where it is.
TEST_F(ActionsBookmarksEllipsis, SaveAndRestoreBookmarkComeBackToTheRecord) {
    const struct {
        const char* how;
        int recNo;    // the record current when saved
    } cases[] = {{"the first record", 1}, {"one in the window", 4}, {"far down", 23}, {"the last", 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Open(Entries(30), QSize(300, 200));
        AddColumn(QStringLiteral("name"), QStringLiteral("名称"), 80);
        Grab();
        ledger->SetRecNo(c.recNo);
        const int shown = grid->DataLink()->RecordCount();
        ASSERT_GT(shown, 3);
        const int row = grid->DataLink()->ActiveRecord();
        const int middleRecNo = c.recNo - row + shown / 2 - (shown + 1) % 2;
        grid->SaveBookmark();
        EXPECT_EQ(ledger->RecNo(), middleRecNo) << "the middle of the records shown";
        ledger->SetRecNo(c.recNo > 15 ? 1 : 30);
        grid->RestoreBookmark();
        EXPECT_EQ(ledger->RecNo(), c.recNo);
        EXPECT_EQ(grid->Row(), grid->TitleOffset() + grid->DataLink()->ActiveRecord());

        grid->SaveBookmark();
        ledger->Delete();   // the record saved goes
        const int after = ledger->RecNo();
        grid->RestoreBookmark();
        EXPECT_EQ(ledger->RecNo(), after);
        Close();
    }
}

// A position saved in one data set is not restored in another: after the source took another
// data set, or the grid another source, RestoreBookmark leaves the data set shown where it is.
TEST_F(ActionsBookmarksEllipsis, RestoreBookmarkActsOnlyOnTheDataSetItWasSavedFrom) {
    const struct {
        const char* how;
        std::function<void(data::TClientDataSet* other, data::TDataSource* otherSource)> change;
    } cases[] = {
        {"the source took another data set", [this](data::TClientDataSet* other, auto*) { source->SetDataSet(other); }},
        {"the grid took another source", [this](auto*, data::TDataSource* otherSource) { grid->SetDataSource(otherSource); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Open(Entries(30), QSize(300, 200));
        AddColumn(QStringLiteral("name"), QStringLiteral("名称"), 80);
        Grab();
        ledger->SetRecNo(3);
        grid->SaveBookmark();
        std::unique_ptr<data::TClientDataSet> other = MakeLedger(Entries(30));
        data::TDataSource otherSource(other.get());
        other->First();
        c.change(other.get(), &otherSource);
        grid->RestoreBookmark();
        EXPECT_EQ(other->RecNo(), 1);
        grid->SetDataSource(nullptr);
        Close();
    }
}

// Wrapped text that goes on past the lines the height takes ends its last line in "..."; a word
// too wide for a line is cut the same way; a text that fits stays as it is.
TEST_F(ActionsBookmarksEllipsis, WrappedTextIsCutWithAnEllipsisWhereTheCellEnds) {
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    const int line = fm.height();
    // Room for "alpha beta" (its advance is rounded, the layout's is not) and not much more.
    const int w = fm.horizontalAdvance(QStringLiteral("alpha beta")) + 2;
    const struct {
        const char* how;
        const char* text;
        int lines;          // of room
        const char* whole;  // what a text that is not cut shows ("\n" between the lines); "" when cut
    } cases[] = {
        {"fits", "alpha beta", 1, "alpha beta"},
        {"two lines fit", "alpha beta gamma", 2, "alpha beta\ngamma"},
        {"a second line is cut", "alpha beta gamma delta epsilon", 1, ""},
        {"cut after two", "alpha beta gamma delta alpha beta gamma", 2, ""},
        {"a long word", "alphabetagammadeltaepsilon", 2, ""},
        {"line breaks", "alpha\nbeta\ngamma", 2, ""},
    };
    const auto flat = [](QString t) { return t.replace(QLatin1Char('\n'), QLatin1Char(' ')); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const QString text = QString::fromLatin1(c.text);
        const QString cut = grid::WrappedEllipsisText(font, text, w, c.lines * line + line / 2);
        const QStringList lines = cut.split(QLatin1Char('\n'));
        EXPECT_LE(lines.size(), c.lines) << cut.toStdString();
        for (const QString& l : lines) EXPECT_LE(fm.horizontalAdvance(l), w) << l.toStdString();
        if (*c.whole) {
            EXPECT_EQ(cut, QString::fromLatin1(c.whole));
        } else {
            ASSERT_TRUE(cut.endsWith(QStringLiteral("..."))) << cut.toStdString();
            EXPECT_TRUE(flat(text).startsWith(flat(cut.chopped(3)))) << cut.toStdString();
            EXPECT_GT(cut.size(), 3) << "some of the text is shown";
        }
    }
}

// The word-wrap path of KestWriteText writes the cut text when EndEllipsis is set (and the
// whole text when it is not); a grid cell with WordWrap, EndEllipsis and rows of two lines shows
// it so.
TEST_F(ActionsBookmarksEllipsis, TheWordWrapPathHonoursEndEllipsis) {
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    const QString text = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta");
    const QRect rect(0, 0, 70, QFontMetrics(font).height() * 2 + 6);
    const auto write = [&](const QString& t, bool ellipsis) {
        QImage img(rect.size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setFont(font);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        grid::KestWriteText(p, grid::TRect::FromQRect(rect), 2, 2, t, grid::TAlignment::taLeftJustify,
                            grid::TTextLayout::tlTop, true, ellipsis, 0, 0);
        return img;
    };
    const QString cut = grid::WrappedEllipsisText(font, text, rect.width() - 4, rect.height() - 4);
    ASSERT_TRUE(cut.endsWith(QStringLiteral("...")));
    EXPECT_EQ(write(text, true), write(cut, false));
    EXPECT_NE(write(text, true), write(text, false));

    Open({{text, 1, 1}, {QStringLiteral("x"), 2, 1}}, QSize(300, 160));
    grid::TKestColumn* col = AddColumn(QStringLiteral("name"), QStringLiteral("名称"), 90);
    col->SetWordWrap(true);
    grid->SetRowLines(2);
    ASSERT_TRUE(grid->MultiLineRows());
    col->SetEndEllipsis(false);
    const QImage whole = Grab().copy(Cell(0, 0));
    col->SetEndEllipsis(true);
    const QImage shortened = Grab();
    shortened.save(testsupport::GrabPath(QStringLiteral("grid_wrapped_ellipsis_cell.png")));
    EXPECT_NE(shortened.copy(Cell(0, 0)), whole);
}

}  // namespace
}  // namespace gridtest
