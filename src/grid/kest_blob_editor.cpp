#include "grid/kest_blob_editor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMimeData>
#include <QStringDecoder>
#include <QStyle>
#include <QToolBar>

#include "data/dataset.h"
#include "grid/grid_errors.h"

namespace grid {

namespace {

const QString kTextFilter = QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*");
const QString kBitmapFilter = QStringLiteral("Bitmaps (*.bmp)|*.bmp|All files (*.*)|*.*");

// "Description|patterns|Description|patterns" as the file dialog wants it: "Description;;...".
QString QtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) out << parts.at(i);
    return out.join(QStringLiteral(";;"));
}

QString ProgramFolder() {
    QString dir = QApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

// Text files of these account sets' users are mostly GBK; a file that is valid UTF-8 is read as such.
QString DecodeText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    QStringDecoder gbk("GBK");
    return gbk(bytes);
}

}  // namespace

bool TFileDialog::Execute() {
    if (Run) return Run(*this);
    const int slash = int(FileName.lastIndexOf(QLatin1Char('/')));
    const QString dir = slash >= 0 ? FileName.left(slash + 1) : QString();
    const QString chosen = save ? QFileDialog::getSaveFileName(nullptr, QString(), FileName, QtFilter(Filter))
                                : QFileDialog::getOpenFileName(nullptr, QString(), dir, QtFilter(Filter));
    if (chosen.isEmpty()) return false;
    FileName = chosen;
    return true;
}

// ---- the memo and its field ------------------------------------------------------------------------

class TDBMemo::Link : public data::TDataLink {
public:
    explicit Link(TDBMemo* memo) : memo_(memo) {}
    bool modified = false;

protected:
    void ActiveChanged() override { memo_->LoadFromField(); }
    void RecordChanged(data::TField*) override {
        if (!modified) memo_->LoadFromField();
    }
    void UpdateData() override {
        if (modified) memo_->StoreToField();
        modified = false;
    }

private:
    TDBMemo* memo_;
};

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent), link_(std::make_unique<Link>(this)) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (loading_ || !link_->Active()) return;
        // The first change of the user's puts the record into edit; a refused edit reverts it.
        if (!link_->modified) {
            // Marked first: putting the record into edit reports the record, which must not
            // reload the text being typed.
            link_->modified = true;
            if (!Field() || !Field()->CanModify() || !link_->Edit()) {
                link_->modified = false;
                LoadFromField();
            }
        }
    });
}

TDBMemo::~TDBMemo() { link_->SetDataSource(nullptr); }

void TDBMemo::SetDataSource(data::TDataSource* ds) {
    link_->SetDataSource(ds);
    LoadFromField();
}

void TDBMemo::SetDataField(const QString& name) {
    fieldName_ = name;
    LoadFromField();
}

data::TField* TDBMemo::Field() const {
    data::TDataSet* ds = link_->DataSet();
    return (ds && link_->Active() && !fieldName_.isEmpty()) ? ds->FindField(fieldName_) : nullptr;
}

void TDBMemo::LoadFromField() {
    loading_ = true;
    data::TField* f = Field();
    setPlainText(f ? f->AsString() : QString());
    loading_ = false;
}

void TDBMemo::StoreToField() {
    if (data::TField* f = Field()) f->SetAsString(toPlainText());
}

TDBImage::TDBImage(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void TDBImage::SetPicture(const QPixmap& p) {
    picture_ = p;
    setPixmap(p);
}

// ---- the form ------------------------------------------------------------------------------------------

TfrmBlobEdit::TfrmBlobEdit(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("frmBlobEdit"));
    setWindowTitle(QStringLiteral("Blob编辑器"));
    resize(201, 184);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setIconSize(QSize(16, 16));
    QStyle* st = style();
    auto add = [&](QStyle::StandardPixmap icon, const QString& name, void (TfrmBlobEdit::*slot)()) {
        QAction* a = ToolBar1->addAction(st->standardIcon(icon), name);
        a->setObjectName(name);
        // A file that cannot be read or written is shown as the application shows errors.
        connect(a, &QAction::triggered, this, [this, slot] { Guarded([&] { (this->*slot)(); }); });
        return a;
    };
    ToolBar1->addSeparator();
    tbtnOk = add(QStyle::SP_DialogOkButton, QStringLiteral("tbtnOk"), &TfrmBlobEdit::tbtnOkClick);
    tbtnCancel = add(QStyle::SP_DialogCancelButton, QStringLiteral("tbtnCancel"), &TfrmBlobEdit::tbtnCancelClick);
    ToolBar1->addSeparator();
    tbtnOpen = add(QStyle::SP_DialogOpenButton, QStringLiteral("tbtnOpen"), &TfrmBlobEdit::tbtnOpenClick);
    tbtnSave = add(QStyle::SP_DialogSaveButton, QStringLiteral("tbtnSave"), &TfrmBlobEdit::tbtnSaveClick);
    ToolBar1->addSeparator();
    tbtnCut = add(QStyle::SP_DialogDiscardButton, QStringLiteral("tbtnCut"), &TfrmBlobEdit::tbtnCutClick);
    tbtnCopy = add(QStyle::SP_FileIcon, QStringLiteral("tbtnCopy"), &TfrmBlobEdit::tbtnCopyClick);
    tbtnPaste = add(QStyle::SP_DialogApplyButton, QStringLiteral("tbtnPaste"), &TfrmBlobEdit::tbtnPasteClick);
    ToolBar1->addSeparator();
    dbiGraphic = new TDBImage(this);
    dbmMemo = new TDBMemo(this);
    dbmMemo->setVisible(false);
    SaveDialog1.save = true;
}

bool TfrmBlobEdit::MemoMode() const { return dbmMemo->isVisible(); }

void TfrmBlobEdit::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    const int bar = 29;
    ToolBar1->setGeometry(0, 0, width(), bar);
    const QRect client(0, bar, width(), height() - bar);
    dbmMemo->setGeometry(client);
    dbiGraphic->setGeometry(client);
}

void TfrmBlobEdit::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CheckClipboard();
}

void TfrmBlobEdit::CheckClipboard() {
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    tbtnPaste->setEnabled(m && (MemoMode() ? m->hasText() : m->hasImage()));
}

void TfrmBlobEdit::tbtnOpenClick() {
    const bool memo = MemoMode();
    OpenDialog1.FileName = ProgramFolder() + (memo ? QStringLiteral("*.txt") : QStringLiteral("*.bmp"));
    OpenDialog1.Filter = memo ? kTextFilter : kBitmapFilter;
    if (!OpenDialog1.Execute()) return;
    if (memo) {
        QFile file(OpenDialog1.FileName);
        if (!file.open(QIODevice::ReadOnly))
            throw data::Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(OpenDialog1.FileName, file.errorString()));
        dbmMemo->setPlainText(DecodeText(file.readAll()));
    } else {
        QPixmap p;
        if (!p.load(OpenDialog1.FileName))
            throw data::Exception(QStringLiteral("Cannot open file \"%1\".").arg(OpenDialog1.FileName));
        dbiGraphic->SetPicture(p);
    }
}

void TfrmBlobEdit::tbtnSaveClick() {
    const bool memo = MemoMode();
    SaveDialog1.FileName = ProgramFolder() + (memo ? QStringLiteral("Demo.txt") : QStringLiteral("Demo.bmp"));
    SaveDialog1.Filter = memo ? kTextFilter : kBitmapFilter;
    if (!SaveDialog1.Execute()) return;
    bool ok = false;
    if (memo) {
        QFile file(SaveDialog1.FileName);
        ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(dbmMemo->toPlainText().toUtf8()) >= 0;
    } else {
        ok = dbiGraphic->Picture().save(SaveDialog1.FileName, "BMP");
    }
    if (!ok) throw data::Exception(QStringLiteral("Cannot create file \"%1\".").arg(SaveDialog1.FileName));
}

void TfrmBlobEdit::tbtnCutClick() {
    if (MemoMode()) {
        dbmMemo->cut();
    } else {
        QGuiApplication::clipboard()->setPixmap(dbiGraphic->Picture());
        dbiGraphic->SetPicture(QPixmap());
    }
    CheckClipboard();
}

void TfrmBlobEdit::tbtnCopyClick() {
    if (MemoMode()) dbmMemo->copy();
    else QGuiApplication::clipboard()->setPixmap(dbiGraphic->Picture());
    CheckClipboard();
}

void TfrmBlobEdit::tbtnPasteClick() {
    if (MemoMode()) {
        dbmMemo->paste();
    } else {
        const QPixmap p = QGuiApplication::clipboard()->pixmap();
        if (!p.isNull()) dbiGraphic->SetPicture(p);
    }
}

}  // namespace grid
