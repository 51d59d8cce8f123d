#pragma once
// The opening figures a target holds after an opening run, compared with the source's own
// month-end figures for the target's start period.
#include <QString>
#include <QStringList>
#include <vector>

namespace sweep {

// One opening figure of the target that differs from the source's (or one the source has and
// the target lacks, or the other way round).
struct FigureMismatch {
    QString what;       // what differs, e.g. "stock 主仓/手机 X/batch 3: source 5 @ 50.00, target 4 @ 40.00"
    QStringList names;  // the codes and names a log line may name it by (trader, account, subject, card; a stock
                        // position by all of store, goods and batch, see kAllOf)
    QString wholeKind;  // the start of a line that leaves the figure's kind out as a whole (empty: none)
};

// Every opening figure of `targetDb` (stock per store, goods and batch; each trader's receivable and
// payable; cash per account; each subject's opening voucher lines; cash flow per item and month;
// each fixed-asset card's values) against the month-end figures of `sourceDb`; both are databases
// of the tests' PostgreSQL cluster (testsupport::PgCluster), the source one a stand-in.
std::vector<FigureMismatch> OpeningFigureMismatches(const QString& sourceDb, const QString& targetDb);

}  // namespace sweep
