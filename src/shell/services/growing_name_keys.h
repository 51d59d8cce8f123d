#pragma once
// Keys of texts under the source's rule for names (see TMigrationBase::SourceNameKeys), for
// texts that arrive a batch at a time (the pages of a kind's source rows): a text keeps the
// key it was given, and a later text the source cannot tell from an earlier one gets that
// one's key, so that keys of different batches compare as keys of one batch do.
#include <QHash>
#include <QString>
#include <QStringList>

namespace shell {

class TMigrationBase;

class GrowingNameKeys {
public:
    explicit GrowingNameKeys(TMigrationBase& base);
    // Drops the texts' table from the source session (errors are not raised from here).
    ~GrowingNameKeys();
    GrowingNameKeys(const GrowingNameKeys&) = delete;
    GrowingNameKeys& operator=(const GrowingNameKeys&) = delete;

    // Keys the texts not keyed yet: one round of statements on the source session.
    void Add(const QStringList& texts);
    // Every text added, by its key (masterdata::NameKey reads it).
    const QHash<QString, QString>& Keys() const { return keys_; }

private:
    void Drop();

    TMigrationBase& base_;
    QHash<QString, QString> keys_;
    int next_ = 0;          // the number the next text gets
    bool created_ = false;  // the texts' table exists on the source session
};

}  // namespace shell
