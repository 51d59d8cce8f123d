#pragma once
// Reconnects a migration base through sessions that keep every statement they pass on in
// the given records, so a test can compare what a routine sends byte for byte; the real
// providers come back when it is destroyed. Create it after the base's connections were
// opened and before the mapping tables are built (they live on the source session).
#include <QRegularExpression>
#include <algorithm>

#include "data/provider.h"
#include "core/migration_base.h"
#include "support/recording_session.h"
#include "support/standin.h"

namespace testsupport {

// A bill kind's own source statements, its header statement as one: without the reads every
// kind makes besides, each checked here: the period's bill keys (the header statement with
// "select <alias>.<key>" for its select list), the undated bills (the header statement with
// its period test turned into "<column> is null") and the keys of a source list its headers
// name ("select <key> from <list>"); the pages of headers (the header statement with
// " and <alias>.<key> > <n> and <alias>.<key> <= <m>", or either half, after the period) as
// the one statement they page. A statement that looks like one and is not stays, so the caller's
// comparison shows it.
inline QStringList KindStatements(const QStringList& queries) {
    static const QRegularExpression period(QStringLiteral("(\\S+) >= '[^']*' and \\1 < '[^']*' "));
    static const QRegularExpression listKeys(QStringLiteral("^select \\w+ from \\w+$"));
    static const QRegularExpression pageRange(
        QStringLiteral("\\s+and\\s+(\\w+\\.\\w+)\\s+(?:>|<=)\\s+-?\\d+(?:\\s+and\\s+\\1\\s+<=\\s+-?\\d+)?\\s+"));
    static const QRegularExpression billKeys(QStringLiteral("^\\s*select\\s+\\w+\\.\\w+\\s+(from\\s.*)$"),
                                             QRegularExpression::DotMatchesEverythingOption);
    QStringList folded;
    for (QString q : queries) {
        if (listKeys.match(q).hasMatch()) continue;
        if (period.match(q).hasMatch()) {
            q.replace(pageRange, QStringLiteral(" "));
            if (folded.contains(q)) continue;   // a later page of the same statement
        }
        folded << q;
    }
    QStringList own;
    for (const QString& q : folded) {
        const bool side = std::any_of(folded.cbegin(), folded.cend(), [&](const QString& p) {
            if (&p == &q || !period.match(p).hasMatch()) return false;
            if (QString(p).replace(period, QStringLiteral("\\1 is null ")).simplified() == q.simplified()) return true;
            const QRegularExpressionMatch keys = billKeys.match(q);
            return keys.hasMatch() && p.simplified().endsWith(keys.captured(1).simplified());
        });
        if (!side) own << q;
    }
    return own;
}

class RecordingProviders {
public:
    RecordingProviders(core::TMigrationBase& base, testsupport::RecordedStatements* source,
                       testsupport::RecordedStatements* target)
        : base_(base), targetProvider_(data::FindProvider(QStringLiteral("MSDASQL.1"))) {
        data::RegisterProvider(QStringLiteral("SQLOLEDB.1"), [source](const QMap<QString, QString>& params) {
            return std::make_unique<testsupport::RecordingSession>(testsupport::OpenSourceStandIn(params), source);
        });
        data::RegisterProvider(QStringLiteral("MSDASQL.1"), [this, target](const QMap<QString, QString>& params) {
            return std::make_unique<testsupport::RecordingSession>(targetProvider_(params), target);
        });
        base_.adoSQLServer.Close();
        base_.adoSQLServer.Open();
        base_.adoPG.Close();
        base_.adoPG.Open();
    }
    ~RecordingProviders() {
        base_.adoSQLServer.Close();
        base_.adoPG.Close();
        data::RegisterProvider(QStringLiteral("MSDASQL.1"), targetProvider_);
        testsupport::InstallSourceStandIn();
    }
    RecordingProviders(const RecordingProviders&) = delete;
    RecordingProviders& operator=(const RecordingProviders&) = delete;

private:
    core::TMigrationBase& base_;
    data::ProviderFactory targetProvider_;
};

// The same for the source alone: its statements kept, the target's session left as it is.
class RecordingSource {
public:
    RecordingSource(core::TMigrationBase& base, testsupport::RecordedStatements* source) : base_(base) {
        data::RegisterProvider(QStringLiteral("SQLOLEDB.1"), [source](const QMap<QString, QString>& params) {
            return std::make_unique<testsupport::RecordingSession>(testsupport::OpenSourceStandIn(params), source);
        });
        base_.adoSQLServer.Close();
        base_.adoSQLServer.Open();
    }
    ~RecordingSource() {
        base_.adoSQLServer.Close();
        testsupport::InstallSourceStandIn();
    }
    RecordingSource(const RecordingSource&) = delete;
    RecordingSource& operator=(const RecordingSource&) = delete;

private:
    core::TMigrationBase& base_;
};

}  // namespace testsupport
