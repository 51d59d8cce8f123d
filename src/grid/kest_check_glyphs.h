#pragma once
// The three check-box pictures a grid keeps (ticked, empty, null). The empty one is all
// white and shows nothing once white is made transparent.
#include <QPixmap>

namespace grid {

class TKestCustomDBGrid;

class TKestCheckGlyphs {
public:
    explicit TKestCheckGlyphs(TKestCustomDBGrid* grid);
    const QPixmap& Checked() const { return checked_; }
    const QPixmap& Unchecked() const { return unchecked_; }
    const QPixmap& Gray() const { return gray_; }
    void SetChecked(const QPixmap& p);
    void SetUnchecked(const QPixmap& p);
    void SetGray(const QPixmap& p);
    void Assign(const TKestCheckGlyphs& source);

private:
    void Store(QPixmap& target, const QPixmap& value);

    TKestCustomDBGrid* grid_;
    QPixmap checked_;
    QPixmap unchecked_;
    QPixmap gray_;
};

}  // namespace grid
