#pragma once
// A migration base on a fresh pair of account sets: the target on the test cluster, the
// source behind the stand-in; the run log records the lines as the routines write them.
#include <gtest/gtest.h>

#include <QList>
#include <QStringList>
#include <algorithm>
#include <optional>

#include "import/migration.h"
#include "import/masterdata/kinds.h"
#include "support/recording_providers.h"

// Readable failure output for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace mdtest {

class RecordingLog : public core::IRunLog {
public:
    void AddLog(const QString& text) override { lines << text; }
    QStringList lines;
};

class MasterDataTest : public ::testing::Test {
protected:
    void SetUp() override;

    void Target(const QString& sql);
    void Source(const QString& sql);
    QList<QStringList> TargetRows(const QString& sql);
    // Makes the target refuse one row: a check constraint on table that fails when the
    // condition is false.
    void RefuseInTarget(const QString& table, const QString& condition);
    // The log so far, and cleared for the next run.
    QStringList TakeLog();
    // The equal-sized sets of source and target level captions, accepted systems.
    void SetCompatibleFacts();
    // Success when neither session is left inside a transaction: however a kind ended, the
    // next kind's statements must not join one it left open, nor be lost when it rolls back.
    ::testing::AssertionResult SessionsIdle();

    import::TMigration base;
    RecordingLog log;
    QString targetDb;
    QString sourceDb;
};

// A kind's fixture run with its source rows read in pages of the size given as parameter,
// its source statements kept.
template <class Fixture>
class SourcePageSizes : public Fixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        Fixture::SetUp();
        this->base.sourcePageSize = this->GetParam();
        recording_.emplace(this->base, &sourceStatements_);
    }
    void TearDown() override {
        recording_.reset();
        Fixture::TearDown();
    }
    // Whether a source statement read a page of rows: one holding the page's condition.
    bool ReadAPage(const QString& condition) const {
        return std::any_of(sourceStatements_.queries.cbegin(), sourceStatements_.queries.cend(),
                           [&](const QString& q) { return q.contains(condition); });
    }

private:
    testsupport::RecordedStatements sourceStatements_;
    std::optional<testsupport::RecordingSource> recording_;
};

QString Banner(const QString& text);   // text + 53 hyphens
// Compares a log with the expected lines; an expected line ending in "…" matches every
// line that begins with the text before it (for messages of the database).
// With `anyOrder` the lines between the start banner and the summary may come in any order
// (kinds whose source statement asks for none).
void ExpectLog(const QStringList& actual, const QStringList& expected, bool anyOrder = false);

// Rows as the expected literal tables write them; "NULL" stands for a NULL value.
QList<QStringList> Rows(std::initializer_list<QStringList> rows);

}  // namespace mdtest
