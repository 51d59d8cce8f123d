#pragma once
// Reconnects a migration base through sessions that keep every statement they pass on in
// the given records, so a test can compare what a routine sends byte for byte; the real
// providers come back when it is destroyed. Create it after the base's connections were
// opened and before the mapping tables are built (they live on the source session).
#include <QRegularExpression>

#include "data/provider.h"
#include "shell/migration_base.h"
#include "support/recording_session.h"
#include "support/standin.h"

namespace testsupport {

// A bill kind's own source statements: without the reads every kind makes besides, each
// checked here: the undated bills (the header statement just before it with its period
// test turned into "<column> is null") and the keys of a source list its headers name
// ("select <key> from <list>"). A statement that looks like one and is not stays, so the
// caller's comparison shows it.
inline QStringList KindStatements(const QStringList& queries) {
    static const QRegularExpression period(QStringLiteral("(\\S+) >= '[^']*' and \\1 < '[^']*' "));
    static const QRegularExpression listKeys(QStringLiteral("^select \\w+ from \\w+$"));
    QStringList own;
    for (const QString& q : queries) {
        if (listKeys.match(q).hasMatch()) continue;
        if (!own.isEmpty() && period.match(own.last()).hasMatch() &&
            q == QString(own.last()).replace(period, QStringLiteral("\\1 is null ")))
            continue;
        own << q;
    }
    return own;
}

class RecordingProviders {
public:
    RecordingProviders(shell::TMigrationBase& base, testsupport::RecordedStatements* source,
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
    shell::TMigrationBase& base_;
    data::ProviderFactory targetProvider_;
};

}  // namespace testsupport
