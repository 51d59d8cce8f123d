#pragma once
// What the shell tests share: an in-memory secret store, a run log that records, message
// boxes taken instead of shown, and the two test account sets.
#include <QDate>
#include <QMap>
#include <QStringList>
#include <optional>
#include <vector>

#include "shell/main_form.h"
#include "shell/message_box.h"
#include "core/migration_base.h"
#include "core/secret_store.h"

namespace shelltest {

class MemorySecretStore : public core::ISecretStore {
public:
    std::optional<QString> ReadPassword(const QString& key) override {
        if (!answers || !values.contains(key)) return std::nullopt;
        return values.value(key);
    }
    void WritePassword(const QString& key, const QString& password) override {
        if (answers) values[key] = password;
    }
    bool answers = true;   // false: like a machine without a secret service
    QMap<QString, QString> values;
};

class RecordingLog : public core::IRunLog {
public:
    void AddLog(const QString& text) override { lines << text; }
    void SetProgressMaximum(int m) override { maximum = m; position = 0; }
    void StepProgress() override { ++position; }
    void SetMessage(const QString& t) override { messages << t; }
    QStringList lines;
    QStringList messages;
    int maximum = -1;
    int position = 0;
};

struct ShownBox {
    QString text;
    QString caption;
    core::TMessageIcon icon;
};

// Takes every message box while it lives.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    std::vector<ShownBox> boxes;
    QStringList Texts() const;
};

// The test account sets on the private cluster (source through the stand-in).
struct AccountSets {
    QString source;
    QString target;
    QString sourceLogin{};   // empty: the cluster's own login
    static AccountSets Create(const QString& prefix);
};

// Puts the connection fields of both account sets into the form.
void FillConnectionFields(shell::TfrmVelmTrnToOrsk& form, const AccountSets& sets);

// The row names of a selection list, in list order, and their ticks.
QStringList ListNames(data::TClientDataSet& list, const QString& nameField);
void Tick(data::TClientDataSet& list, const QString& nameField, const QStringList& names);

// The whole file, empty when it cannot be read.
QByteArray ReadFileBytes(const QString& path);

// A fresh temporary folder for config.ini.
QString TempFolder();

}  // namespace shelltest
