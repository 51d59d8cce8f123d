/*
 * Copies the key and display texts of each lookup record into lines_ and adds one list item for
 * it, so a row number means the same record in both. From then on the current row is the whole
 * state: a key is turned into a row, and the row back into a key or a text, without touching the
 * data set. The mouse handlers move that row and report to the two callbacks, which may be unset.
 */
#include "grid/kest_popup_data_list.h"

#include <QMouseEvent>

#include "data/dataset.h"

namespace grid {

TKestPopupDataList::TKestPopupDataList(QWidget* parent) : QListWidget(parent) {
    setFrameShape(QFrame::Box);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVisible(false);
}

void TKestPopupDataList::SetListSource(data::TDataSet* dataSet, const QString& keyField, const QString& listFields,
                                       int listFieldIndex) {
    clear();
    lines_.clear();
    listFieldIndex_ = listFieldIndex;
    if (!dataSet || !dataSet->Active()) return;
    const data::TField* key = dataSet->FieldByName(keyField);
    std::vector<const data::TField*> shown;
    for (const QString& name : listFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        shown.push_back(dataSet->FieldByName(name.trimmed()));
    // Reading every record moves the cursor: the user's place in the lookup set comes back.
    const int recNo = dataSet->RecNo();
    // Both ways out of the walk enable the controls again, so the calls stay paired even when a
    // field read throws.
    dataSet->DisableControls();
    try {
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
            Line line{key->Value(), {}};
            for (const data::TField* f : shown) line.texts << f->DisplayText();
            addItem(line.texts.join(QStringLiteral("  ")));
            lines_.push_back(std::move(line));
        }
        if (recNo > 0) dataSet->SetRecNo(recNo);
    } catch (...) {
        dataSet->EnableControls();
        throw;
    }
    dataSet->EnableControls();
    // The new items have no size hint yet; SetRowCount gives them one and fits the height.
    SetRowCount(rowCount_);
}

data::Variant TKestPopupDataList::KeyValue() const {
    const int i = currentRow();
    return i >= 0 && i < int(lines_.size()) ? lines_[size_t(i)].key : data::Variant();
}

void TKestPopupDataList::SetKeyValue(const data::Variant& key) {
    int found = -1;
    // A null key matches no line, so found stays -1 and no row becomes current.
    for (size_t i = 0; i < lines_.size() && found < 0 && !key.IsNull(); ++i)
        if (lines_[i].key == key) found = int(i);
    setCurrentRow(found);
    clearSelection();
    if (currentItem()) currentItem()->setSelected(true);
}

QString TKestPopupDataList::SelectedItem() const {
    const int i = currentRow();
    if (i < 0 || i >= int(lines_.size())) return QString();
    // value() gives an empty string when the index lies past the listed fields.
    return lines_[size_t(i)].texts.value(listFieldIndex_);
}

int TKestPopupDataList::ItemHeight() const { return fontMetrics().height() + 2; }

void TKestPopupDataList::SetRowCount(int n) {
    rowCount_ = std::clamp(n, 1, 100);
    for (int i = 0; i < count(); ++i) item(i)->setSizeHint(QSize(0, ItemHeight()));
    // With 7 rows, a font 16 high and a frame 1 wide this is 7 * 18 + 2 = 128.
    resize(width(), rowCount_ * ItemHeight() + 2 * frameWidth());
}

void TKestPopupDataList::mousePressEvent(QMouseEvent* e) {
    QListWidget::mousePressEvent(e);
    if (OnListMouse) OnListMouse(e->buttons().testFlag(Qt::LeftButton));
}

void TKestPopupDataList::mouseMoveEvent(QMouseEvent* e) {
    QListWidget::mouseMoveEvent(e);
    // Mouse events of a list arrive in its viewport's coordinates.
    if (QListWidgetItem* it = itemAt(e->position().toPoint()); it && e->buttons().testFlag(Qt::LeftButton))
        setCurrentItem(it);
    if (OnListMouse) OnListMouse(e->buttons().testFlag(Qt::LeftButton));
}

void TKestPopupDataList::mouseReleaseEvent(QMouseEvent* e) {
    QListWidget::mouseReleaseEvent(e);
    const QPoint p = e->position().toPoint();
    if (QListWidgetItem* it = itemAt(p)) setCurrentItem(it);
    const bool inside = viewport()->rect().contains(p);
    // The released button is already missing from buttons(), so button() is asked here.
    if (e->button() == Qt::LeftButton && OnListMouseUp) OnListMouseUp(inside);
}

}  // namespace grid
