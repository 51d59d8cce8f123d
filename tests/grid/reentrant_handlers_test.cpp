// What the program's own handlers may do while the grid is in the middle of a step: delete or
// move columns, clear them, close, replace or free the data set, drop the data source. The
// grid goes on with nothing that was freed under it (the sanitizer build reads freed memory
// as a failure) and writes a typed text only to the field it was typed for. Also the two
// steps that met missing objects: a mouse selection after the link went inactive, and closing
// a list that is gone.
#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/data_source.h"
#include "editor_grid_fixture.h"
#include "grid/grid_step.h"
#include "grid/kest_columns.h"
#include "grid/kest_hints.h"

namespace gridtest {
namespace {

using O = grid::TDBGridOption;
using DS = grid::TKestDisplayStyle;

// A program's own link on the grid's data source, told of every move of the data set.
class ProgramLink : public data::TDataLink {
public:
    std::function<void()> onScroll;
    std::function<void()> onEditing;
    std::function<void()> onLayout;

protected:
    void DataSetScrolled(int distance) override {
        data::TDataLink::DataSetScrolled(distance);
        // Once: the reaction itself moves the new data set.
        if (onScroll) std::exchange(onScroll, nullptr)();
    }
    void EditingChanged() override {
        if (onEditing) std::exchange(onEditing, nullptr)();
    }
    void LayoutChanged() override {
        if (onLayout) std::exchange(onLayout, nullptr)();
    }
};

// A column that counts its end, and its ends while a step of a grid ran: a column the program
// drops from a handler must outlive the step that called the handler, and be freed once no
// step runs any more.
class CountedColumn : public grid::TKestColumn {
public:
    CountedColumn(int* freed, int* underStep) : freed_(freed), underStep_(underStep) {}
    ~CountedColumn() override {
        ++*freed_;
        if (grid::TGridStep::Running()) ++*underStep_;
    }

private:
    int* freed_;
    int* underStep_;
};

class ProgramHandlers : public EditorGridTest {
protected:
    void TearDown() override {
        keep.reset();
        EditorGridTest::TearDown();
    }
    grid::TKestColumn* AddFixtureColumn() override {
        return grid->Columns()->AddItem(new CountedColumn(&freed, &freedUnderStep));
    }
    // Runs the user's step, then checks that what the handler dropped lived on to the end of
    // the grid's step and is freed by the time the event loop has turned.
    void StepAndTurn(const std::function<void()>& step) {
        const int before = freed;
        dropped = 0;
        freedUnderStep = 0;
        step();
        EXPECT_EQ(freedUnderStep, 0) << "a column dropped by the handler was freed while a step of the grid ran";
        QApplication::processEvents();
        EXPECT_EQ(freed, before + dropped) << "the dropped columns are freed once the event loop turns";
    }
    // A data set like the fixture's, to put in place of it.
    std::unique_ptr<data::TClientDataSet> MakeCopy() {
        auto ds = std::make_unique<data::TClientDataSet>();
        for (int i = 0; i < list->FieldCount(); ++i)
            ds->AddFieldDef(list->Fields(i)->FieldName(), list->Fields(i)->DataType(), list->Fields(i)->Size());
        ds->CreateDataSet();
        for (int r = 0; r < 3; ++r) {
            ds->Append();
            ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("新%1").arg(r));
            ds->FieldByName(QStringLiteral("qty"))->SetAsInteger(r);
            ds->Post();
        }
        ds->First();
        return ds;
    }
    // The current record's texts but the one of `except`'s field.
    QString OtherTexts(EditorCol except) const {
        QStringList texts;
        for (int i = 0; i < list->FieldCount(); ++i)
            if (i != int(except)) texts << list->Fields(i)->AsString();
        return texts.join(QLatin1Char('|'));
    }
    // The program's reactions.
    void DeleteColumn(EditorCol c) {
        grid->Columns()->Delete(int(c));
        ++dropped;
    }
    void ClearColumns() {
        dropped += grid->Columns()->Count();
        grid->Columns()->Clear();
    }
    void ReplaceDataSet() {
        std::unique_ptr<data::TClientDataSet> fresh = MakeCopy();
        std::unique_ptr<data::TClientDataSet> old = std::exchange(list, std::move(fresh));
        source->SetDataSet(list.get());
        old.reset();
    }
    void CloseDataSet() { list->Close(); }
    void DropSource() { grid->SetDataSource(nullptr); }
    void Paint() { (void)grid->viewport()->grab(); }
    // A program's link on the grid's data source, reacting to the next scroll.
    void OnProgramLinkScroll(std::function<void()> react) {
        auto link = std::make_shared<ProgramLink>();
        link->SetDataSource(source.get());
        link->onScroll = std::move(react);
        keep = link;
    }
    // With several cells to select: a press on the price of the second record, a drag to the
    // next column and the release there.
    void PressAndDragToAnotherCell() {
        auto o = grid->Options();
        o.Include(O::dgMultiSelect);
        grid->SetOptions(o);
        const QPoint from = grid->CellRect(grid->DataToRawColumn(int(kPrice)), 2).ToQRect().center();
        const QPoint to = grid->CellRect(grid->DataToRawColumn(int(kDay)), 2).ToQRect().center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(grid->viewport(), to);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
    }

    std::shared_ptr<void> keep;  // what a row keeps alive for the step, a program link
    int freed = 0;               // columns freed so far
    int freedUnderStep = 0;      // of them, freed while a step of a grid ran
    int dropped = 0;             // columns the reaction of this step dropped
};

// Each row: a handler the program sets, what it does when called (once), and the step of the
// user's that calls it. Whatever the handler freed, the step ends without touching it.
TEST_F(ProgramHandlers, AHandlerFreeingWhatTheStepHoldsLeavesTheGridSound) {
    using Self = std::remove_pointer_t<decltype(this)>;
    // The handler's calls are counted: a row whose step never calls its handler tests nothing.
    int calls = 0;
    bool fired = false;
    const auto once = [&calls, &fired](std::function<void()> reaction) {
        return [&calls, &fired, reaction] {
            ++calls;
            if (std::exchange(fired, true)) return;
            reaction();
        };
    };
    struct Row {
        std::string how;
        // Installs the handler running `react` once.
        std::function<void(Self*, std::function<void()>)> install;
        std::function<void(Self*)> reaction;
        std::function<void(Self*)> step;
    };
    std::vector<Row> rows = {
        {"a column deleted from OnDrawColumnCell",
         [](Self* t, auto react) {
             t->grid->OnDrawColumnCell = [react](auto*, const auto&, int, auto*, auto) { react(); };
         },
         [](Self* t) { t->DeleteColumn(kName); }, [](Self* t) { t->Paint(); }},
        {"the columns cleared from OnDrawColumnCell",
         [](Self* t, auto react) {
             t->grid->OnDrawColumnCell = [react](auto*, const auto&, int, auto*, auto) { react(); };
         },
         [](Self* t) { t->ClearColumns(); }, [](Self* t) { t->Paint(); }},
        {"a money column deleted from OnGetCellParams",
         [](Self* t, auto react) {
             t->grid->OnGetCellParams = [react](auto*, grid::TKestColumn* c, QFont&, grid::TColor&, bool&, auto) {
                 if (c->DisplayStyle() == DS::dsMoney) react();
             };
         },
         [](Self* t) { t->DeleteColumn(kAmount); }, [](Self* t) { t->Paint(); }},
        {"the data set closed from OnGetCellParams",
         [](Self* t, auto react) {
             t->grid->OnGetCellParams = [react](auto*, auto*, QFont&, grid::TColor&, bool&, auto) { react(); };
         },
         [](Self* t) { t->CloseDataSet(); }, [](Self* t) { t->Paint(); }},
        {"the data set replaced and freed from OnGetCellParams",
         [](Self* t, auto react) {
             t->grid->OnGetCellParams = [react](auto*, auto*, QFont&, grid::TColor&, bool&, auto) { react(); };
         },
         [](Self* t) { t->ReplaceDataSet(); }, [](Self* t) { t->Paint(); }},
        {"the editor's column deleted from OnGetCellParams",
         [](Self* t, auto react) {
             t->grid->OnGetCellParams = [react](auto*, auto*, QFont&, grid::TColor&, bool&, grid::TGridDrawState s) {
                 if (s.Has(grid::TGridDrawStateItem::gdFocused)) react();
             };
         },
         [](Self* t) { t->DeleteColumn(kName); }, [](Self* t) { t->Edit(kName); }},
        {"the data set replaced and freed from a program link's scroll notice during Down",
         &Self::OnProgramLinkScroll,
         [](Self* t) { t->ReplaceDataSet(); }, [](Self* t) { t->Key(Qt::Key_Down); }},
        {"the data set replaced and freed from a program link's scroll notice during Shift+Down",
         [](Self* t, auto react) {
             auto o = t->grid->Options();
             o.Include(O::dgMultiSelect);
             t->grid->SetOptions(o);
             t->OnProgramLinkScroll(react);
         },
         [](Self* t) { t->ReplaceDataSet(); }, [](Self* t) { t->Key(Qt::Key_Down, Qt::ShiftModifier); }},
        {"a check-box column deleted from OnCellClick",
         [](Self* t, auto react) {
             t->Column(kQty)->SetDisplayStyle(DS::dsCheckBoxes);
             t->grid->OnCellClick = [react](auto*) { react(); };
         },
         [](Self* t) { t->DeleteColumn(kQty); },
         [](Self* t) {
             auto o = t->grid->Options();
             o.Include(O::dgEditing);
             t->grid->SetOptions(o);
             const QRect r = t->grid->CellRect(t->grid->DataToRawColumn(int(kQty)), 1).ToQRect();
             QTest::mouseClick(t->grid->viewport(), Qt::LeftButton, {}, r.center());
         }},
        {"the data source dropped from OnKeyDown",
         [](Self* t, auto react) { t->grid->OnKeyDown = [react](auto*, int&, auto) { react(); }; },
         [](Self* t) { t->DropSource(); }, [](Self* t) { t->Key(Qt::Key_Down); }},
        {"the data set replaced and freed from OnKeyDown before Insert",
         [](Self* t, auto react) { t->grid->OnKeyDown = [react](auto*, int&, auto) { react(); }; },
         [](Self* t) { t->ReplaceDataSet(); }, [](Self* t) { t->Key(Qt::Key_Insert); }},
        {"a check-box column deleted from a program link's editing notice while Space ticks it",
         [](Self* t, auto react) {
             t->Column(kQty)->SetDisplayStyle(DS::dsCheckBoxes);
             t->Column(kQty)->SetValueChecked(QStringLiteral("10"));
             auto link = std::make_shared<ProgramLink>();
             link->SetDataSource(t->source.get());
             link->onEditing = react;
             t->keep = link;
         },
         [](Self* t) { t->DeleteColumn(kQty); },
         [](Self* t) {
             t->GoTo(kQty);
             t->Key(Qt::Key_Space);
         }},
        {"a column deleted from OnGetFooterParams",
         [](Self* t, auto react) {
             t->grid->SetShowCalcRow(true);
             t->grid->SetFooterRowCount(1);
             t->Column(kQty)->SetCalcType(grid::TKestCalcType::ctSum);
             t->Column(kQty)->SetShowCalcValue(true);
             t->grid->OnGetFooterParams = [react](auto*, int, int, auto*, QFont&, grid::TColor&, grid::TAlignment&,
                                                  auto, QString&) { react(); };
         },
         [](Self* t) { t->ClearColumns(); }, [](Self* t) { t->Paint(); }},
        // The program's own setters that call it back: what the handler drops, and the event
        // loop it turns (a message box), do not free what the setter still works on.
        {"the editor's column deleted and the loop turned from OnGetCellParams as the program makes the grid "
         "editable",
         [](Self* t, auto react) {
             auto o = t->grid->Options();
             o.Include(O::dgEditing);
             t->grid->SetOptions(o);
             t->grid->SetReadOnly(true);
             t->Edit(kName);
             t->grid->OnGetCellParams = [react](auto*, auto*, QFont&, grid::TColor&, bool&, grid::TGridDrawState s) {
                 if (s.Has(grid::TGridDrawStateItem::gdFocused)) react();
             };
         },
         [](Self* t) {
             t->DeleteColumn(kName);
             QApplication::processEvents();
         },
         [](Self* t) { t->grid->SetReadOnly(false); }},
        {"the editor's column deleted and the loop turned from OnGetCellParams as the program sets an option "
         "that shows the editor",
         [](Self* t, auto react) {
             auto o = t->grid->Options();
             o.Include(O::dgEditing);
             t->grid->SetOptions(o);
             t->GoTo(kName);
             t->grid->OnGetCellParams = [react](auto*, auto*, QFont&, grid::TColor&, bool&, grid::TGridDrawState s) {
                 if (s.Has(grid::TGridDrawStateItem::gdFocused)) react();
             };
         },
         [](Self* t) {
             t->DeleteColumn(kName);
             QApplication::processEvents();
         },
         [](Self* t) {
             auto o = t->grid->Options();
             o.Include(O::dgAlwaysShowEditor);
             t->grid->SetOptions(o);
         }},
        {"the data source dropped and the loop turned from a program link's notice as the program moves a "
         "generated column",
         [](Self* t, auto react) {
             t->grid->Columns()->SetState(grid::TDBGridColumnsState::csDefault);
             QApplication::processEvents();  // the fixture's columns go
             auto link = std::make_shared<ProgramLink>();
             link->SetDataSource(t->source.get());
             link->onLayout = react;
             t->keep = link;
         },
         [](Self* t) {
             t->DropSource();
             QApplication::processEvents();
         },
         [](Self* t) { t->grid->Columns()->Items(0)->SetIndex(2); }},
        {"the money column deleted and the loop turned from OnCalcFieldInput as the program hides another column "
         "after moving the data set with the controls disabled, an amount typed",
         [](Self* t, auto react) {
             auto o = t->grid->Options();
             o.Include(O::dgEditing);
             t->grid->SetOptions(o);
             t->Edit(kAmount);
             t->Type(QStringLiteral("5"));
             // The program takes the amount: the hand-over goes on to its second handler.
             t->grid->OnCalcFieldInput = [react](auto*, auto*, bool& canInput) {
                 canInput = true;
                 react();
             };
             t->grid->OnCalcFieldAfterInput = [](auto*, auto*, const QString&) {};
         },
         [](Self* t) {
             t->DeleteColumn(kAmount);
             QApplication::processEvents();
         },
         [](Self* t) {
             t->list->DisableControls();
             t->list->Next();
             t->Column(kQty)->SetVisible(false);
             t->list->EnableControls();
         }},
        {"a column deleted from OnGetBtnParams",
         [](Self* t, auto react) {
             t->grid->OnGetBtnParams = [react](auto*, auto*, QFont&, grid::TColor&, grid::TKestSortMarker&, bool) {
                 react();
             };
         },
         [](Self* t) { t->ClearColumns(); }, [](Self* t) { t->Paint(); }},
    };
    // A press on another record and column runs the move's handlers before it selects: the
    // column's leaving and entering, and the data set's notice of the scroll to a program
    // link. What one of them takes away, the press, the drag after it and the release do not
    // go on with (the data source dropped from OnColExit once selected through no data set).
    const struct {
        const char* handler;
        std::function<void(Self*, std::function<void()>)> install;
        bool dataSetNotice;
    } moveHandlers[] = {
        {"OnColExit", [](Self* t, auto react) { t->grid->OnColExit = [react](auto*) { react(); }; }, false},
        {"OnColEnter", [](Self* t, auto react) { t->grid->OnColEnter = [react](auto*) { react(); }; }, false},
        {"a program link's scroll notice", &Self::OnProgramLinkScroll, true},
    };
    const struct {
        const char* what;
        std::function<void(Self*)> reaction;
        // A notice comes from inside the data set's own step: the program does not close the
        // data set from there.
        bool fromDataSetNotice;
    } takeAways[] = {
        {"the data source dropped", &Self::DropSource, true},
        {"the data set closed", &Self::CloseDataSet, false},
        {"the columns cleared", &Self::ClearColumns, true},
    };
    for (const auto& h : moveHandlers) {
        for (const auto& a : takeAways) {
            if (h.dataSetNotice && !a.fromDataSetNotice) continue;
            rows.push_back({std::string(a.what) + " from " + h.handler + " during a press on another cell",
                            h.install, a.reaction, [](Self* t) { t->PressAndDragToAnotherCell(); }});
        }
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        TearDown();
        SetUp();
        calls = 0;
        fired = false;
        row.install(this, once([this, &row] { row.reaction(this); }));
        StepAndTurn([this, &row] { row.step(this); });
        EXPECT_GE(calls, 1) << "the step called the handler";
        EXPECT_TRUE(fired) << "the handler reacted";
        Paint();
        EXPECT_TRUE(grid->isVisible());
        keep.reset();
    }
}

// A program link that changes another column as the data set goes into edit (one added, one
// deleted, one moved), or the program changing it while the editor holds a typed key, leaves
// the user's column and field as they were: the first key typed, a
// Space and a click on a ticked check box reach the field, with no beep, and no other field
// changes. The current cell goes with the user's column wherever the change moves it, so the
// text typed there is stored in its own field too. Only the column taken away itself refuses
// the step.
TEST_F(ProgramHandlers, AnotherColumnChangedAsTheEditStartsKeepsTheUsersInput) {
    using Self = std::remove_pointer_t<decltype(this)>;
    // What the link does to the columns around `mine` (the user's column).
    const struct {
        const char* how;
        std::function<void(Self*, grid::TKestColumn* mine)> react;
        bool mineMoves;  // the user's column changes its index
        bool mineTaken;
    } reactions[] = {
        {"a column added at the end",
         [](Self* t, auto*) { t->grid->Columns()->Add()->SetFieldName(QStringLiteral("name")); }, false, false},
        {"the column after it deleted", [](Self* t, auto* mine) { t->DeleteColumn(EditorCol(mine->Index() + 1)); },
         false, false},
        {"the column after it moved to the end",
         [](Self* t, auto* mine) { t->grid->Columns()->Move(mine->Index() + 1, t->grid->Columns()->Count() - 1); },
         false, false},
        {"two columns after it swapped",
         [](Self* t, auto* mine) { t->grid->Columns()->Move(mine->Index() + 1, mine->Index() + 2); }, false, false},
        {"a column added before it",
         [](Self* t, auto*) {
             t->grid->Columns()->Add()->SetFieldName(QStringLiteral("name"));
             t->grid->Columns()->Move(t->grid->Columns()->Count() - 1, 0);
         },
         true, false},
        {"the column before it deleted", [](Self* t, auto* mine) { t->DeleteColumn(EditorCol(mine->Index() - 1)); },
         true, false},
        {"the column before it moved after it",
         [](Self* t, auto* mine) { t->grid->Columns()->Move(mine->Index() - 1, mine->Index() + 1); }, true, false},
        {"its own column deleted", [](Self* t, auto* mine) { t->DeleteColumn(EditorCol(mine->Index())); }, false,
         true},
    };
    // The user's step, and what the field holds after it when it was let through
    // or refused.
    const struct {
        const char* how;
        EditorCol column;
        // `change` is the program's change when it comes between two keys (else nothing).
        std::function<void(Self*, const std::function<void()>& change)> step;
        const char* stored;
        const char* kept;
        int nextColumn;  // Return goes on to the next column
        bool betweenKeys;  // the program changes the columns while the editor holds a typed key
    } actions[] = {
        {"F2, x, y, Return on the fruit", kFruit,
         [](Self* t, auto&) {
             t->Edit(kFruit);
             t->Type(QStringLiteral("xy"));
             t->Key(Qt::Key_Return);
         },
         "xy", "Apple", 1, false},
        {"F2, x, the program's change, y, Return on the fruit", kFruit,
         [](Self* t, auto& change) {
             t->Edit(kFruit);
             t->Type(QStringLiteral("x"));
             change();
             // The grid lays out and shows the editor where the cell is now.
             QApplication::processEvents();
             t->grid->ShowEditor();
             t->Type(QStringLiteral("y"));
             t->Key(Qt::Key_Return);
         },
         "xy", "Apple", 1, true},
        {"Space on a ticked check box", kQty,
         [](Self* t, auto&) {
             t->GoTo(kQty);
             t->Key(Qt::Key_Space);
         },
         "0", "10", 0, false},
        {"a click on a ticked check box", kQty,
         [](Self* t, auto&) {
             t->GoTo(kQty);
             const QRect r = t->grid->CellRect(t->grid->DataToRawColumn(int(kQty)), t->grid->Row()).ToQRect();
             QTest::mouseClick(t->grid->viewport(), Qt::LeftButton, {}, r.center());
         },
         "0", "10", 0, false},
    };
    // On the first record, and on the second, where the layout the change brings passes the
    // current cell through the first row and back.
    for (const bool second : {false, true})
    for (const auto& a : actions) {
        for (const auto& r : reactions) {
            SCOPED_TRACE(a.how);
            SCOPED_TRACE(r.how);
            SCOPED_TRACE(second ? "on the second record" : "on the first record");
            TearDown();
            SetUp();
            auto o = grid->Options();
            o.Include(O::dgEditing);
            grid->SetOptions(o);
            Column(kFruit)->SetPickList(nullptr);
            Column(kQty)->SetDisplayStyle(DS::dsCheckBoxes);
            Column(kQty)->SetValueChecked(QStringLiteral("10"));
            Column(kQty)->SetValueUnchecked(QStringLiteral("0"));
            if (second) {
                list->Next();
                list->Edit();
                list->FieldByName(QStringLiteral("qty"))->SetAsInteger(10);  // ticked as the first
                list->Post();
                ASSERT_EQ(grid->Row(), grid->TitleOffset() + 1);
            }
            const QString othersBefore = OtherTexts(a.column);
            grid::TKestColumn* mine = Column(a.column);
            bool reacted = false;
            auto link = std::make_shared<ProgramLink>();
            link->SetDataSource(source.get());
            const std::function<void()> change = [this, &r, &reacted, mine] {
                reacted = true;
                r.react(this, mine);
            };
            if (!a.betweenKeys) link->onEditing = change;
            keep = link;
            beeps = 0;
            StepAndTurn([this, &a, &change] { a.step(this, a.betweenKeys ? change : std::function<void()>([] {})); });
            EXPECT_TRUE(reacted) << "the program changed the columns";
            EXPECT_EQ(Stored(a.column), QString::fromLatin1(r.mineTaken ? a.kept : a.stored));
            if (!r.mineTaken) {
                EXPECT_EQ(grid->SelectedIndex(), mine->Index() + a.nextColumn)
                    << "the current cell followed the user's column" << (r.mineMoves ? " to its new place" : "");
            }
            EXPECT_EQ(OtherTexts(a.column), othersBefore);
            EXPECT_EQ(beeps, 0);
            keep.reset();
        }
    }
}

// Frozen columns hold the current cell too. A change of the program's that changes how many
// columns are fixed (one more frozen, the column after the frozen one hidden, none frozen any
// more) as the user starts typing into a frozen cell leaves the cell where it is: the keys
// typed before and after go to the user's field, and no other field changes.
TEST_F(ProgramHandlers, AFrozenCellKeepsTheUsersInputWhenTheFixedColumnsChange) {
    const struct {
        const char* how;
        std::function<void()> react;
    } reactions[] = {
        {"one more column frozen", [this] { grid->SetFrozenColCount(2); }},
        {"the column after the frozen one hidden", [this] { Column(kQty)->SetVisible(false); }},
        {"no column frozen any more", [this] { grid->SetFrozenColCount(0); }},
    };
    for (const auto& r : reactions) {
        SCOPED_TRACE(r.how);
        TearDown();
        SetUp();
        auto o = grid->Options();
        o.Include(O::dgEditing);
        grid->SetOptions(o);
        grid->SetFrozenColCount(1);
        const QString before = OtherTexts(kName);
        auto link = std::make_shared<ProgramLink>();
        link->SetDataSource(source.get());
        link->onEditing = r.react;
        keep = link;
        beeps = 0;
        Edit(kName);
        ASSERT_LT(grid->Col(), grid->FixedCols()) << "the user's cell is a frozen one";
        Type(QStringLiteral("xy"));
        EXPECT_EQ(grid->SelectedIndex(), int(kName)) << "the current cell stayed on the user's column";
        EXPECT_EQ(Stored(kName), QStringLiteral("xy"));
        EXPECT_EQ(OtherTexts(kName), before);
        EXPECT_EQ(beeps, 0);
        keep.reset();
    }
}

// The first key typed into a cell puts the data set into edit, or into insert on an empty
// list, and the data set tells every link of it: the key stays the user's through that, and
// through the program refreshing its controls as the edit starts (alone, or around setting
// another field), whether F2 opened the editor first or the key did. Each kind of column
// stores all that was typed.
TEST_F(ProgramHandlers, TheFirstKeyStaysTheUsersThroughTheDataSetsChangeOfState) {
    const struct {
        const char* how;
        EditorCol column;
        const char* typed;
        const char* stored;
        const char* storedOnRecord;  // typed over the first record's text
    } kinds[] = {
        {"a text", kName, "xy", "xy", "xy"},
        {"a whole number", kQty, "56", "56", "56"},
        {"a float", kPrice, "1.5", "1.5", "1.5"},
        {"a pick list, completed", kFruit, "ap", "apricot", "apricot"},
        {"a money amount", kAmount, "56", "56", nullptr},
    };
    const struct {
        const char* how;
        std::function<void(data::TDataSet*)> react;  // from the program link's editing notice
        const char* note;                           // what the note holds after it
    } refreshes[] = {
        {"no program link", nullptr, nullptr},
        {"the controls refreshed",
         [](data::TDataSet* ds) {
             ds->DisableControls();
             ds->EnableControls();
         },
         nullptr},
        {"the controls refreshed around setting another field",
         [](data::TDataSet* ds) {
             ds->DisableControls();
             ds->FieldByName(QStringLiteral("note"))->SetAsString(QStringLiteral("set"));
             ds->EnableControls();
         },
         "set"},
    };
    for (const bool empty : {true, false})
    for (const bool f2 : {true, false})
    for (const auto& k : kinds)
    for (const auto& r : refreshes) {
        if (!empty && !k.storedOnRecord) continue;
        SCOPED_TRACE(r.how);
        SCOPED_TRACE(k.how);
        SCOPED_TRACE(f2 ? "F2 first" : "the key opens the editor");
        SCOPED_TRACE(empty ? "on an empty list" : "on a record");
        TearDown();
        SetUp();
        auto o = grid->Options();
        o.Include(O::dgEditing);
        grid->SetOptions(o);
        grid->SetAllowedOperations({grid::TKestDBGridAllowedOperation::alopUpdate,
                                    grid::TKestDBGridAllowedOperation::alopInsert,
                                    grid::TKestDBGridAllowedOperation::alopAppend});
        if (empty) {
            while (!list->IsEmpty()) list->Delete();
            QApplication::processEvents();
        }
        const QString noteBefore = Field(kNote)->AsString();
        bool reacted = false;
        if (r.react) {
            auto link = std::make_shared<ProgramLink>();
            link->SetDataSource(source.get());
            link->onEditing = [this, &r, &reacted] {
                reacted = true;
                r.react(list.get());
            };
            keep = link;
        }
        beeps = 0;
        if (f2) Edit(k.column);
        else GoTo(k.column);
        Type(QString::fromLatin1(k.typed));
        EXPECT_EQ(Stored(k.column), QString::fromLatin1(empty ? k.stored : k.storedOnRecord));
        EXPECT_EQ(list->RecordCount(), empty ? 1 : 2);
        EXPECT_EQ(Field(kNote)->AsString(), r.note ? QString::fromLatin1(r.note) : noteBefore);
        EXPECT_EQ(beeps, 0);
        EXPECT_EQ(reacted, bool(r.react));
        keep.reset();
    }
}

// A paint reads every row's record, and a hint the one under the mouse; a handler they call
// may refresh the program's controls. Once the paint or the hint is over the fields read the
// cursor's record again: the editor opens on its text, and what the user types there goes to
// it, not to the record the handler was asked about.
TEST_F(ProgramHandlers, AfterAHandlerRefreshesTheControlsFromAnotherRowTheFieldsReadTheCursorsRecord) {
    using Self = std::remove_pointer_t<decltype(this)>;
    const auto refresh = [](data::TDataSet* ds) {
        ds->DisableControls();
        ds->EnableControls();
    };
    // Reacts once, while the fields read a record other than the cursor's.
    const auto onOtherRow = [](Self* t, bool& reacted, const std::function<void(data::TDataSet*)>& react) {
        if (t->list->ActiveIndex() == t->list->CursorIndex() || std::exchange(reacted, true)) return;
        react(t->list.get());
    };
    const struct {
        const char* how;
        std::function<void(Self*, bool&, std::function<void(data::TDataSet*)>)> install;
        bool hint;  // the handler runs for a hint over the second record, not for a paint
    } rows[] = {
        {"OnGetCellParams in a paint",
         [onOtherRow](Self* t, bool& reacted, auto react) {
             t->grid->OnGetCellParams = [=, &reacted](auto*, auto*, QFont&, grid::TColor&, bool&, auto) {
                 onOtherRow(t, reacted, react);
             };
         },
         false},
        {"OnDrawColumnCell in a paint",
         [onOtherRow](Self* t, bool& reacted, auto react) {
             t->grid->OnDrawColumnCell = [=, &reacted](auto*, const auto&, int, auto*, auto) {
                 onOtherRow(t, reacted, react);
             };
         },
         false},
        {"OnGetIndicatorParams in a paint",
         [onOtherRow](Self* t, bool& reacted, auto react) {
             t->grid->OnGetIndicatorParams = [=, &reacted](auto*, int, const auto&, QPixmap&) {
                 onOtherRow(t, reacted, react);
             };
         },
         false},
        {"OnGetCellParams for a hint",
         [onOtherRow](Self* t, bool& reacted, auto react) {
             t->grid->OnGetCellParams = [=, &reacted](auto*, auto*, QFont&, grid::TColor&, bool&, auto) {
                 onOtherRow(t, reacted, react);
             };
         },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        TearDown();
        SetUp();
        auto o = grid->Options();
        o.Include(O::dgEditing);
        o.Include(O::dgIndicator);
        grid->SetOptions(o);
        ASSERT_EQ(list->RecNo(), 1);
        bool reacted = false;
        row.install(this, reacted, refresh);
        if (row.hint) {
            Column(kName)->SetToolTips(true);
            (void)grid->Hints()->HintAt(grid->CellRect(grid->Col(), grid->Row() + 1).ToQRect().center());
        } else {
            (void)grid->viewport()->grab();
        }
        ASSERT_TRUE(reacted);
        grid->OnGetCellParams = nullptr;
        grid->OnDrawColumnCell = nullptr;
        grid->OnGetIndicatorParams = nullptr;
        EXPECT_EQ(Field(kName)->AsString(), QStringLiteral("钢材")) << "the fields read the cursor's record";
        Edit(kName);
        EXPECT_EQ(Editor()->Text(), QStringLiteral("钢材"));
        Type(QStringLiteral("xy"));
        EXPECT_EQ(Stored(kName), QStringLiteral("xy"));
        list->Next();
        EXPECT_EQ(Field(kName)->AsString(), QStringLiteral("木料")) << "the record the handler was asked about";
    }
}

// The user's key is refused only when what it was for is really gone: the program's cell
// handler, asked whether the cell may change, makes another record current, or takes the field
// away (the data set closed and opened again, or replaced by a like one whose records have the
// same bookmarks, so only the field tells them apart). No record takes the key, and the key is
// dropped without a sound, as any the cell refuses. An editor always shown is loaded anew
// where the handler left the data set, and a key let through would land there.
TEST_F(ProgramHandlers, TheKeyIsRefusedWhenItsRecordOrFieldIsGone) {
    using Self = std::remove_pointer_t<decltype(this)>;
    const struct {
        const char* how;
        bool empty;  // on an empty list, where the key starts a new record
        std::function<void(Self*)> react;
    } rows[] = {
        {"another record made current", false, [](Self* t) { t->list->Next(); }},
        {"the data set closed and opened again", false,
         [](Self* t) {
             t->list->Close();
             t->list->Open();
         }},
        {"the empty data set closed and opened again", true,
         [](Self* t) {
             t->list->Close();
             t->list->Open();
         }},
        {"the data set replaced by a like one", false, &Self::ReplaceDataSet},
    };
    enum Start { kF2, kKey, kAlwaysShown };
    for (const Start start : {kF2, kKey, kAlwaysShown})
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        SCOPED_TRACE(start == kF2 ? "F2 first" : start == kKey ? "the key opens the editor" : "the editor always shown");
        TearDown();
        SetUp();
        auto o = grid->Options();
        o.Include(O::dgEditing);
        if (start == kAlwaysShown) o.Include(O::dgAlwaysShowEditor);
        grid->SetOptions(o);
        if (row.empty) {
            grid->SetAllowedOperations({grid::TKestDBGridAllowedOperation::alopUpdate,
                                        grid::TKestDBGridAllowedOperation::alopAppend});
            while (!list->IsEmpty()) list->Delete();
            QApplication::processEvents();
        }
        if (start == kF2) Edit(kName);
        else GoTo(kName);
        bool reacted = false;
        grid->OnGetCellParams = [this, &row, &reacted](auto*, auto*, QFont&, grid::TColor&, bool&,
                                                       grid::TGridDrawState s) {
            if (!s.Has(grid::TGridDrawStateItem::gdFocused) || std::exchange(reacted, true)) return;
            row.react(this);
        };
        Type(QStringLiteral("x"));
        grid->OnGetCellParams = nullptr;
        EXPECT_TRUE(reacted);
        // What the editor holds is written as leaving the record writes it.
        list->CheckBrowseMode();
        QStringList names;
        for (list->First(); !list->Eof(); list->Next()) names << Field(kName)->AsString();
        EXPECT_FALSE(names.contains(QStringLiteral("x"))) << names.join(QLatin1Char('|')).toStdString();
    }
}

// Text typed into a calculated cell is the program's to take; when its handler moves the
// column away or deletes it, the column now under the cursor does not receive that text.
TEST_F(ProgramHandlers, TypedTextGoesToItsOwnFieldOrNowhere) {
    using Self = std::remove_pointer_t<decltype(this)>;
    const struct {
        const char* how;
        std::function<void(Self*)> reaction;
        bool deletes;
    } rows[] = {
        {"the calculated column moved after qty", [](Self* t) { t->grid->Columns()->Move(int(kName), int(kQty)); },
         false},
        {"the calculated column deleted", [](Self* t) { t->DeleteColumn(kName); }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        TearDown();
        SetUp();
        Field(kName)->SetFieldKind(data::TFieldKind::fkCalculated);
        bool done = false;
        grid->OnCalcFieldInput = [](auto*, data::TField*, bool& can) { can = true; };
        grid->OnCalcFieldAfterInput = [&](auto*, data::TField*, const QString&) {
            if (std::exchange(done, true)) return;
            row.reaction(this);
        };
        Edit(kName);
        Type(QStringLiteral("77"));
        StepAndTurn([this] { Key(Qt::Key_Down); });
        if (row.deletes) {
            EXPECT_EQ(dropped, 1);
        }
        EXPECT_TRUE(done);
        list->First();
        EXPECT_EQ(list->FieldByName(QStringLiteral("qty"))->AsInteger(), 10);
        EXPECT_EQ(list->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("钢材"));
    }
}

// The program closes or replaces the data set from OnCalcFieldInput as the user leaves a
// calculated cell typed into: the column is the same, bound to the same name, but the field
// the step held is gone, and is not handed to OnCalcFieldAfterInput.
TEST_F(ProgramHandlers, AFieldGoneInOnCalcFieldInputIsNotHandedOn) {
    using Self = std::remove_pointer_t<decltype(this)>;
    const struct {
        const char* how;
        std::function<void(Self*)> react;
    } rows[] = {{"the data set closed", &Self::CloseDataSet}, {"the data set replaced and freed", &Self::ReplaceDataSet}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        TearDown();
        SetUp();
        Field(kName)->SetFieldKind(data::TFieldKind::fkCalculated);
        int inputs = 0;
        int handedOn = 0;
        grid->OnCalcFieldInput = [this, &inputs, &row](auto*, data::TField*, bool& can) {
            can = true;
            // The first call lets the key in; the leave's call takes the field away.
            if (++inputs == 2) row.react(this);
        };
        grid->OnCalcFieldAfterInput = [&handedOn](auto*, data::TField*, const QString&) { ++handedOn; };
        Edit(kName);
        Type(QStringLiteral("7"));
        StepAndTurn([this] { Key(Qt::Key_Down); });
        EXPECT_GE(inputs, 2);
        EXPECT_EQ(handedOn, 0) << "a field that is gone was handed on";
    }
}

// A right double-click, the data source set to none, then a drag in the title row: the mouse
// selection the press began ends with the link. And a pick list open while the current column
// goes to the indicator: closing it with Alt+Up and then Insert finds no list to read.
TEST_F(ProgramHandlers, MouseSelectionAndListsEndWithWhatTheyWorkOn) {
    auto o = grid->Options();
    o.Include(O::dgMultiSelect);
    o.Include(O::dgIndicator);
    grid->SetOptions(o);
    const QPoint cell = grid->CellRect(2, 2).ToQRect().center();
    QTest::mouseDClick(grid->viewport(), Qt::RightButton, {}, cell);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell);
    DropSource();
    for (int x : {40, 5, -30, -60}) {
        QTest::mouseMove(grid->viewport(), QPoint(x, 4));
        QTest::qWait(80);
    }
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 4));

    grid->SetDataSource(source.get());
    QApplication::processEvents();
    Edit(kFruit);
    Key(Qt::Key_Down, Qt::AltModifier);
    grid->SetCol(0);
    Key(Qt::Key_Up, Qt::AltModifier);
    Key(Qt::Key_Insert);
    QApplication::processEvents();
    Paint();
    EXPECT_FALSE(Editor()->ListVisible());

    // A pick list open while the program takes the list's column away, or its lines (the
    // column's style changes under the list): the next close finds no list and no column to
    // read, and the list is closed.
    const struct {
        const char* how;
        std::function<void()> takeAway;
    } rows[] = {
        {"the columns cleared", [&] { grid->Columns()->Clear(); }},
        {"the pick list's lines taken away",
         [&] {
             Column(kFruit)->SetPickList(nullptr);
             grid->InvalidateEditor();
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        TearDown();
        SetUp();
        Edit(kFruit);
        Key(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(Editor()->ListVisible());
        QWidget* list = Editor()->ActiveList();
        row.takeAway();
        Editor()->CloseUp(true);
        EXPECT_FALSE(Editor()->ListVisible());
        EXPECT_FALSE(list->isVisible()) << "no list of the editor's stays open";
        grid->setFocus();
        QApplication::processEvents();
        Paint();
    }
    // Nothing of the steps stays open for the tests after this one.
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    grid->hide();
    // The next press in another test is no second click of these.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
}

}  // namespace
}  // namespace gridtest

namespace gridtest {
namespace {

// A length limit counts characters as the field does: a character outside the basic plane is
// one, and a text over the limit, completed, pasted or set, is cut before a whole character.
TEST_F(EditorGridTest, TheLengthLimitCountsWholeCharacters) {
    Edit(kName);
    grid::TKestInplaceEdit* e = Editor();
    e->SetMaxLength(4);
    const struct {
        const char* how;
        QString before;
        QString pasted;
        QString after;
    } rows[] = {
        {"a completed line", QString(), QStringLiteral("abc\U00020BB7x"), QStringLiteral("abc\U00020BB7")},
        {"a paste after a letter", QStringLiteral("a"), QStringLiteral("\U00020BB7\U00020BB7\U00020BB7\U00020BB7\U00020BB7"),
         QStringLiteral("a\U00020BB7\U00020BB7\U00020BB7")},
        {"a paste that fits", QStringLiteral("ab"), QStringLiteral("\U00020BB7c"), QStringLiteral("ab\U00020BB7c")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.how);
        e->setText(r.before);
        e->end(false);
        e->insert(r.pasted);
        EXPECT_EQ(e->text(), r.after);
    }
    e->setText(QStringLiteral("abc\U00020BB7x"));
    EXPECT_EQ(e->text(), QStringLiteral("abc\U00020BB7")) << "a text set";
}

}  // namespace
}  // namespace gridtest
