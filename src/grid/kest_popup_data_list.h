#pragma once
// The drop-down of lookup columns: the records of the lookup data set, one line each with the
// texts of the list fields, the line of the current key selected. It reads the data set once
// per drop-down and leaves its cursor where it was.
#include <QListWidget>
#include <functional>

#include "data/variant.h"

namespace data {
class TDataSet;
}

namespace grid {

class TKestPopupDataList : public QListWidget {
    Q_OBJECT
public:
    explicit TKestPopupDataList(QWidget* parent);

    // Fills the list: keyField names the key of each record, listFields (';'-separated) the
    // texts shown, listFieldIndex which of them SelectedItem gives. A null data set empties it.
    void SetListSource(data::TDataSet* dataSet, const QString& keyField, const QString& listFields,
                       int listFieldIndex);
    int ListFieldIndex() const { return listFieldIndex_; }
    // The key of the selected line; Null when none is.
    data::Variant KeyValue() const;
    // Selects the line of that key, or none.
    void SetKeyValue(const data::Variant& key);
    // The list field's text of the selected line.
    QString SelectedItem() const;
    int RowCount() const { return rowCount_; }
    // Lines shown without scrolling, kept within 1 .. 100; sets the height.
    void SetRowCount(int n);
    int ItemHeight() const;

    // The left button held over the list, and its release (inside tells over the list).
    std::function<void(bool leftHeld)> OnListMouse;
    std::function<void(bool inside)> OnListMouseUp;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    struct Line {
        data::Variant key;
        QStringList texts;
    };
    std::vector<Line> lines_;
    int listFieldIndex_ = 0;
    int rowCount_ = 7;
};

}  // namespace grid
