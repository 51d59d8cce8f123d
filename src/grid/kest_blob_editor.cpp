#include "grid/kest_blob_editor.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLayout>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStyle>
#include <QToolBar>

#include "data/dataset.h"
#include "data/file_write.h"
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

// Text files are read and written in GB18030 both ways: it is GBK for every character GBK
// holds and holds every other, so a text saved opens as the same characters. The bytes are
// never looked at to guess another code page (GBK text is often valid UTF-8 too); only a file
// that says it is UTF-8, by the byte-order mark other editors write first, is read as UTF-8
// (the mark's bytes mean nothing sensible in GB18030).
QString DecodeText(const QByteArray& bytes) {
    static const QByteArray utf8Mark("\xEF\xBB\xBF");
    if (bytes.startsWith(utf8Mark)) return QString::fromUtf8(bytes.mid(utf8Mark.size()));
    QStringDecoder decoder("GB18030");
    if (!decoder.isValid()) throw data::Exception(QStringLiteral("系统不支持GB18030编码"));
    return decoder.decode(bytes);
}

QByteArray EncodeText(const QString& text) {
    QStringEncoder encoder("GB18030");
    if (!encoder.isValid()) throw data::Exception(QStringLiteral("系统不支持GB18030编码"));
    return encoder.encode(text);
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

// ---- the field controls ---------------------------------------------------------------------------

class TFieldControlLink : public data::TDataLink {
public:
    TFieldControlLink(std::function<void()> load, std::function<void()> store)
        : load_(std::move(load)), store_(std::move(store)) {}
    // The control is going: leaving the record must not show anything in it.
    ~TFieldControlLink() override {
        load_ = [] {};
        SetDataSource(nullptr);
    }
    QString fieldName;

    data::TField* Field() const {
        data::TDataSet* ds = DataSet();
        return (ds && Active() && !fieldName.isEmpty()) ? ds->FindField(fieldName) : nullptr;
    }
    void SetFieldName(const QString& name) {
        fieldName = name;
        load_();
    }
    // The user's first change puts the record into edit; false (and the field shown again) when
    // the record cannot be edited. A control without a record takes every change.
    bool BeginChange() {
        if (!Active()) return true;
        if (modified_) return true;
        // Marked first: putting the record into edit reports the record, which must not reload
        // the change being made.
        modified_ = true;
        if (!Field() || !Field()->CanModify() || !Edit()) {
            modified_ = false;
            load_();
            return false;
        }
        return true;
    }

protected:
    void ActiveChanged() override { load_(); }
    void RecordChanged(data::TField*) override {
        if (!modified_) load_();
    }
    // A posted or cancelled record is shown as it now is.
    void EditingChanged() override {
        if (Editing()) return;
        modified_ = false;
        load_();
    }
    void UpdateData() override {
        if (modified_) store_();
        modified_ = false;
    }

private:
    std::function<void()> load_, store_;
    bool modified_ = false;
};

TDBMemo::TDBMemo(QWidget* parent)
    : QPlainTextEdit(parent),
      link_(std::make_unique<TFieldControlLink>([this] { LoadFromField(); }, [this] { StoreToField(); })) {
    // The first change puts the record into edit, which the program's handlers may refuse.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_) Guarded([this] { link_->BeginChange(); });
    });
}

TDBMemo::~TDBMemo() = default;

void TDBMemo::SetDataSource(data::TDataSource* ds) {
    link_->SetDataSource(ds);
    LoadFromField();
}

void TDBMemo::SetDataField(const QString& name) { link_->SetFieldName(name); }

data::TField* TDBMemo::Field() const { return link_->Field(); }

namespace {

// What the memo gives back for a text: every line break ("\r\n", "\r", "\n" and the Unicode
// separators) as "\n" and a no-break space as a blank. starts[i] is where the character i of
// that face begins in the text; starts[size] is the text's length.
QString MemoFace(const QString& text, std::vector<qsizetype>& starts) {
    QString face;
    starts.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        starts.push_back(i);
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
        if (c == QLatin1Char('\r') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            face += QLatin1Char('\n');
        else if (c == QChar::Nbsp)
            face += QLatin1Char(' ');
        else
            face += c;
    }
    starts.push_back(text.size());
    return face;
}

// The field's text with the user's change made: what lies before and after the changed part
// stays as the field had it, line breaks and all; a typed line break takes the form of the
// field's first one.
QString WithUserChange(const QString& field, const QString& memo) {
    std::vector<qsizetype> starts;
    const QString face = MemoFace(field, starts);
    const qsizetype common = std::min(face.size(), memo.size());
    qsizetype head = 0;
    while (head < common && face.at(head) == memo.at(head)) ++head;
    qsizetype tail = 0;
    while (tail < common - head && face.at(face.size() - 1 - tail) == memo.at(memo.size() - 1 - tail)) ++tail;
    QString typedBreak = QStringLiteral("\n");
    if (const qsizetype at = field.indexOf(QRegularExpression(QStringLiteral("\r\n|\r|\n"))); at >= 0)
        typedBreak = field.mid(at, field.mid(at, 2) == QLatin1String("\r\n") ? 2 : 1);
    QString typed = memo.mid(head, memo.size() - head - tail);
    typed.replace(QLatin1Char('\n'), typedBreak);
    return field.left(starts[size_t(head)]) + typed + field.mid(starts[size_t(face.size() - tail)]);
}

}  // namespace

void TDBMemo::LoadFromField() {
    loading_ = true;
    data::TField* f = Field();
    loaded_ = f ? f->AsString() : QString();
    setPlainText(loaded_);
    loading_ = false;
}

QString TDBMemo::FieldText() const { return WithUserChange(loaded_, toPlainText()); }

void TDBMemo::StoreToField() {
    if (data::TField* f = Field()) f->SetAsString(FieldText());
}

namespace {

// A picture field holds the graphic's bytes, one character per byte.
QByteArray GraphicOf(const data::TField* f) { return f ? f->AsString().toLatin1() : QByteArray(); }

QByteArray Encode(const QPixmap& p, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    p.save(&buffer, format);
    return bytes;
}

}  // namespace

TDBImage::TDBImage(QWidget* parent)
    : QLabel(parent),
      link_(std::make_unique<TFieldControlLink>([this] { LoadFromField(); }, [this] { StoreToField(); })) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

TDBImage::~TDBImage() = default;

void TDBImage::SetDataSource(data::TDataSource* ds) {
    link_->SetDataSource(ds);
    LoadFromField();
}

void TDBImage::SetDataField(const QString& name) { link_->SetFieldName(name); }

data::TField* TDBImage::Field() const { return link_->Field(); }

void TDBImage::Show(const QPixmap& p, const QByteArray& graphic) {
    picture_ = p;
    graphic_ = graphic;
    setPixmap(p);
}

void TDBImage::LoadFromField() {
    const QByteArray graphic = GraphicOf(Field());
    QPixmap p;
    // A field without a picture, or with bytes that are none, shows nothing.
    if (!graphic.isEmpty() && !p.loadFromData(graphic)) p = QPixmap();
    Show(p, p.isNull() ? QByteArray() : graphic);
}

void TDBImage::StoreToField() {
    data::TField* f = Field();
    if (!f) return;
    if (graphic_.isEmpty()) f->Clear();
    else f->SetAsString(QString::fromLatin1(graphic_));
}

void TDBImage::Change(const QPixmap& p, const QByteArray& graphic) {
    if (link_->BeginChange()) Show(p, graphic);
}

void TDBImage::SetPicture(const QPixmap& p) { Change(p, p.isNull() ? QByteArray() : Encode(p, "BMP")); }

void TDBImage::LoadFromFile(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw data::Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(name, file.errorString()));
    const QByteArray graphic = file.readAll();
    QPixmap p;
    if (!p.loadFromData(graphic))
        throw data::Exception(QStringLiteral("Cannot open file \"%1\". It holds no picture.").arg(name));
    Change(p, graphic);
}

void TDBImage::SaveToFile(const QString& name) const {
    const QByteArray suffix = QFileInfo(name).suffix().toLower().toLatin1();
    const bool known = !suffix.isEmpty() && QImageWriter::supportedImageFormats().contains(suffix);
    const QByteArray bytes = Encode(picture_, known ? suffix.constData() : "BMP");
    if (bytes.isEmpty() || data::WriteFileWhole(name, bytes))
        throw data::Exception(QStringLiteral("Cannot create file \"%1\".").arg(name));
}

void TDBImage::CutToClipboard() {
    if (picture_.isNull() || !link_->BeginChange()) return;
    CopyToClipboard();
    Show(QPixmap(), QByteArray());
}

void TDBImage::CopyToClipboard() const {
    if (!picture_.isNull()) QGuiApplication::clipboard()->setPixmap(picture_);
}

void TDBImage::PasteFromClipboard() {
    const QPixmap p = QGuiApplication::clipboard()->pixmap();
    if (!p.isNull()) SetPicture(p);
}

// ---- the form ------------------------------------------------------------------------------------------

namespace {

enum class TEditGlyph { Cut, Copy, Paste };

// The clipboard buttons' pictures, drawn here: the style's standard set has none for them.
QIcon EditGlyph(TEditGlyph kind) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink(0x30, 0x30, 0x30);
    auto page = [&](const QRectF& r) {
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::white);
        p.drawRect(r);
        p.setPen(QPen(QColor(0x70, 0x80, 0xA0), 1));
        for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2) p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    };
    switch (kind) {
    case TEditGlyph::Cut:
        // Two blades crossing above two round handles.
        p.setPen(QPen(QColor(0x60, 0x60, 0x70), 1.5));
        p.drawLine(QPointF(5.5, 1.5), QPointF(10.5, 10));
        p.drawLine(QPointF(10.5, 1.5), QPointF(5.5, 10));
        p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(4.5, 12.5), 2.5, 2.5);
        p.drawEllipse(QPointF(11.5, 12.5), 2.5, 2.5);
        break;
    case TEditGlyph::Copy:
        // A page and its copy.
        page(QRectF(1.5, 1.5, 8, 10));
        page(QRectF(6.5, 4.5, 8, 10));
        break;
    case TEditGlyph::Paste:
        // A page laid on a clipboard.
        p.setPen(QPen(QColor(0x70, 0x48, 0x20), 1));
        p.setBrush(QColor(0xC8, 0x90, 0x50));
        p.drawRect(QRectF(1.5, 2.5, 10, 12));
        p.setBrush(QColor(0xA0, 0xA0, 0xA8));
        p.drawRect(QRectF(4.5, 1, 4, 3));
        page(QRectF(7.5, 6.5, 7, 8.5));
        break;
    }
    return QIcon(pm);
}

}  // namespace

TfrmBlobEdit::TfrmBlobEdit(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("frmBlobEdit"));
    setWindowTitle(QStringLiteral("Blob编辑器"));
    resize(201, 184);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    setFont(f);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setIconSize(QSize(16, 16));
    // Buttons side by side without gaps, as on the form's bar: with the toolkit's gaps the last
    // one falls off the form's 201 pixels into the overflow menu.
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    ToolBar1->layout()->setSpacing(0);
    QStyle* st = style();
    auto add = [&](const QIcon& icon, const QString& name, void (TfrmBlobEdit::*slot)()) {
        QAction* a = ToolBar1->addAction(icon, name);
        a->setObjectName(name);
        // A file that cannot be read or written is shown as the application shows errors.
        connect(a, &QAction::triggered, this, [this, slot] { Guarded([&] { (this->*slot)(); }); });
        return a;
    };
    ToolBar1->addSeparator();
    tbtnOk = add(st->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("tbtnOk"), &TfrmBlobEdit::tbtnOkClick);
    tbtnCancel = add(st->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("tbtnCancel"),
                     &TfrmBlobEdit::tbtnCancelClick);
    ToolBar1->addSeparator();
    tbtnOpen = add(st->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("tbtnOpen"), &TfrmBlobEdit::tbtnOpenClick);
    tbtnSave = add(st->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("tbtnSave"), &TfrmBlobEdit::tbtnSaveClick);
    ToolBar1->addSeparator();
    tbtnCut = add(EditGlyph(TEditGlyph::Cut), QStringLiteral("tbtnCut"), &TfrmBlobEdit::tbtnCutClick);
    tbtnCopy = add(EditGlyph(TEditGlyph::Copy), QStringLiteral("tbtnCopy"), &TfrmBlobEdit::tbtnCopyClick);
    tbtnPaste = add(EditGlyph(TEditGlyph::Paste), QStringLiteral("tbtnPaste"), &TfrmBlobEdit::tbtnPasteClick);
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
        dbiGraphic->LoadFromFile(OpenDialog1.FileName);
    }
}

void TfrmBlobEdit::tbtnSaveClick() {
    const bool memo = MemoMode();
    SaveDialog1.FileName = ProgramFolder() + (memo ? QStringLiteral("Demo.txt") : QStringLiteral("Demo.bmp"));
    SaveDialog1.Filter = memo ? kTextFilter : kBitmapFilter;
    if (!SaveDialog1.Execute()) return;
    if (!memo) {
        dbiGraphic->SaveToFile(SaveDialog1.FileName);
        return;
    }
    if (data::WriteFileWhole(SaveDialog1.FileName, EncodeText(dbmMemo->FieldText())))
        throw data::Exception(QStringLiteral("Cannot create file \"%1\".").arg(SaveDialog1.FileName));
}

void TfrmBlobEdit::tbtnCutClick() {
    if (MemoMode()) dbmMemo->cut();
    else dbiGraphic->CutToClipboard();
    CheckClipboard();
}

void TfrmBlobEdit::tbtnCopyClick() {
    if (MemoMode()) dbmMemo->copy();
    else dbiGraphic->CopyToClipboard();
    CheckClipboard();
}

void TfrmBlobEdit::tbtnPasteClick() {
    if (MemoMode()) dbmMemo->paste();
    else dbiGraphic->PasteFromClipboard();
}

}  // namespace grid
