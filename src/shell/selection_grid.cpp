#include "shell/selection_grid.h"

#include "grid/velm_db_grid.h"

namespace shell {

QWidget* CreateSelectionGrid(QWidget* parent, data::TDataSource* source, const QString& nameField,
                             const QString& nameTitle) {
    auto* g = new grid::TVelmDBGrid(parent);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    g->SetTitleFont(font);
    g->SetFooterFont(font);
    // Rows are ticked in place; none is added or removed through the grid.
    g->SetAllowedOperations({grid::TKestDBGridAllowedOperation::alopUpdate});
    grid::TKestColumn* tick = g->Columns()->Add();
    tick->SetFieldName(QStringLiteral("selected"));
    tick->Title()->SetCaption(QStringLiteral("选择"));
    tick->SetWidth(55);
    tick->SetDisplayStyle(grid::TKestDisplayStyle::dsCheckBoxes);
    grid::TKestColumn* name = g->Columns()->Add();
    name->SetFieldName(nameField);
    name->SetReadOnly(true);
    name->Title()->SetCaption(nameTitle);
    name->SetWidth(225);
    // The longest bill rows do not fit the column: resting the mouse on one shows it whole.
    name->SetToolTips(true);
    g->SetDataSource(source);
    return g;
}

}  // namespace shell
