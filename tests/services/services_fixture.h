#pragma once
// A migration base on fresh account sets of the test cluster: the target always, the
// source (behind the stand-in) for the tests of the mapping tables.
#include <gtest/gtest.h>

#include "core/migration_base.h"
#include "support/fixtures.h"
#include "support/standin.h"

namespace servicestest {

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        targetDb = testsupport::CreateTargetDatabase(QStringLiteral("services"));
        base.adoPG.SetConnectionString(testsupport::TargetConnectionString(targetDb));
        base.adoPG.Open();
    }

    void OpenSource() {
        testsupport::InstallSourceStandIn();
        sourceDb = testsupport::CreateSourceDatabase(QStringLiteral("services"));
        base.adoSQLServer.SetConnectionString(testsupport::SourceConnectionString(sourceDb));
        base.adoSQLServer.Open();
    }

    void Target(const QString& sql) { testsupport::ExecSql(targetDb, sql); }
    void Source(const QString& sql) { testsupport::ExecSql(sourceDb, sql); }

    // Rows of a statement run on the tool's own source session, where the temporary
    // mapping tables live; NULL reads as a null QString.
    QList<QStringList> SessionRows(const QString& sql) {
        auto q = base.NewSourceQuery(sql, true);
        QList<QStringList> rows;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList row;
            for (int i = 0; i < q->FieldCount(); ++i)
                row << (q->Fields(i)->IsNull() ? QString() : q->Fields(i)->AsString());
            rows << row;
        }
        return rows;
    }

    core::TMigrationBase base;
    QString targetDb;
    QString sourceDb;
};

}  // namespace servicestest
