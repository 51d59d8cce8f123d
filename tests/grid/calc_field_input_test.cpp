// Typing into a calculated field: the program decides whether the cell takes typing and is
// handed what was typed once the editor leaves the changed cell; the grid computes nothing.
#include <QWheelEvent>
#include <functional>

#include "editor_grid_fixture.h"

namespace gridtest {
namespace {

using O = grid::TDBGridOption;

TEST_F(EditorGridTest, ACalculatedTextColumnHandsTheTypedTextToTheProgram) {
    const struct {
        EditorCol column;
        bool calculated;
        std::vector<QString> handed;
    } cases[] = {
        {kPrice, true, {QStringLiteral("7.5")}},
        {kPrice, false, {}},  // a data field takes the text itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.calculated);
        Field(c.column)->SetFieldKind(c.calculated ? data::TFieldKind::fkCalculated : data::TFieldKind::fkData);
        std::vector<QString> handed;
        grid->OnCalcFieldInput = [&](grid::TKestCustomDBGrid*, data::TField* f, bool& can) {
            EXPECT_EQ(f, Field(c.column));
            can = true;
        };
        grid->OnCalcFieldAfterInput = [&](grid::TKestCustomDBGrid*, data::TField*, const QString& t) {
            handed.push_back(t);
        };
        Edit(c.column);
        Type(QStringLiteral("7.5"));
        grid->setFocus();
        EXPECT_EQ(handed, c.handed);
        list->Cancel();
    }
}

// Leaving the cell by a key or the mouse wheel, from the top row or another, with the editor
// opened by F2 or always shown: the typed text reaches the program once, and the calculated
// field keeps its own value.
TEST_F(EditorGridTest, LeavingACalculatedCellByAnyKeyOrTheWheelHandsItsTextOnce) {
    const auto byKey = [&](Qt::Key k) { return std::function<void()>([this, k] { Key(k); }); };
    // A turn of the wheel over the editor: the editor leaves it to the grid under it.
    const auto byWheel = [&](int notches) {
        return std::function<void()>([this, notches] {
            const QPoint at = Editor()->geometry().center();
            QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(grid->viewport(), &wheel);
        });
    };
    const struct {
        const char* how;
        EditorCol column;
        int recNo;
        std::function<void()> leave;
        bool alwaysShown;
    } cases[] = {
        {"Down from the top row", kPrice, 1, byKey(Qt::Key_Down), false},
        {"Page Down from the top row", kPrice, 1, byKey(Qt::Key_PageDown), false},
        {"Tab past the last column of the top row", kNote, 1, byKey(Qt::Key_Tab), false},
        {"Up from the second row", kPrice, 2, byKey(Qt::Key_Up), false},
        {"Tab on the second row", kPrice, 2, byKey(Qt::Key_Tab), false},
        {"Down, editor always shown", kPrice, 1, byKey(Qt::Key_Down), true},
        {"Up, editor always shown", kPrice, 2, byKey(Qt::Key_Up), true},
        {"Tab, editor always shown", kPrice, 2, byKey(Qt::Key_Tab), true},
        {"Tab past the last column, editor always shown", kNote, 1, byKey(Qt::Key_Tab), true},
        {"the wheel turned down on the top row", kPrice, 1, byWheel(-1), false},
        {"the wheel turned up on the second row", kPrice, 2, byWheel(1), false},
        {"the wheel turned down, editor always shown", kPrice, 1, byWheel(-1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto options = grid->Options();
        if (c.alwaysShown) options.Include(O::dgAlwaysShowEditor);
        else options.Exclude(O::dgAlwaysShowEditor);
        grid->SetOptions(options);
        data::TField* f = Field(c.column);
        f->SetFieldKind(data::TFieldKind::fkCalculated);
        list->SetRecNo(c.recNo);
        const QString before = f->AsString();
        std::vector<QString> handed;
        grid->OnCalcFieldInput = [&](grid::TKestCustomDBGrid*, data::TField* field, bool& can) { can = field == f; };
        grid->OnCalcFieldAfterInput = [&](grid::TKestCustomDBGrid*, data::TField* field, const QString& t) {
            EXPECT_EQ(field, f);
            handed.push_back(t);
        };
        grid->setFocus();
        Edit(c.column);
        Type(QStringLiteral("77"));
        const std::vector<QString> typed{Editor()->Text()};
        c.leave();
        QApplication::processEvents();
        EXPECT_EQ(handed, typed) << "on leaving";
        grid->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(handed, typed) << "and never again";
        list->SetRecNo(c.recNo);
        EXPECT_EQ(f->AsString(), before) << "the grid writes nothing into a calculated field";
        if (list->State() != data::TDataSetState::dsBrowse) list->Cancel();
        f->SetFieldKind(data::TFieldKind::fkData);
    }
}

}  // namespace
}  // namespace gridtest
