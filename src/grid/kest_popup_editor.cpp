// The edit button's default action: a cell whose field holds a data set opens that data set in
// a grid of the same class, floating in a tool window at the cell's bottom-right corner. The
// grid stays with the grid it came from and is shown again by the next click.
#include "grid/kest_popup_editor.h"

#include <QAction>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <limits>

#include "data/dataset.h"
#include "grid/grid_errors.h"
#include "grid/kest_db_grid.h"

namespace grid {

namespace {

// The data source a pop-up grid reads through, owned by that grid.
class OwnedDataSource : public QObject {
public:
    OwnedDataSource(QObject* owner, data::TDataSet* dataSet) : QObject(owner), source(dataSet) {}
    data::TDataSource source;
};

// Whether the grid may take the focus inside its window: it and the widgets between it and
// the window are shown and enabled. The window itself may be hidden (closed by the user).
bool CanFocus(const TKestCustomDBGrid* g) {
    return g->isEnabled() && g->isVisibleTo(g->window()) && g->focusPolicy() != Qt::NoFocus;
}

// The first widget from w up its parents that brings a menu of its own for a right click.
const QWidget* MenuCarrier(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (w->contextMenuPolicy() == Qt::ActionsContextMenu && !w->actions().isEmpty()) return w;
    return nullptr;
}

}  // namespace

TCustomDockForm::TCustomDockForm(QWidget* owner) : QWidget(owner, Qt::Tool) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TKestCustomDBGrid* TCustomDockForm::Grid() const {
    return findChild<TKestCustomDBGrid*>(QString(), Qt::FindDirectChildrenOnly);
}

void TCustomDockForm::PlaceGrid(TKestCustomDBGrid* grid) { layout()->addWidget(grid); }

void TKestCustomDBGrid::ShowPopupEditor(TKestColumn* column, int x, int y) {
    auto* field = column ? dynamic_cast<data::TDataSetField*>(column->Field()) : nullptr;
    if (!field) return;
    data::TDataSet* nested = field->NestedDataSet();
    for (TCustomDockForm* form : findChildren<TCustomDockForm*>(Qt::FindDirectChildrenOnly)) {
        TKestCustomDBGrid* shown = form->Grid();
        if (shown && shown->DataSource() && shown->DataSource()->DataSet() == nested && CanFocus(shown)) {
            form->show();
            form->raise();
            form->activateWindow();
            shown->setFocus();
            return;
        }
    }
    if (!nested) throw data::EDatabaseError(QStringLiteral("Field '%1' has no nested data set").arg(field->FieldName()));

    // The window first: deleting it frees whatever of the pop-up was made when a step fails.
    auto* form = new TCustomDockForm(this);
    try {
        QObject* made = metaObject()->newInstance(Q_ARG(QWidget*, form));
        auto* popup = qobject_cast<TKestCustomDBGrid*>(made);
        if (!popup) {
            delete made;
            RaiseGridError(QStringLiteral("Cannot create a grid of class %1").arg(QString::fromLatin1(metaObject()->className())));
        }
        popup->setVisible(false);
        auto* owned = new OwnedDataSource(popup, nested);
        nested->CheckBrowseMode();
        popup->SetDataSource(&owned->source);
        popup->Columns()->SetState(columns_->State());

        // Floated at the current cell's bottom-right corner, at this grid's size.
        const TRect cell = CellRect(Col(), Row());
        QPoint at = viewport()->mapToGlobal(QPoint(cell.Right, cell.Bottom));
        if (x > std::numeric_limits<int>::min()) at.setX(x);
        if (y > std::numeric_limits<int>::min()) at.setY(y);
        form->setLayoutDirection(layoutDirection());
        form->move(at);
        // A hidden widget hears of its new size only when shown; the columns' extent is
        // measured now, at the floated size.
        const QSize old = popup->size();
        popup->resize(size());
        QResizeEvent resized(popup->size(), old);
        QCoreApplication::sendEvent(popup, &resized);

        // Wide enough for every column unless that takes half the screen; a quarter of it high.
        // The grid's frame and scroll bar come on top of its columns, or they would hide the
        // last column's right end, where numbers stand.
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QSize screenSize = screen ? screen->geometry().size() : QSize(0, 0);
        const int w = popup->CellRect(popup->ColCount() - 1, 0).Right;
        const int width = w > 0 && w < screenSize.width() / 2 ? w + popup->width() - popup->ClientWidth()
                                                              : screenSize.width() / 4;
        form->resize(width, screenSize.height() / 4);

        form->PlaceGrid(popup);
        popup->SetColor(Color());
        if (testAttribute(Qt::WA_SetCursor)) popup->setCursor(cursor());
        popup->setEnabled(isEnabled());
        popup->SetFixedColor(FixedColor());
        popup->setFont(font());
        popup->SetImeMode(ImeMode());
        popup->SetImeName(ImeName());
        popup->SetOptions(Options());
        if (const QWidget* carrier = MenuCarrier(this)) {
            popup->addActions(carrier->actions());
            popup->setContextMenuPolicy(Qt::ActionsContextMenu);
        }
        popup->SetTitleFont(TitleFont());
        popup->setVisible(true);
        form->show();
        form->activateWindow();
        popup->setFocus();
    } catch (...) {
        delete form;
        throw;
    }
}

}  // namespace grid
