/*
 * Builds a small window of calculator keys that works on the text of a cell's editor. Digit, dot
 * and backspace keys send characters there; operator, sign, root and reciprocal keys read the text
 * as a number through Display and write results through SetDisplay. An operator is only remembered
 * when pressed and runs when the next operator or "=" arrives, strictly left to right, so 2 + 3 *
 * 4 = gives 20. While clearOnInput_ is set, the text shown is an operand already taken or a
 * result, which the next digit or dot replaces. Activation installs an application-wide event
 * filter that closes the form.
 */
#include "grid/kest_calculator.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QToolButton>
#include <cmath>

#include "data/variant.h"
#include "grid/grid_errors.h"
#include "grid/inplace_edit.h"

namespace grid {

namespace {

// The one form whose event filter is installed, by reference so that InstallHook and RemoveHook
// can assign it.
TfrmCalculator*& HookedForm() {
    static TfrmCalculator* form = nullptr;
    return form;
}

enum class Kind { Number, Operator, Other };

struct Key {
    const char* name;
    const char* caption;
    int left, top, width, height;
    // The digit of a Number key, or the code OperatorButtonClick switches on: 1 adds, 2 subtracts,
    // 3 multiplies, 4 divides, 5 takes the remainder. Other keys leave it 0 and are told apart by
    // name.
    int tag;
    Kind kind;
    bool red;
};

// The keys as the form lays them out: name, caption, place, size, tag.
const Key kKeys[] = {
    {"spbBack", "<-", 3, 3, 67, 24, 0, Kind::Other, false},
    {"spbCE", "CE", 78, 3, 67, 24, 0, Kind::Other, false},
    {"spbC", "C", 153, 3, 67, 24, 0, Kind::Other, false},
    {"spb7", "7", 3, 34, 39, 24, 7, Kind::Number, false},
    {"spb8", "8", 48, 34, 39, 24, 8, Kind::Number, false},
    {"spb9", "9", 92, 34, 39, 24, 9, Kind::Number, false},
    {"spbDiv", "/", 137, 34, 39, 24, 4, Kind::Operator, true},
    {"spbSqrt", "sqrt", 181, 34, 39, 24, 0, Kind::Other, false},
    {"spb4", "4", 3, 61, 39, 24, 4, Kind::Number, false},
    {"spb5", "5", 48, 61, 39, 24, 5, Kind::Number, false},
    {"spb6", "6", 92, 61, 39, 24, 6, Kind::Number, false},
    {"spbRide", "*", 137, 61, 39, 24, 3, Kind::Operator, true},
    {"spbPercent", "%", 181, 61, 39, 24, 5, Kind::Operator, false},
    {"spb1", "1", 3, 89, 39, 24, 1, Kind::Number, false},
    {"spb2", "2", 48, 89, 39, 24, 2, Kind::Number, false},
    {"spb3", "3", 92, 89, 39, 24, 3, Kind::Number, false},
    {"spbDec", "-", 137, 89, 39, 24, 2, Kind::Operator, true},
    {"spbCross", "1/x", 181, 89, 39, 24, 0, Kind::Other, false},
    {"spb0", "0", 3, 116, 39, 24, 0, Kind::Number, false},
    {"spbNegative", "+/-", 48, 116, 39, 24, 0, Kind::Other, false},
    {"spbDot", ".", 92, 116, 39, 24, 0, Kind::Other, false},
    {"spbInc", "+", 137, 116, 39, 24, 1, Kind::Operator, true},
    {"spbEnter", "=", 181, 116, 39, 24, 0, Kind::Other, true},
};

QFont SongTi(int pixels, bool bold) {
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

}  // namespace

TfrmCalculator::TfrmCalculator(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmCalculator"));
    setWindowTitle(QStringLiteral("计算器"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(SongTi(12, false));
    // The outermost keys end at 181 + 39 = 220 and 116 + 24 = 140, so the 3 pixels left at the
    // right and bottom match the margin at the left and top.
    setFixedSize(223, 143);
    pnlCalculator_ = new QFrame(this);
    pnlCalculator_->setObjectName(QStringLiteral("pnlCalculator"));
    pnlCalculator_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlCalculator_->setGeometry(rect());
    for (const Key& k : kKeys) {
        auto* b = new QToolButton(pnlCalculator_);
        b->setObjectName(QString::fromLatin1(k.name));
        b->setText(QString::fromLatin1(k.caption));
        b->setGeometry(k.left, k.top, k.width, k.height);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
        b->setFont(SongTi(QLatin1String(k.name) == QLatin1String("spbEnter") ? 19 : 13, true));
        QPalette pal = b->palette();
        pal.setColor(QPalette::ButtonText, k.red ? Qt::red : Qt::blue);
        b->setPalette(pal);
        const QString name = QString::fromLatin1(k.name);
        const int tag = k.tag;
        switch (k.kind) {
        // A click writes into the grid's cell, where the program's handlers may refuse it.
        case Kind::Number:
            connect(b, &QToolButton::clicked, this, [this, tag] { Guarded([&] { NumberButtonClick(tag); }); });
            break;
        case Kind::Operator:
            connect(b, &QToolButton::clicked, this, [this, tag] { Guarded([&] { OperatorButtonClick(tag); }); });
            break;
        case Kind::Other:
            connect(b, &QToolButton::clicked, this, [this, name] {
                Guarded([&] {
                    // These names must match kKeys exactly: a key renamed in one place only would
                    // still show but do nothing.
                    if (name == QLatin1String("spbBack")) spbBackClick();
                    else if (name == QLatin1String("spbCE") || name == QLatin1String("spbC")) spbCEClick();
                    else if (name == QLatin1String("spbSqrt")) spbSqrtClick();
                    else if (name == QLatin1String("spbCross")) spbCrossClick();
                    else if (name == QLatin1String("spbNegative")) spbNegativeClick();
                    else if (name == QLatin1String("spbDot")) spbDotClick();
                    else if (name == QLatin1String("spbEnter")) spbEnterClick();
                });
            });
            break;
        }
    }
}

// Without this HookedForm would keep pointing at a destroyed form, and InstallHook would refuse
// every later one.
TfrmCalculator::~TfrmCalculator() { RemoveHook(); }

TfrmCalculator* TfrmCalculator::CalculatorForm() { return HookedForm(); }

QToolButton* TfrmCalculator::Button(const QString& caption) const {
    for (QToolButton* b : pnlCalculator_->findChildren<QToolButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

// Empty text, or text that is no number, reads as 0, as does an editor that is gone: the QPointer
// turns null when it is destroyed.
long double TfrmCalculator::Display() const {
    if (!editor_) return 0;
    bool ok = false;
    const double v = editor_->Text().trimmed().toDouble(&ok);
    return ok ? v : 0;
}

// Only the text is narrowed to double. A chain of operators goes on from accumulator_, which keeps
// its long double precision.
void TfrmCalculator::SetDisplay(long double v) {
    // Written as an edit, so that the grid stores a result the user did not type digit by digit.
    if (editor_) editor_->ReplaceText(data::Variant::FormatFloat(double(v)));
}

void TfrmCalculator::SendToEditor(QChar ch) {
    if (editor_) editor_->SendChar(ch);
}

void TfrmCalculator::NumberButtonClick(int digit) {
    // The first digit after an operator starts a new number; the flag is dropped so that the
    // following digits append to it.
    if (clearOnInput_) {
        if (editor_) editor_->ReplaceText(QString());
        clearOnInput_ = false;
    }
    SendToEditor(QChar(u'0' + digit));
}

void TfrmCalculator::spbDotClick() {
    if (clearOnInput_) {
        if (editor_) editor_->ReplaceText(QString());
        clearOnInput_ = false;
    }
    SendToEditor(QLatin1Char('.'));
}

void TfrmCalculator::spbBackClick() { SendToEditor(QChar(8)); }

// Only the entry is emptied; accumulator and pending operator stay, so 12 + 5 CE 3 = gives 15.
void TfrmCalculator::spbCEClick() {
    if (!editor_) return;
    editor_->ReplaceText(QString());
    editor_->ClearSelected();
}

// Runs the operator pressed before, not op, which then waits for its own right operand. For 2 + 3
// * the first call stores 2 and the second computes 5, shows it and leaves the multiplication
// pending.
void TfrmCalculator::OperatorButtonClick(int op) {
    if (pendingOperator_ == 0) {
        accumulator_ = Display();
        pendingOperator_ = op;
        clearOnInput_ = true;
        return;
    }
    // No operand was typed since the last operator, so the new one replaces it: 5 + - 3 = gives 2.
    if (clearOnInput_) {
        pendingOperator_ = op;
        return;
    }
    operand_ = Display();
    switch (pendingOperator_) {
    case 1: accumulator_ += operand_; break;
    case 2: accumulator_ -= operand_; break;
    case 3: accumulator_ *= operand_; break;
    case 4:
        // A zero divisor computes nothing and leaves the accumulator, pending operator and entry
        // as they were.
        if (operand_ == 0) return;
        accumulator_ /= operand_;
        break;
    case 5: {
        // Both rounded to whole numbers, a half to the even neighbour; the remainder takes the
        // dividend's sign.
        const long long a = std::llrint(double(accumulator_));
        const long long b = std::llrint(double(operand_));
        // Tested after rounding: 17.6 % 5 becomes 18 % 5 = 3, while a divisor of 0.4 has become 0
        // and would fault in the division.
        if (b == 0) return;
        accumulator_ = (long double)(a % b);
        break;
    }
    default: break;
    }
    pendingOperator_ = op;
    clearOnInput_ = true;
    SetDisplay(accumulator_);
}

// Any operator code would do here: it only flushes the pending one, and the form closes before the
// new one could run. With nothing pending the cell's text stays as typed.
void TfrmCalculator::spbEnterClick() {
    OperatorButtonClick(1);
    close();
}

void TfrmCalculator::spbNegativeClick() { SetDisplay(-Display()); }
void TfrmCalculator::spbSqrtClick() { SetDisplay(std::sqrt(Display())); }
void TfrmCalculator::spbCrossClick() { SetDisplay(1.0L / Display()); }

// The first form to be activated keeps the hook until it is destroyed; hooked_ stays false in any
// other, so its RemoveHook leaves the owner's registration alone.
void TfrmCalculator::InstallHook() {
    if (HookedForm()) return;
    HookedForm() = this;
    hooked_ = true;
    qApp->installEventFilter(this);
}

void TfrmCalculator::RemoveHook() {
    if (!hooked_) return;
    qApp->removeEventFilter(this);
    hooked_ = false;
    if (HookedForm() == this) HookedForm() = nullptr;
}

bool TfrmCalculator::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::WindowActivate: InstallHook(); break;
    case QEvent::WindowDeactivate: close(); break;
    case QEvent::Resize:
        // The panel is still null until the constructor has created it.
        if (pnlCalculator_) pnlCalculator_->setGeometry(rect());
        break;
    default: break;
    }
    return QWidget::event(e);
}

// Any key pressed anywhere in the program while the calculator is up closes it; the key still
// reaches its window. Releases do not count: the release of the keys that opened it (Alt+Down)
// would close it at once.
bool TfrmCalculator::eventFilter(QObject*, QEvent* e) {
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::ApplicationDeactivate:
        // Closing only schedules the deletion, so the filter can still see events afterwards; the
        // visibility test keeps it from closing the form twice.
        if (HookedForm() == this && isVisible()) close();
        break;
    default: break;
    }
    return false;
}

}  // namespace grid
