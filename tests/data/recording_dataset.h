#pragma once
// A dataset for tests that need no database: rows given up front, every InternalPost and
// InternalDelete recorded, and a switch that makes the next writes fail like a database would.
#include <QStringList>
#include <vector>

#include "data/dataset.h"

namespace datatest {

class RecordingDataSet : public data::TDataSet {
public:
    struct Written {
        data::Record values;
        std::vector<bool> assigned;
        bool inserting;
    };

    // Columns "id" (integer) and "name" (text); rows id = 1..count, name = "r<id>".
    static std::vector<data::Record> Numbered(int count) {
        std::vector<data::Record> rows;
        for (int i = 1; i <= count; ++i) rows.push_back({{data::Variant(i), data::Variant(QStringLiteral("r%1").arg(i))}});
        return rows;
    }

    explicit RecordingDataSet(std::vector<data::Record> rows = {}) : initial_(std::move(rows)) {}
    ~RecordingDataSet() override { Close(); }

    std::vector<Written> posts;
    int deletes = 0;
    bool failWrites = false;

protected:
    void InternalOpen() override {
        AddField({QStringLiteral("id"), data::TFieldType::ftInteger, 0, QStringLiteral("t"), QStringLiteral("id"), false});
        AddField({QStringLiteral("name"), data::TFieldType::ftString, 20, QStringLiteral("t"), QStringLiteral("name"), false});
        for (const auto& r : initial_) LoadRow(r);
    }
    void InternalPost(const data::Record& values, const data::Record*, const std::vector<bool>& assigned,
                      bool inserting) override {
        if (failWrites) throw data::EDatabaseError(QStringLiteral("duplicate key value violates unique constraint"));
        posts.push_back({values, assigned, inserting});
    }
    void InternalDelete(const data::Record&) override {
        if (failWrites) throw data::EDatabaseError(QStringLiteral("row is referenced"));
        ++deletes;
    }

private:
    std::vector<data::Record> initial_;
};

// The ids of all records, in order, read by walking the dataset.
inline QList<int> Ids(data::TDataSet& ds) {
    QList<int> ids;
    for (ds.First(); !ds.Eof(); ds.Next()) ids << ds.FieldByName(QStringLiteral("id"))->AsInteger();
    return ids;
}

}  // namespace datatest
