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

// The end of a field control's connection to its record: it shows the field, puts the record
// into edit at the user's first change, and writes the change back when the record is posted.
class TFieldControlLink;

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
    // The text as the field is to hold it: the user's change made, the field's own line breaks
    // kept.
    QString FieldText() const;

private:
    std::unique_ptr<TFieldControlLink> link_;
    bool loading_ = false;
    // The field's text as it was shown: what the user did not change is written back from it.
    QString loaded_;
};

// A picture field of the current record, shown at its size in the form's client area. A picture
// loaded, pasted or cut puts the record into edit and reaches the field when the record is
// posted, in the graphic's own format (a loaded file's bytes, a pasted bitmap as BMP).
class TDBImage : public QLabel {
    Q_OBJECT
public:
    explicit TDBImage(QWidget* parent);
    ~TDBImage() override;
    void SetDataSource(data::TDataSource* ds);
    void SetDataField(const QString& name);
    data::TField* Field() const;
    QPixmap Picture() const { return picture_; }
    // A picture the program shows; with a field it is a change of the record like the user's.
    void SetPicture(const QPixmap& p);
    // Raises for a file that cannot be read or holds no picture; the picture stays as it was.
    void LoadFromFile(const QString& name);
    // Saves in the format of the file name's extension, BMP for one that names no picture format.
    void SaveToFile(const QString& name) const;
    void CutToClipboard();
    void CopyToClipboard() const;
    void PasteFromClipboard();
    void LoadFromField();
    void StoreToField();

private:
    void Change(const QPixmap& p, const QByteArray& graphic);
    void Show(const QPixmap& p, const QByteArray& graphic);

    std::unique_ptr<TFieldControlLink> link_;
    QPixmap picture_;
    QByteArray graphic_;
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
    // The close box and Escape cancel as the Cancel button does.
    void reject() override { done(2); }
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
