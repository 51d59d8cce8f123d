#include "grid/kest_inplace_edit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <utility>

#include "data/dataset.h"
#include "grid/grid_errors.h"
#include "grid/kest_calculator.h"
#include "grid/kest_db_grid.h"
#include "grid/kest_money_edit.h"

namespace grid {

using ES = TKestEditStyle;
using DS = TKestDisplayStyle;
using SS = TShiftStateItem;
using namespace vk;

namespace {

constexpr Qt::WindowFlags kPopupFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;

// A floating drop-down: above the grid's window, never taking the keyboard from the editor.
void MakePopup(QWidget* w) {
    w->setWindowFlags(kPopupFlags);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setFocusPolicy(Qt::NoFocus);
    for (QWidget* child : w->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
}

// A mouse event at a point of the screen, as the widget there sees it.
void SendMouse(QWidget* to, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, to->mapFromGlobal(global), global, button, buttons, QApplication::keyboardModifiers());
    QCoreApplication::sendEvent(to, &e);
}

bool OneOf(ES s, std::initializer_list<ES> styles) {
    for (ES x : styles)
        if (s == x) return true;
    return false;
}

bool HasKeyLines(TKestColumn* c) { return c->HasKeyList() && !c->KeyList().isEmpty(); }

// The glyphs of the combo-framed buttons: 0 calendar, 1 calculator, 2 a list to open.
void DrawEditButtonGlyph(QPainter& p, int index, const QRect& box) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    switch (index) {
    case 0:
        p.drawRect(box.adjusted(2, 3, -3, -3));
        p.fillRect(QRect(box.left() + 2, box.top() + 3, box.width() - 4, 3), Qt::darkBlue);
        for (int y = box.top() + 8; y < box.bottom() - 3; y += 3)
            for (int x = box.left() + 4; x < box.right() - 4; x += 3) p.drawPoint(x, y);
        break;
    case 1:
        p.drawRect(box.adjusted(3, 2, -4, -2));
        p.fillRect(QRect(box.left() + 5, box.top() + 4, box.width() - 10, 3), Qt::darkGreen);
        for (int y = box.top() + 9; y < box.bottom() - 3; y += 3)
            for (int x = box.left() + 5; x < box.right() - 5; x += 3) p.fillRect(QRect(x, y, 2, 2), Qt::black);
        break;
    default: {
        const int cx = box.center().x(), cy = box.center().y();
        const QPoint tri[3] = {QPoint(cx - 3, cy - 1), QPoint(cx + 4, cy - 1), QPoint(cx, cy + 3)};
        p.setBrush(Qt::black);
        p.drawPolygon(tri, 3);
        break;
    }
    }
    p.restore();
}

}  // namespace

// ---- the style of a column ----------------------------------------------------------------------------

TKestEditStyle GetColumnEditStyle(TKestColumn* column) {
    ES s = ES::esSimple;
    switch (column->ButtonStyle()) {
    case TKestColumnButtonStyle::cbsEllipsis: s = ES::esEllipsis; break;
    case TKestColumnButtonStyle::cbsNone: s = ES::esSimple; break;
    case TKestColumnButtonStyle::cbsUpDown: s = ES::esUpDown; break;
    case TKestColumnButtonStyle::cbsDropDown: s = ES::esDropDown; break;
    case TKestColumnButtonStyle::cbsCalendar: s = ES::esDateCalendar; break;
    case TKestColumnButtonStyle::cbsCalculator: s = ES::esCalculator; break;
    case TKestColumnButtonStyle::cbsCheckListBox: s = ES::esCheckListBox; break;
    case TKestColumnButtonStyle::cbsAuto:
        if (data::TField* f = column->Field(); f && f->Lookup()) {
            const data::TField* key = f->DataSet() ? f->DataSet()->FindField(f->KeyFields()) : nullptr;
            TKestCustomDBGrid* g = column->Grid();
            const bool ownReadOnly = column->AssignedValues().Has(TKestColumnValue::cvReadOnly) && column->ReadOnly();
            if (key && g && (key->CanModify() || g->IsDesigning()) && !ownReadOnly && !g->ReadOnly() &&
                g->DataLink()->Active() && !g->DataLink()->ReadOnly())
                s = ES::esDataList;
        } else if (f && f->DataType() == data::TFieldType::ftDataSet) {
            // Its data set opens in a grid of its own from the button.
            s = ES::esEllipsis;
        } else if (f) {
            if (column->HasPickList() && !column->PickList().isEmpty() && !column->ReadOnly()) s = ES::esPickList;
            else if (f->DataType() == data::TFieldType::ftDateTime && !column->ReadOnly()) s = ES::esDateCalendar;
            else if (f->DataType() == data::TFieldType::ftCurrency && !column->ReadOnly()) s = ES::esCalculator;
        }
        break;
    }
    switch (column->DisplayStyle()) {
    case DS::dsMoney: s = ES::esMoney; break;
    case DS::dsProgressBar: s = ES::esProgressBar; break;
    case DS::dsCheckBoxes: s = ES::esCheckBoxes; break;
    case DS::dsNormal: break;
    }
    if (column->EditControl) s = ES::esCustomControl;
    return s;
}

void PaintEditButton(QPainter& canvas, TKestEditStyle style, const TRect& rect, bool pressed, bool enabled) {
    const QRect r = rect.ToQRect();
    if (OneOf(style, {ES::esPickList, ES::esDataList, ES::esDropDown, ES::esCheckListBox, ES::esCustomControl,
                      ES::esCalculator, ES::esDateCalendar})) {
        QStyleOptionButton opt;
        opt.rect = r;
        opt.palette = QApplication::palette();
        opt.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
        opt.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
        if (pressed) opt.features |= QStyleOptionButton::Flat;
        QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &canvas);
        const int glyph = style == ES::esCalculator ? 1 : style == ES::esDateCalendar ? 0 : 2;
        const QRect box(r.left() + (r.width() - 16) / 2, r.top() + (r.height() - 16) / 2, 16, 16);
        DrawEditButtonGlyph(canvas, glyph, box);
    } else if (style == ES::esEllipsis) {
        QStyleOptionButton opt;
        opt.rect = r;
        opt.palette = QApplication::palette();
        opt.state = QStyle::State_Enabled | (pressed ? QStyle::State_Sunken : QStyle::State_Raised);
        QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &canvas);
        const int p = pressed ? 1 : 0;
        const int x = r.width() / 2 - 1 + p;
        const int y = r.height() / 2 - 1 + p;
        const int w = std::clamp(r.width() / 8, 1, 2);
        const int h = std::clamp(r.height() / 8, 1, 2);
        for (int dx : {-2 * w, 0, 2 * w}) canvas.fillRect(QRect(r.left() + x + dx, r.top() + y, w, h), Qt::black);
    }
}

// ---- the drop-down controls ---------------------------------------------------------------------------

TKestPopupListBox::TKestPopupListBox(TKestInplaceEdit* editor) : QListWidget(editor), editor_(editor) {
    TickCount = [] { return QDateTime::currentMSecsSinceEpoch(); };
    MakePopup(this);
    setFrameShape(QFrame::Box);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVisible(false);
}

// Typing selects the first line that begins with what was typed; a pause of two seconds
// starts a new search.
void TKestPopupListBox::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    const ushort k = t.isEmpty() ? 0 : t.at(0).unicode();
    if (k == 8 || k == 27) {
        searchText_.clear();
    } else if (k >= 32 && k <= 255) {
        const qint64 now = TickCount();
        if (now - searchTime_ > 2000) searchText_.clear();
        searchTime_ = now;
        if (searchText_.size() < 32) searchText_ += t.at(0);
        for (int i = 0; i < count(); ++i)
            if (item(i)->text().startsWith(searchText_, Qt::CaseInsensitive)) {
                setCurrentRow(i);
                break;
            }
        e->accept();
        return;
    }
    QListWidget::keyPressEvent(e);
}

void TKestPopupListBox::mouseReleaseEvent(QMouseEvent* e) {
    QListWidget::mouseReleaseEvent(e);
    const QPoint p = e->position().toPoint();
    // The item under the pointer is the choice, also after a drag over the list.
    if (QListWidgetItem* it = itemAt(viewport()->mapFrom(this, p))) setCurrentItem(it);
    const bool inside = p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() < height();
    Guarded([&] { editor_->ListMouseUp(inside); });
}

TKestPopupMonthCalendar::TKestPopupMonthCalendar(TKestInplaceEdit* editor) : TMonthCalendar(editor), editor_(editor) {
    MakePopup(this);
    setVisible(false);
}

void TKestPopupMonthCalendar::DayClicked(const QDate& d) {
    SelectionChanged(d, d);
    Guarded([&] { editor_->CloseUp(true); });
}

// Every part of the calendar reports its releases here: the press stays with the part it was on.
void TKestPopupMonthCalendar::CreateHandle() {
    TMonthCalendar::CreateHandle();
    if (QWidget* view = Calendar()) {
        view->installEventFilter(this);
        for (QWidget* part : view->findChildren<QWidget*>()) part->installEventFilter(this);
    }
}

void TKestPopupMonthCalendar::mouseReleaseEvent(QMouseEvent* e) {
    TMonthCalendar::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton) Guarded([&] { Released(e->globalPosition().toPoint()); });
}

bool TKestPopupMonthCalendar::eventFilter(QObject* watched, QEvent* event) {
    const bool eaten = TMonthCalendar::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            const QPoint global = me->globalPosition().toPoint();
            Guarded([&] { Released(global); });
        }
    }
    return eaten;
}

// A day chooses itself through its click. A week number, the calendar's background, the today
// line and the month's name accept the date shown; the day names, the page buttons, the year
// and the rest of the title leave the calendar open; a release outside it closes it unchosen.
void TKestPopupMonthCalendar::Released(const QPoint& global) {
    if (!isVisible()) return;
    using H = TCalendarHit;
    switch (HitTest(mapFromGlobal(global))) {
    case H::chOutside: editor_->CloseUp(false); break;
    case H::chWeekNumber:
    case H::chBackground:
    case H::chToday:
    case H::chTitleMonth: editor_->CloseUp(true); break;
    default: break;
    }
}

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::ArrowCursor);
    setVisible(false);
}

void TUpDown::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int half = height() / 2;
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton opt;
        opt.rect = QRect(0, i * half, width(), i == 0 ? half : height() - half);
        opt.palette = palette();
        opt.state = QStyle::State_Enabled | QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p);
        QStyleOption arrow;
        arrow.rect = opt.rect.adjusted(2, 1, -2, -1);
        arrow.palette = palette();
        arrow.state = QStyle::State_Enabled;
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow, &p);
    }
}

void TUpDown::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !OnClick) return;
    const bool up = e->position().y() < height() / 2;
    Guarded([&] { OnClick(up); });
}

// ---- the editor ----------------------------------------------------------------------------------------

TKestInplaceEdit::TKestInplaceEdit(TKestCustomDBGrid* grid) : TInplaceEdit(grid) {
    buttonWidth_ = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    moneyEdit_ = new TKestMoneyEdit(grid->viewport());
    moneyEdit_->SetGrid(grid);
    // Every change of the text is the grid's editor text at once; loading the cell is no change.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!loading_) Guarded([&] { Grid()->UpdateText(); });
    });
}

TKestInplaceEdit::~TKestInplaceEdit() {
    ReturnControl();
    // Both are children of the grid's viewport, which may already have deleted the money edit.
    delete moneyEdit_.data();
    if (calculator_) calculator_->SetEditor(nullptr);
}

void TKestInplaceEdit::SetGrid(TKestCustomDBGrid* grid) { moneyEdit_->SetGrid(grid); }

TKestColumn* TKestInplaceEdit::CurrentColumn() const { return Grid()->SelectedColumn(); }

void TKestInplaceEdit::SetEditStyle(TKestEditStyle style) {
    if (style == editStyle_) return;
    ReturnControl();
    editStyle_ = style;
    switch (style) {
    case ES::esPickList:
        if (!pickList_) pickList_ = new TKestPopupListBox(this);
        activeList_ = pickList_;
        break;
    case ES::esDataList:
        if (!dataList_) {
            dataList_ = new TKestPopupDataList(this);
            MakePopup(dataList_);
            dataList_->OnListMouse = [this](bool leftHeld) { Guarded([&] { ListMouse(leftHeld); }); };
            dataList_->OnListMouseUp = [this](bool inside) { Guarded([&] { ListMouseUp(inside); }); };
        }
        activeList_ = dataList_;
        break;
    case ES::esDateCalendar:
        if (!calendar_) calendar_ = new TKestPopupMonthCalendar(this);
        activeList_ = calendar_;
        break;
    case ES::esUpDown:
        if (!upDown_) {
            upDown_ = new TUpDown(this);
            upDown_->OnClick = [this](bool up) { UpDownClick(up); };
        }
        break;
    default: activeList_ = nullptr; break;
    }
    if (upDown_) upDown_->hide();
    if (TKestColumn* c = CurrentColumn()) SetReadOnly(c->ReadOnly());
    BoundsChanged();
    update();
}

void TKestInplaceEdit::UpdateContents() {
    TKestCustomDBGrid* g = Grid();
    TKestColumn* column = CurrentColumn();
    if (!column) return;
    const int col = g->Col(), row = g->Row();
    if (column->DisplayStyle() == DS::dsMoney) {
        SetEditMask(g->GetEditMask(col, row));
        moneyEdit_->SetCellCount(g->GetMoneyColCount(col));
        moneyEdit_->SetControlText(g->GetEditText(col, row));
        SetMaxLength(g->GetEditLimit());
    }
    SetEditStyle(GetColumnEditStyle(column));
    QFont font;
    TColor color;
    bool readOnly = false;
    if (!CellParams(column, font, color, readOnly)) return;
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ColorToQColor(color));
    setPalette(pal);
    SetWordWrap(column->WordWrap() && g->MultiLineRows());
    SetReadOnly(readOnly);
    loading_ = true;
    try {
        TInplaceEdit::UpdateContents();
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
}

// The focused cell's font, colour and whether it may change, as the column and the program's
// cell handler have them. False when the handler took the column or its field away, or another
// column's move put another under the editor: the editor is loaded anew, or hidden, by the
// change itself.
bool TKestInplaceEdit::CellParams(TKestColumn* column, QFont& font, TColor& color, bool& readOnly) {
    TKestCustomDBGrid* g = Grid();
    font = column->Font();
    color = column->Color();
    readOnly = column->ReadOnly();
    const TKestCustomDBGrid::TColumnHold hold = g->HoldColumn(column);
    g->GetCellParams(column, font, color, readOnly, TGridDrawState{TGridDrawStateItem::gdFocused});
    return g->StillHeld(hold) && CurrentColumn() == column;
}

void TKestInplaceEdit::UpdateReadOnly() {
    TKestColumn* column = CurrentColumn();
    QFont font;
    TColor color;
    bool readOnly = false;
    if (column && CellParams(column, font, color, readOnly)) SetReadOnly(readOnly);
}

void TKestInplaceEdit::SetWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    SetMultiLine(v);
    BoundsChanged();
}

void TKestInplaceEdit::BoundsChanged() {
    setTextMargins(2, 0, editStyle_ == ES::esSimple ? 2 : buttonWidth_ + 2, 0);
    PlaceWrapBox(editStyle_ == ES::esSimple ? 0 : buttonWidth_);
    if (editStyle_ == ES::esUpDown && upDown_) {
        upDown_->setGeometry(width() - buttonWidth_, 0, buttonWidth_, height());
        upDown_->show();
    }
}

void TKestInplaceEdit::resizeEvent(QResizeEvent* e) {
    TInplaceEdit::resizeEvent(e);
    BoundsChanged();
}

void TKestInplaceEdit::InternalMove(const TRect& r, bool redraw) {
    if (r.IsEmpty()) {
        Hide();
        return;
    }
    TKestCustomDBGrid* g = Grid();
    TKestColumn* column = CurrentColumn();
    const DS display = column ? column->DisplayStyle() : DS::dsNormal;
    if (display == DS::dsNormal) {
        const bool takeFocus = g->hasFocus() || moneyEdit_->hasFocus();
        moneyEdit_->hide();
        redraw = redraw || !isVisible();
        setGeometry(r.ToQRect());
        raise();
        show();
        if (takeFocus) setFocus(Qt::OtherFocusReason);
        BoundsChanged();
        if (redraw) update();
    } else if (display == DS::dsMoney) {
        if (g->Options().Has(TDBGridOption::dgAlwaysShowEditor)) UpdateContents();
        const bool takeFocus = g->hasFocus() || hasFocus();
        QLineEdit::hide();
        moneyEdit_->setGeometry(r.ToQRect());
        moneyEdit_->raise();
        moneyEdit_->show();
        BoundsChanged();
        if (takeFocus) moneyEdit_->setFocus(Qt::OtherFocusReason);
    }
}

void TKestInplaceEdit::Hide() {
    const bool hadFocus = hasFocus() || moneyEdit_->hasFocus();
    if (listVisible_) CloseUp(false);
    ReturnControl();
    QLineEdit::hide();
    moneyEdit_->hide();
    if (hadFocus) Grid()->setFocus(Qt::OtherFocusReason);
}

void TKestInplaceEdit::PlaceList(QWidget* list) {
    const QPoint p = mapToGlobal(QPoint(0, 0));
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect w = screen->availableGeometry();
    int x = p.x();
    int y = p.y() + height();
    if (y + list->height() > w.bottom() + 1) y = p.y() - list->height();
    if (list->width() > w.width()) list->resize(w.width(), list->height());
    if (x + list->width() > w.right() + 1) x = w.right() + 1 - list->width();
    list->move(x, y);
    list->show();
    listVisible_ = true;
    shownList_ = list;
    update();
    setFocus(Qt::OtherFocusReason);
}

void TKestInplaceEdit::DropDown() {
    TKestColumn* column = CurrentColumn();
    if (!column) return;
    // An editor loaded for another cell (the program moved the cell under it) has that cell's
    // list: it drops down only once it is loaded for this one.
    if (GetColumnEditStyle(column) != editStyle_) return;
    if (editStyle_ == ES::esCalculator) {
        auto* form = new TfrmCalculator(nullptr);
        calculator_ = form;
        form->SetEditor(this);
        bool ok = false;
        const double v = Text().trimmed().toDouble(&ok);
        form->SetAccumulator(ok ? v : 0);
        QPoint p = mapToGlobal(QPoint(0, height() + 1));
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen->geometry().height() < p.y() + form->height()) p.ry() -= form->height() + height() + 2;
        form->move(p);
        form->show();
        form->activateWindow();
        return;
    }
    if (editStyle_ == ES::esCustomControl) {
        QWidget* control = column->EditControl;
        if (!control) return;
        BorrowControl(control);
        QPoint p = mapToGlobal(QPoint(0, height() + 1));
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen->geometry().height() < p.y() + control->height()) p.ry() -= control->height() + height() + 2;
        control->move(control->isWindow() ? p : mapFromGlobal(p));
        control->show();
        return;
    }
    if (listVisible_ || !activeList_) return;
    activeList_->resize(width(), activeList_->height());
    QPalette pal = activeList_->palette();
    pal.setColor(QPalette::Base, palette().color(QPalette::Base));
    activeList_->setPalette(pal);
    activeList_->setFont(font());
    data::TField* f = column->Field();
    if (activeList_ == dataList_) {
        DropDownDataList(column);
    } else if (activeList_ == calendar_) {
        TDateTime date = DateToDateTime(QDate::currentDate());
        if (!Text().isEmpty()) {
            try {
                date = StrToDate(Text());
            } catch (const data::EConvertError&) {
                // A text that is not a date shows the field's own date, or today for none; a
                // field that holds no date (the column's calendar kept on a text) has none.
                const data::Variant value = f ? f->Value() : data::Variant();
                const QDateTime fd = value.type() == data::Variant::Type::DateTime ? value.AsDateTime() : QDateTime();
                date = fd.isValid() ? DateToDateTime(fd.date()) : DateToDateTime(QDate::currentDate());
            }
        }
        calendar_->HandleNeeded();
        calendar_->SetDate(date);
        int w = 0, h = 0;
        if (calendar_->CanAutoSize(w, h)) calendar_->resize(w, h);
    } else if (activeList_ == pickList_) {
        pickList_->clear();
        if (HasKeyLines(column)) {
            const int n = int(std::min(column->PickList().size(), column->KeyList().size()));
            for (int i = 0; i < n; ++i) pickList_->addItem(column->PickList().at(i));
        } else if (column->HasPickList()) {
            pickList_->addItems(column->PickList());
        }
        const int rows = column->DropDownRows();
        const int ih = pickList_->ItemHeight();
        for (int i = 0; i < pickList_->count(); ++i) pickList_->item(i)->setSizeHint(QSize(0, ih));
        const int h = (pickList_->count() >= rows ? ih * rows : pickList_->count() * ih) + 4;
        int widest = pickList_->viewport()->width();
        const QFontMetrics fm(pickList_->font());
        for (int i = 0; i < pickList_->count(); ++i)
            widest = std::max(widest, fm.horizontalAdvance(pickList_->item(i)->text()));
        pickList_->resize(widest + pickList_->width() - pickList_->viewport()->width(), h);
        if (f && f->IsNull()) {
            pickList_->setCurrentRow(-1);
        } else {
            const auto found = pickList_->findItems(Text(), Qt::MatchExactly);
            pickList_->setCurrentRow(found.isEmpty() ? -1 : pickList_->row(found.first()));
        }
        pickList_->clearSelection();
        if (pickList_->currentItem()) pickList_->currentItem()->setSelected(true);
    }
    listColumn_ = column;
    PlaceList(activeList_);
}

void TKestInplaceEdit::DropDownDataList(TKestColumn* column) {
    TKestCustomDBGrid* g = Grid();
    data::TField* f = column->Field();
    if (!f) return;
    dataList_->SetRowCount(int(column->DropDownRows()));
    const QString displayFields = column->LookupDisplayFields();
    data::TDataSet* lookup = f->LookupDataSet();
    int listFieldIndex = 0;
    const QStringList names = displayFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).trimmed().compare(f->LookupResultField(), Qt::CaseInsensitive) == 0) listFieldIndex = i;
    dataList_->SetListSource(lookup, f->LookupKeyFields(), displayFields, listFieldIndex);
    const int frame = dataList_->width() - dataList_->viewport()->width();
    if (column->DropDownWidth() == -1 && lookup && lookup->Active()) {
        // As wide as the listed fields need in the editor's font.
        const QFontMetrics fm(font());
        int width = 0;
        for (const QString& name : names)
            if (const data::TField* shown = lookup->FindField(name.trimmed()))
                width += fm.horizontalAdvance(QLatin1Char('0')) * shown->DisplayWidth() + 4;
        dataList_->resize(std::max(width + frame, this->width()), dataList_->height());
    } else if (column->DropDownWidth() > 0) {
        dataList_->resize(column->DropDownWidth() + frame, dataList_->height());
    }
    dataList_->SetKeyValue(g->LookupKeyValue());
}

void TKestInplaceEdit::ListMouse(bool leftHeld) {
    if (editStyle_ == ES::esDataList && dataList_ && leftHeld) setText(dataList_->SelectedItem());
}

// The chosen record's key goes into the key field, which the lookup field follows.
void TKestInplaceEdit::AcceptDataList(TKestColumn* column, const data::Variant& key) {
    data::TField* f = column->Field();
    data::TField* keyField = column->FieldToEdit();
    if (!f || !keyField || !keyField->CanModify() || !column->CanModify(true)) return;
    f->DataSet()->Edit();
    try {
        keyField->SetValue(key);
    } catch (...) {
        // The line was not taken: the cell shows the field's text with a blank after it, so
        // it reads as typed and not yet stored, and the error goes on to the user.
        setText(f->Text() + QLatin1Char(' '));
        Grid()->SetEditTextValue(Text());
        throw;
    }
    Grid()->SetLookupKeyValue(key);
    setText(dataList_->SelectedItem());
    Grid()->SetEditTextValue(Text());
}

void TKestInplaceEdit::CloseUp(bool accept) {
    TKestCustomDBGrid* g = Grid();
    TKestColumn* column = CurrentColumn();
    // A list shown for a column that went away, or whose style changed under it, is gone too.
    if (listVisible_ && !activeList_) {
        if (shownList_) shownList_->hide();
        listVisible_ = false;
    }
    // A list closes into the column it was opened for only: the cell under it is another's
    // now, so nothing is chosen.
    if (listVisible_ && (!column || column != listColumn_)) {
        activeList_->hide();
        listVisible_ = false;
    }
    if (listVisible_ && column) {
        if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
        QString choice;
        bool chosen = false;
        const data::Variant listKey = dataList_ && activeList_ == dataList_ ? dataList_->KeyValue() : data::Variant();
        if (pickList_ && activeList_ == pickList_ && pickList_->currentRow() >= 0) {
            const int i = pickList_->currentRow();
            chosen = true;
            choice = HasKeyLines(column) ? column->KeyList().value(i) : pickList_->item(i)->text();
        }
        activeList_->hide();
        listVisible_ = false;
        update();
        data::TField* f = column->Field();
        if (accept && f) {
            if (activeList_ == dataList_) {
                // No line chosen leaves the key as it was.
                if (!listKey.IsNull()) AcceptDataList(column, listKey);
            } else if (activeList_ == calendar_) {
                if (column->CanModify(true)) {
                    // The day only: through its short text, as a typed date would go.
                    const TDateTime d = StrToDate(ShortDateString(calendar_->Date()));
                    f->SetAsDateTime(QDateTime(DateTimeToDate(d), QTime(0, 0)));
                }
            } else if (activeList_ == pickList_) {
                // No line chosen has nothing to write: field and text stay, as for the data list
                // (a value not in the list, "Cherry", is not emptied by a look at the list).
                if (chosen && g->CanEditModifyText()) {
                    if (HasKeyLines(column)) setText(pickList_->item(pickList_->currentRow())->text());
                    f->SetAsString(choice);
                }
            }
        } else if (f && activeList_ == dataList_) {
            setText(f->AsString());
        } else if (f && activeList_ == pickList_) {
            if (column->GetColumnType() == TKestColumnType::ctKeyPickList) {
                const int i = int(column->KeyList().indexOf(f->AsString()));
                setText(i >= 0 ? column->PickList().value(i) : QString());
            } else {
                setText(f->AsString());
            }
        }
    }
    if (editStyle_ == ES::esCustomControl && column && column->EditControl) column->EditControl->hide();
    ReturnControl();
}

// The program's control drops down from the editor as one of its children for as long as it
// is open; it is the program's, so it goes back to where it was before the editor could free it.
void TKestInplaceEdit::BorrowControl(QWidget* control) {
    if (borrowed_ == control) return;
    ReturnControl();
    borrowed_ = control;
    lenderParent_ = control->parentWidget();
    lenderFlags_ = control->windowFlags();
    control->setParent(this, control->windowFlags());
}

void TKestInplaceEdit::ReturnControl() {
    QPointer<QWidget> control = std::exchange(borrowed_, nullptr);
    if (!control) return;
    control->hide();
    // A parent the program freed meanwhile leaves the control on its own, still the program's.
    control->setParent(lenderParent_, lenderFlags_);
    lenderParent_ = nullptr;
}

void TKestInplaceEdit::DoDropDownKeys(int& key, TShiftState shift) {
    const bool alt = shift.Has(SS::ssAlt);
    if ((key == VK_UP || key == VK_DOWN) && alt) {
        if (listVisible_) CloseUp(true);
        else DropDown();
        key = 0;
    } else if ((key == VK_RETURN || key == VK_ESCAPE) && !alt && listVisible_) {
        CloseUp(key == VK_RETURN);
        key = 0;
    }
}

// Keys of the styles with a drop-down: the drop-down keys first; while a list is open, the
// keys that move in it go to the list.
void TKestInplaceEdit::HandleKey(QKeyEvent* e) {
    if (!OneOf(editStyle_, {ES::esPickList, ES::esDataList, ES::esDateCalendar, ES::esCalculator,
                            ES::esCustomControl})) {
        RunKey(e);
        return;
    }
    const TShiftState shift = ShiftStateOf(e->modifiers());
    int key = VirtualKeyOf(e);
    if (key != 0) {
        DoDropDownKeys(key, shift);
        if (key == 0) return;
    }
    const QString t = e->text();
    TKestColumn* column = CurrentColumn();
    if (!t.isEmpty() && t.at(0).unicode() >= 32 && t.at(0).unicode() <= 255 && !listVisible_ && column &&
        column->AutoDropDown())
        DropDown();
    const bool ctrl = shift.Has(SS::ssCtrl);
    const bool listKey = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN ||
                         ((key == VK_HOME || key == VK_END) && ctrl) ||
                         ((key == VK_LEFT || key == VK_RIGHT) && editStyle_ == ES::esDateCalendar);
    if (key != 0 && listVisible_ && listKey && activeList_) {
        QWidget* target = activeList_ == calendar_ ? calendar_->DayView() : activeList_;
        QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text());
        if (target) QApplication::sendEvent(target, &copy);
        if (activeList_ == pickList_ && pickList_->currentItem() && pickList_->currentItem()->text() != Text())
            setText(pickList_->currentItem()->text());
        if (activeList_ == dataList_) setText(dataList_->SelectedItem());
        return;
    }
    RunKey(e);
}

void TKestInplaceEdit::KeyDown(int& key, TShiftState shift) {
    TKestCustomDBGrid* g = Grid();
    TKestColumn* column = CurrentColumn();
    const bool buttonClickStyle = OneOf(editStyle_, {ES::esEllipsis, ES::esDropDown, ES::esCheckListBox,
                                                     ES::esCustomControl});
    const TKestColumnType type = column ? column->GetColumnType() : TKestColumnType::ctCommon;
    const bool wholeSelected = selectionStart() <= 0 && selectedText().size() == text().size() &&
                               (hasSelectedText() || text().isEmpty());
    if (key == VK_RETURN && shift == TShiftState{SS::ssCtrl} && buttonClickStyle) {
        KillMessage();
        g->EditButtonClick();
    } else if (key == VK_DELETE && shift.Empty() && wholeSelected && column && column->CanModify(true) &&
               (editStyle_ == ES::esDataList || (editStyle_ == ES::esPickList && type == TKestColumnType::ctKeyPickList))) {
        if (editStyle_ == ES::esPickList) {
            setText(QString());
            g->SetEditTextValue(QString());
        } else if (data::TField* keyField = column->FieldToEdit(); keyField && keyField->CanModify()) {
            // A lookup emptied: no key, and so no looked-up record.
            keyField->DataSet()->Edit();
            keyField->Clear();
            g->SetLookupKeyValue(data::Variant());
            setText(QString());
            g->SetEditTextValue(QString());
        }
    } else if (key == VK_BACK && (type == TKestColumnType::ctLookupField || type == TKestColumnType::ctKeyPickList)) {
        key = VK_LEFT;
        TInplaceEdit::KeyDown(key, shift);
    } else if (wordWrap_ && (key == VK_UP || key == VK_DOWN)) {
        // Up and Down move between the wrapped lines; only past the first or the last line, or
        // with the whole text selected, do they move the grid. An editor that closes when the
        // grid moves keeps them altogether until the caret reaches the end of the text.
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        if (!g->Options().Has(TDBGridOption::dgAlwaysShowEditor) && start < text().size()) return;
        const int line = CaretLine();
        if ((key == VK_UP && line == 0) || (key == VK_DOWN && LineCount() == line + 1) || wholeSelected)
            TInplaceEdit::KeyDown(key, shift);
    } else {
        TInplaceEdit::KeyDown(key, shift);
    }
    if (key != 0 && ShortCut(key, shift) == g->EditButtonShortCut() && g->OnEditButtonClick) {
        g->EditButtonClick();
        key = 0;
    }
    if (key == VK_RETURN) {
        g->KeyDown(key, shift);
        key = 0;
    }
}

// Typing into a lookup cell completes from the lookup set: the first record whose shown text
// begins with what was typed, in any letter case; the completed part stays selected.
bool TKestInplaceEdit::IncrementalLookup(QChar& key) {
    TKestCustomDBGrid* g = Grid();
    TKestColumn* column = CurrentColumn();
    data::TField* f = column ? column->Field() : nullptr;
    data::TDataSet* lookup = f ? f->LookupDataSet() : nullptr;
    if (!lookup || !lookup->Active() || !g->AllowedOperationUpdate()) return false;
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    const QString s = text().left(caret) + key;
    if (!lookup->Locate(f->LookupResultField(), s, true, true)) return false;
    key = QChar();
    if (g->DataLink()->Edit()) g->DataLink()->Modified();
    loading_ = true;
    ShowCompletion(lookup->FieldByName(f->LookupResultField())->AsString(), int(s.size()));
    loading_ = false;
    g->SetLookupKeyValue(lookup->FieldByName(f->LookupKeyFields())->Value());
    g->SetEditTextValue(Text());
    if (dataList_) dataList_->SetKeyValue(g->LookupKeyValue());
    return true;
}

// A completion shows as much of the completed line as the cell takes (its length limit may cut
// it), with the completed part selected; the grid is handed what the editor shows, never more.
void TKestInplaceEdit::ShowCompletion(const QString& line, int typed) {
    setText(line);
    const int shown = int(text().size());
    const int caret = std::min(typed, shown);
    setSelection(shown, caret - shown);
}

void TKestInplaceEdit::KeyPress(QChar& key) {
    TKestCustomDBGrid* g = Grid();
    TKestColumn* column = CurrentColumn();
    const ushort k = key.unicode();
    if (editStyle_ == ES::esDataList && k >= 32 && k <= 255 && IncrementalLookup(key)) return;
    if (column && k >= 32 && k <= 255 &&
        (column->GetColumnType() == TKestColumnType::ctKeyPickList || editStyle_ == ES::esPickList) &&
        g->CanEditModifyText()) {
        const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
        const QString s = text().left(caret) + key;
        const QStringList& lines = column->PickList();
        int found = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).startsWith(s, Qt::CaseSensitive)) {
                found = i;
                break;
            }
        if (found >= 0) {
            key = QChar();
            ShowCompletion(lines.at(found), int(s.size()));
            g->SetEditTextValue(Text());
            if (pickList_) pickList_->setCurrentRow(found);
            return;
        }
    }
    TInplaceEdit::KeyPress(key);
}

bool TKestInplaceEdit::OverButton(int x, int y) const {
    return editStyle_ != ES::esSimple && ButtonRect().Contains(x, y);
}

bool TKestInplaceEdit::PassMouseToEdit(int x, int y) const { return !OverButton(x, y) || editStyle_ == ES::esUpDown; }

void TKestInplaceEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft && ButtonRect().Contains(x, y) && !shift.Has(SS::ssDouble)) {
        if (OneOf(editStyle_, {ES::esEllipsis, ES::esPickList, ES::esDataList, ES::esDateCalendar, ES::esDropDown,
                               ES::esCheckListBox})) {
            if (listVisible_) {
                CloseUp(false);
            } else {
                tracking_ = true;
                TrackButton(x, y);
                if (activeList_) DropDown();
            }
        } else if (editStyle_ == ES::esCalculator || editStyle_ == ES::esCustomControl) {
            tracking_ = true;
            TrackButton(x, y);
            DropDown();
        }
    }
    if (shift.Has(SS::ssDouble) && !OverButton(x, y))
        if (TKestColumn* c = CurrentColumn()) c->SetNextFieldValue(shift.Has(SS::ssShift) ? -1.0L : 1.0L);
}

void TKestInplaceEdit::MouseMove(TShiftState, int x, int y) {
    if (!tracking_) return;
    TrackButton(x, y);
    if (listVisible_ && activeList_) {
        const QPoint p = activeList_->mapFromGlobal(mapToGlobal(QPoint(x, y)));
        if (!activeList_->rect().contains(p)) return;
        StopTracking();
        // Dragged from the button into the list: the list is pressed there, so it selects as
        // the drag goes on and takes the release.
        QWidget* target = activeList_->childAt(p);
        listReceiver_ = target ? target : activeList_;
        SendMouse(listReceiver_, QEvent::MouseButtonPress, mapToGlobal(QPoint(x, y)), Qt::LeftButton, Qt::LeftButton);
    }
}

void TKestInplaceEdit::MouseUp(TMouseButton button, TShiftState, int x, int y) {
    // Where the button is let go decides, whatever moves came before.
    if (tracking_) TrackButton(x, y);
    const bool was = pressed_;
    StopTracking();
    if (button == TMouseButton::mbLeft && was &&
        OneOf(editStyle_, {ES::esEllipsis, ES::esDropDown, ES::esCheckListBox, ES::esCustomControl}))
        Grid()->EditButtonClick();
}

void TKestInplaceEdit::TrackButton(int x, int y) {
    const bool now = ButtonRect().Contains(x, y);
    if (now == pressed_) return;
    pressed_ = now;
    update(ButtonRect().ToQRect());
}

void TKestInplaceEdit::StopTracking() {
    if (!tracking_) return;
    TrackButton(-1, -1);
    tracking_ = false;
}

void TKestInplaceEdit::mouseMoveEvent(QMouseEvent* e) {
    if (listReceiver_ && (e->buttons() & Qt::LeftButton)) {
        SendMouse(listReceiver_, QEvent::MouseMove, e->globalPosition().toPoint(), Qt::NoButton, e->buttons());
        return;
    }
    const QPoint p = e->position().toPoint();
    // Over the button the pointer is an arrow, not the text cursor.
    setCursor(OverButton(p.x(), p.y()) ? Qt::ArrowCursor : Qt::IBeamCursor);
    TInplaceEdit::mouseMoveEvent(e);
}

void TKestInplaceEdit::LeaveCell() {
    CloseUp(false);
    if (!Modified()) return;
    Grid()->DoCalcFieldAfterInput(Text());
    // Handed over: a later leave of the same text (the focus going on) hands nothing again.
    setModified(false);
}

void TKestInplaceEdit::mouseReleaseEvent(QMouseEvent* e) {
    if (QPointer<QWidget> to = std::exchange(listReceiver_, nullptr); to && e->button() == Qt::LeftButton) {
        SendMouse(to, QEvent::MouseButtonRelease, e->globalPosition().toPoint(), e->button(), e->buttons());
        return;
    }
    TInplaceEdit::mouseReleaseEvent(e);
}

void TKestInplaceEdit::FocusLost() {
    LeaveCell();
    Grid()->EditorFocusLeft();
}

void TKestInplaceEdit::paintEvent(QPaintEvent* e) {
    TKestCustomDBGrid* g = Grid();
    if (g->OptionsEx().Has(TKestDBGridOption::dghDichromatic)) {
        const int band = (g->Options().Has(TDBGridOption::dgTitles) ? 0 : 1) + g->Row();
        QPalette pal = palette();
        const QColor c = ColorToQColor(band % 2 == 0 ? g->RowDoubleColor() : g->RowSingleColor());
        if (pal.color(QPalette::Base) != c) {
            pal.setColor(QPalette::Base, c);
            setPalette(pal);
        }
    }
    TInplaceEdit::paintEvent(e);
    if (editStyle_ != ES::esSimple && editStyle_ != ES::esUpDown) {
        QPainter p(this);
        PaintEditButton(p, editStyle_, ButtonRect(), pressed_ || listVisible_, true);
    }
    GuardedPaint(this, reportingPaintError_, [g] { g->DoCellEditing(); });
}

void TKestInplaceEdit::UpDownClick(bool up) {
    TKestCustomDBGrid* g = Grid();
    TKestColumn* column = CurrentColumn();
    if (!column || !column->CanModify(true)) return;
    if (g->GetEditText(g->Col(), 0) != Text()) {
        g->SetEditText(g->Col(), 0, Text());
        g->UpdateData();
    }
    long double step = up ? column->Increment() : -column->Increment();
    if (column->GetColumnType() != TKestColumnType::ctCommon) step = -step;
    // The buttons step every column, not only those that a double click steps.
    const bool keep = column->DblClickNextValue();
    column->SetDblClickNextValue(true);
    try {
        column->SetNextFieldValue(step);
    } catch (...) {
        column->SetDblClickNextValue(keep);
        throw;
    }
    column->SetDblClickNextValue(keep);
}

}  // namespace grid
