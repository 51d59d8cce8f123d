// Typing into a calculated field: the program decides whether the cell takes typing and is
// handed what was typed once the editor leaves the changed cell; the grid computes nothing.
#include "editor_grid_fixture.h"

namespace gridtest {
namespace {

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

}  // namespace
}  // namespace gridtest
