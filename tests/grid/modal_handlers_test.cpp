// A program's handler that opens a modal dialog turns the event loop while the grid's step
// that called it is still on the stack: what the handler dropped (a column, the columns) must
// live on to the end of that step, the step must not go on with what the handler changed,
// and a paint that the dialog's loop asks for must not take the painter from the paint under
// way.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <type_traits>

#include "data/data_source.h"
#include "editor_grid_fixture.h"
#include "grid/grid_step.h"
#include "grid/kest_columns.h"

namespace gridtest {
namespace {

using O = grid::TDBGridOption;
using DS = grid::TKestDisplayStyle;

// A program's own link on the grid's data source, told when the data set goes into edit.
class EditingLink : public data::TDataLink {
public:
    std::function<void()> onEditing;

protected:
    void EditingChanged() override {
        if (onEditing) std::exchange(onEditing, nullptr)();
    }
};

// Counts its end, and whether a step of a grid was running then.
class WatchedColumn : public grid::TKestColumn {
public:
    WatchedColumn(int* freed, int* underStep) : freed_(freed), underStep_(underStep) {}
    ~WatchedColumn() override {
        ++*freed_;
        if (grid::TGridStep::Running()) ++*underStep_;
    }

private:
    int* freed_;
    int* underStep_;
};

// What a program does from a handler: a modal dialog the user closes. It is closed once the
// loop has delivered what was posted before it (the grid's repaint, anything queued for the
// next turn), so that those run inside the dialog's loop.
void ShowModalDialog(const std::function<void()>& whileOpen = nullptr) {
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&dialog, &whileOpen] {
        QCoreApplication::sendPostedEvents();
        if (whileOpen) whileOpen();
        dialog.reject();
    });
    dialog.exec();
}

class ModalHandlers : public EditorGridTest {
protected:
    void TearDown() override {
        link.reset();
        EditorGridTest::TearDown();
    }
    grid::TKestColumn* AddFixtureColumn() override {
        return grid->Columns()->AddItem(new WatchedColumn(&freed, &freedUnderStep));
    }
    void Paint() { (void)grid->viewport()->grab(); }
    void UseEditing() {
        auto o = grid->Options();
        o.Include(O::dgEditing);
        grid->SetOptions(o);
    }
    void MakeCheckBox(EditorCol c) {
        UseEditing();
        Column(c)->SetDisplayStyle(DS::dsCheckBoxes);
        Column(c)->SetValueChecked(QStringLiteral("10"));
        Column(c)->SetValueUnchecked(QStringLiteral("0"));
    }
    // A check-box cell made current, with the program's cell handler reacting when the grid
    // asks whether the cell may change.
    void OnFocusedCellParams(std::function<void()> react) {
        MakeCheckBox(kQty);
        GoTo(kQty);
        grid->OnGetCellParams = [react](auto*, auto*, QFont&, grid::TColor&, bool&, grid::TGridDrawState s) {
            if (s.Has(grid::TGridDrawStateItem::gdFocused)) react();
        };
    }
    // The program binds the quantity's column to another field, or to one the data set lacks.
    void BindQty(const QString& field) { Column(kQty)->SetFieldName(field); }
    // The key was meant for the quantity of a column the program rebound: no field changed.
    void QtyAndPriceKept() {
        EXPECT_EQ(Field(kQty)->AsInteger(), 10);
        EXPECT_EQ(Field(kPrice)->AsFloat(), 2.5) << "the price was not the field the key was pressed on";
    }
    void DeleteColumn(int i) {
        grid->Columns()->Delete(i);
        ++dropped;
    }
    void DeleteCurrentColumn() { DeleteColumn(grid->SelectedIndex()); }
    void ClearColumns() {
        dropped += grid->Columns()->Count();
        grid->Columns()->Clear();
    }

    std::unique_ptr<EditingLink> link;
    int freed = 0;
    int freedUnderStep = 0;
    int dropped = 0;  // columns the reaction dropped
};

// Each row: the handler the program sets (called at most once to react), what it does, and
// the user's step that calls it. The step must call the handler; nothing the handler dropped
// is freed while a step runs, and all of it is freed once the loop has turned.
TEST_F(ModalHandlers, WhatAHandlerDropsBeforeADialogOutlivesTheStep) {
    using Self = std::remove_pointer_t<decltype(this)>;
    const struct Row {
        const char* how;
        // Installs the handler: it calls `react` on each call.
        std::function<void(Self*, std::function<void()>)> install;
        std::function<void(Self*)> reaction;
        std::function<void(Self*)> step;
        // What the step left in the data set, checked after it.
        std::function<void(Self*)> check;
    } rows[] = {
        {"a key typed into the cell, the column deleted from a link's editing notice before a dialog",
         [](Self* t, auto react) {
             t->link = std::make_unique<EditingLink>();
             t->link->SetDataSource(t->source.get());
             t->link->onEditing = react;
             t->Edit(kName);
         },
         [](Self* t) {
             t->DeleteCurrentColumn();
             ShowModalDialog();
         },
         [](Self* t) { t->Type(QStringLiteral("x")); }, nullptr},
        {"Space on a check-box cell, the column deleted from a link's editing notice before a dialog",
         [](Self* t, auto react) {
             t->MakeCheckBox(kQty);
             t->GoTo(kQty);
             t->link = std::make_unique<EditingLink>();
             t->link->SetDataSource(t->source.get());
             t->link->onEditing = react;
         },
         [](Self* t) {
             t->DeleteCurrentColumn();
             ShowModalDialog();
         },
         [](Self* t) { t->Key(Qt::Key_Space); },
         [](Self* t) { EXPECT_EQ(t->Field(kQty)->AsInteger(), 10) << "no column was there to tick"; }},
        {"Delete on a check-box cell, the columns cleared from OnGetCellParams",
         &Self::OnFocusedCellParams,
         [](Self* t) { t->ClearColumns(); }, [](Self* t) { t->Key(Qt::Key_Delete); },
         [](Self* t) { EXPECT_FALSE(t->Field(kQty)->IsNull()) << "no column was there to clear"; }},
        {"Delete on a check-box cell, its column bound from OnGetCellParams to a field the data set lacks",
         &Self::OnFocusedCellParams, [](Self* t) { t->BindQty(QStringLiteral("no_such_field")); },
         [](Self* t) { t->Key(Qt::Key_Delete); }, &Self::QtyAndPriceKept},
        {"Delete on a check-box cell, its column bound from OnGetCellParams to the price", &Self::OnFocusedCellParams,
         [](Self* t) { t->BindQty(QStringLiteral("price")); }, [](Self* t) { t->Key(Qt::Key_Delete); },
         &Self::QtyAndPriceKept},
        {"Space on a check-box cell, its column bound from OnKeyPress to the price",
         [](Self* t, auto react) {
             t->MakeCheckBox(kQty);
             t->GoTo(kQty);
             t->grid->OnKeyPress = [react](auto*, QChar&) { react(); };
         },
         [](Self* t) { t->BindQty(QStringLiteral("price")); }, [](Self* t) { t->Key(Qt::Key_Space); },
         &Self::QtyAndPriceKept},
        {"Delete on a check-box cell, the columns cleared from OnGetCellParams before a dialog",
         &Self::OnFocusedCellParams,
         [](Self* t) {
             t->ClearColumns();
             ShowModalDialog();
         },
         [](Self* t) { t->Key(Qt::Key_Delete); },
         [](Self* t) { EXPECT_FALSE(t->Field(kQty)->IsNull()) << "no column was there to clear"; }},
        {"a paint, the column deleted from OnDrawColumnCell before a dialog",
         [](Self* t, auto react) {
             t->grid->OnDrawColumnCell = [react](auto*, const auto&, int, auto*, auto) { react(); };
         },
         [](Self* t) {
             t->DeleteColumn(int(kName));
             ShowModalDialog();
         },
         [](Self* t) { t->Paint(); }, nullptr},
        {"the program's SetCol, the column deleted from OnColExit before a dialog",
         [](Self* t, auto react) {
             t->GoTo(kName);
             t->grid->OnColExit = [react](auto*) { react(); };
         },
         [](Self* t) {
             t->DeleteColumn(int(kName));
             ShowModalDialog();
         },
         [](Self* t) { t->grid->SetCol(t->grid->DataToRawColumn(int(kPrice))); }, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        TearDown();
        SetUp();
        int calls = 0;
        bool reacted = false;
        row.install(this, [this, &row, &calls, &reacted] {
            ++calls;
            if (std::exchange(reacted, true)) return;
            row.reaction(this);
        });
        const int before = freed;
        dropped = 0;
        freedUnderStep = 0;
        row.step(this);
        EXPECT_GE(calls, 1) << "the step called the handler";
        EXPECT_TRUE(reacted);
        EXPECT_EQ(freedUnderStep, 0) << "a dropped column was freed while a step of the grid was running";
        QApplication::processEvents();
        EXPECT_EQ(freed - before, dropped) << "the dropped columns are freed afterwards";
        if (row.check) row.check(this);
        Paint();
        EXPECT_TRUE(grid->isVisible());
    }
}

// A paint handler that opens a dialog while the grid waits for a repaint: the dialog's loop
// would paint the grid, or end the window's paint, inside the paint under way. The window's
// repaint is held back, and a paint of the grid itself inside the paint (the program takes a
// picture of the grid) is refused: the outer one ends with its own
// painter, and the grid is painted anew afterwards.
TEST_F(ModalHandlers, ADialogFromAPaintHandlerLeavesThePaintItsPainter) {
    using Self = std::remove_pointer_t<decltype(this)>;
    const struct Row {
        const char* how;
        std::function<void(Self*, std::function<void()>)> install;
    } rows[] = {
        {"OnGetCellParams",
         [](Self* t, auto react) {
             t->grid->OnGetCellParams = [react](auto*, auto*, QFont&, grid::TColor&, bool&, auto) { react(); };
         }},
        {"OnDrawColumnCell",
         [](Self* t, auto react) {
             t->grid->OnDrawColumnCell = [react](auto*, const auto&, int, auto*, auto) { react(); };
         }},
        {"OnGetFooterParams",
         [](Self* t, auto react) {
             t->grid->SetShowCalcRow(true);
             t->grid->SetFooterRowCount(1);
             t->Column(kAmount)->SetCalcType(grid::TKestCalcType::ctSum);
             t->Column(kAmount)->SetShowCalcValue(true);
             t->grid->OnGetFooterParams = [react](auto*, int, int, auto*, QFont&, grid::TColor&, grid::TAlignment&,
                                                  auto, QString&) { react(); };
         }},
        {"OnGetBtnParams",
         [](Self* t, auto react) {
             t->grid->OnGetBtnParams = [react](auto*, auto*, QFont&, grid::TColor&, grid::TKestSortMarker&, bool) {
                 react();
             };
         }},
        {"OnPaint", [](Self* t, auto react) { t->grid->OnPaint = [react](auto*) { react(); }; }},
    };
    // What the handler does once, the grid waiting for a repaint.
    const struct {
        const char* how;
        std::function<void(Self*)> react;
    } reactions[] = {
        {"a dialog", [](Self*) { ShowModalDialog(); }},
        {"a dialog taking a picture of the grid", [](Self* t) { ShowModalDialog([t] { t->Paint(); }); }},
        // The window's new size reaches the screen in the dialog's loop, which makes the window's
        // store of pixels anew under the outer paint (walk seed 6382).
        {"the window resized, then a dialog",
         [](Self* t) {
             QWidget* window = t->grid->window();
             window->resize(window->size() + QSize(37, 23));
             ShowModalDialog();
         }},
    };
    for (const Row& row : rows) {
        for (const auto& reaction : reactions) {
            for (const bool onScreen : {false, true}) {
                SCOPED_TRACE(row.how);
                SCOPED_TRACE(reaction.how);
                SCOPED_TRACE(onScreen ? "painted on screen" : "grabbed");
                TearDown();
                SetUp();
                int calls = 0;
                bool reacted = false;
                row.install(this, [this, &reaction, &calls, &reacted] {
                    ++calls;
                    if (std::exchange(reacted, true)) return;
                    grid->viewport()->update();
                    reaction.react(this);
                });
                if (onScreen) {
                    // The window's own repaint, as the event loop runs it.
                    grid->viewport()->update();
                    QCoreApplication::sendPostedEvents();
                } else {
                    Paint();
                }
                EXPECT_GE(calls, 1) << "the paint called the handler";
                EXPECT_TRUE(reacted);
                const int afterStep = calls;
                QApplication::processEvents();
                EXPECT_GT(calls, afterStep) << "the grid is painted again once the outer paint is over";
            }
        }
    }
}

// OnCellEditing runs inside the editor's paint: a dialog the handler opens after the program
// changed the grid (a column deleted, the columns cleared, the window resized) turns the event
// loop there, whose window repaint would paint the editor inside its own paint (Qt refuses it
// with a warning). The window's repaint waits for the editor's paint to end.
TEST_F(ModalHandlers, ADialogFromOnCellEditingLeavesTheEditorsPaintAlone) {
    using Self = std::remove_pointer_t<decltype(this)>;
    static QStringList* sink = nullptr;
    QStringList warnings;
    sink = &warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
            if (type != QtDebugMsg && sink) *sink << m;
        });
    const struct {
        const char* how;
        std::function<void(Self*)> change;
    } rows[] = {
        {"a column deleted", [](Self* t) { t->DeleteColumn(int(kQty)); }},
        {"the columns cleared", [](Self* t) { t->ClearColumns(); }},
        {"the window resized",
         [](Self* t) {
             QWidget* window = t->grid->window();
             window->resize(window->size() + QSize(37, 23));
         }},
        {"nothing changed", [](Self*) {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        TearDown();
        SetUp();
        warnings.clear();
        int calls = 0;
        grid->OnCellEditing = [this, &row, &calls](grid::TKestColumn*, const grid::TRect&) {
            if (++calls > 1) return;
            row.change(this);
            grid->viewport()->update();
            ShowModalDialog();
        };
        Edit(kName);
        QApplication::processEvents();
        EXPECT_GE(calls, 1) << "the editor's paint called the handler";
        Paint();
        EXPECT_TRUE(warnings.filter(QStringLiteral("Recursive repaint")).isEmpty())
            << warnings.join(QLatin1Char('\n')).toStdString();
    }
    qInstallMessageHandler(previous);
    sink = nullptr;
}

}  // namespace
}  // namespace gridtest
