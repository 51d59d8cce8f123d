#pragma once
// A small borderless calculator that opens below a cell being edited. It has no display of its
// own: the number lives in the cell's editor, digit keys type into it as if from the keyboard,
// and operator keys read its text as a number, compute and write the result back. It closes
// on "=", when it is deactivated, or when a key is pressed anywhere in the program, and frees
// itself when closed.
#include <QPointer>
#include <QWidget>

#include "grid/inplace_edit.h"

class QFrame;
class QToolButton;

namespace grid {

class TfrmCalculator : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCalculator(QWidget* parent = nullptr);
    ~TfrmCalculator() override;

    TInplaceEdit* Editor() const { return editor_; }
    void SetEditor(TInplaceEdit* e) { editor_ = e; }
    long double Accumulator() const { return accumulator_; }
    void SetAccumulator(long double v) { accumulator_ = v; }
    long double Operand() const { return operand_; }
    int PendingOperator() const { return pendingOperator_; }
    bool ClearOnInput() const { return clearOnInput_; }
    // The key of a caption ("7", "+", "=", "sqrt", ...); null when there is none.
    QToolButton* Button(const QString& caption) const;

    // The keys' actions.
    void NumberButtonClick(int digit);
    void spbDotClick();
    void spbBackClick();
    void spbCEClick();
    void OperatorButtonClick(int op);
    void spbEnterClick();
    void spbNegativeClick();
    void spbSqrtClick();
    void spbCrossClick();

    // The calculator the message hook closes; null while none is up.
    static TfrmCalculator* CalculatorForm();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    long double Display() const;
    void SetDisplay(long double v);
    void SendToEditor(QChar ch);
    void InstallHook();
    void RemoveHook();

    QFrame* pnlCalculator_ = nullptr;
    QPointer<TInplaceEdit> editor_;
    long double accumulator_ = 0;
    long double operand_ = 0;
    int pendingOperator_ = 0;
    bool clearOnInput_ = false;
    bool hooked_ = false;
};

}  // namespace grid
