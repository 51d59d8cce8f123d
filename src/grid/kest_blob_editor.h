#pragma once
// A small editor window for one large field of a record: its text in a memo bound to the
// field, or a picture, with a tool bar for OK, Cancel, loading from and saving to a file, and
// the clipboard. A caller binds the memo (or fills the picture), shows the form modally and
// reads the answer from its result; keeping or cancelling the record's change is the caller's.
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <functional>
#include <memory>

#include "data/data_source.h"

class QToolBar;
class QAction;

namespace grid {

// A file chooser as the form uses it: a file name (a folder and pattern before it is shown),
// a filter in "description|patterns|..." form, and the dialog itself, which tests replace.
struct TFileDialog {
    QString FileName;
    QString Filter;
    bool save = false;
    std::function<bool(TFileDialog&)> Run;
    bool Execute();
};

// A memo that shows a field of the current record and writes the user's text back to it.
class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent);
    ~TDBMemo() override;
    void SetDataSource(data::TDataSource* ds);
    void SetDataField(const QString& name);
    data::TField* Field() const;
    void LoadFromField();
    void StoreToField();

private:
    class Link;
    std::unique_ptr<Link> link_;
    QString fieldName_;
    bool loading_ = false;
};

// A picture shown at its size in the form's client area.
class TDBImage : public QLabel {
    Q_OBJECT
public:
    explicit TDBImage(QWidget* parent);
    QPixmap Picture() const { return picture_; }
    void SetPicture(const QPixmap& p);

private:
    QPixmap picture_;
};

class TfrmBlobEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBlobEdit(QWidget* parent = nullptr);

    TDBMemo* dbmMemo = nullptr;
    TDBImage* dbiGraphic = nullptr;
    TFileDialog OpenDialog1;
    TFileDialog SaveDialog1;
    QAction* tbtnOk = nullptr;
    QAction* tbtnCancel = nullptr;
    QAction* tbtnOpen = nullptr;
    QAction* tbtnSave = nullptr;
    QAction* tbtnCut = nullptr;
    QAction* tbtnCopy = nullptr;
    QAction* tbtnPaste = nullptr;
    QToolBar* ToolBar1 = nullptr;

    // Memo mode while the memo shows; the picture otherwise.
    bool MemoMode() const;
    void tbtnOkClick() { done(1); }
    void tbtnCancelClick() { done(2); }
    void tbtnOpenClick();
    void tbtnSaveClick();
    void tbtnCutClick();
    void tbtnCopyClick();
    void tbtnPasteClick();
    void CheckClipboard();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};

}  // namespace grid
