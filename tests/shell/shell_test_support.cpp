#include "shell_test_support.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <memory>

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/pg_cluster.h"
#include "support/standin.h"

namespace shelltest {

namespace {

// The widgets need an application object for the whole program; it is made when the
// tests start, not during static initialisation, and outlives every window.
class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // QApplication takes argc by reference and goes on using it and argv, so all three have to
        // live as long as it does.
        static int argc = 1;
        static char name[] = "test_shell";
        static char* argv[] = {name, nullptr};
        // Never deleted: gtest frees its environments during exit, after Qt's own statics.
        if (!QApplication::instance()) new QApplication(argc, argv);
        testsupport::InstallSourceStandIn();
    }
};
[[maybe_unused]] ::testing::Environment* const kAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace

BoxRecorder::BoxRecorder() {
    // The handler holds this recorder's address, so the recorder must stay in place until its
    // destructor takes the handler out.
    shell::SetMessageBoxHandler([this](const QString& text, const QString& caption, core::TMessageIcon icon) {
        boxes.push_back({text, caption, icon});
    });
}

BoxRecorder::~BoxRecorder() { shell::SetMessageBoxHandler({}); }

QStringList BoxRecorder::Texts() const {
    QStringList t;
    for (const auto& b : boxes) t << b.text;
    return t;
}

AccountSets AccountSets::Create(const QString& prefix) {
    return {testsupport::CreateSourceDatabase(prefix + QStringLiteral("_src")),
            testsupport::CreateTargetDatabase(prefix + QStringLiteral("_tgt"))};
}

// Both sides point at the same cluster host and port; they differ by database name, and by login
// when sets.sourceLogin is given.
void FillConnectionFields(shell::TfrmVelmTrnToOrsk& form, const AccountSets& sets) {
    const auto& c = testsupport::PgCluster::Instance();
    form.edtSQLServerName->setText(c.Host());
    form.edtSQLInstance->setText(QStringLiteral("默认实例"));
    form.seSQLPort->setValue(c.Port());
    form.edtSQLLogin->setText(sets.sourceLogin.isEmpty() ? c.User() : sets.sourceLogin);
    form.edtSQLPassword->clear();
    form.edtSQLDBName->setText(sets.source);
    form.edtPGServerName->setText(c.Host());
    form.sePGPort->setValue(c.Port());
    form.edtPGLogin->setText(c.User());
    form.edtPGPassword->clear();
    form.edtPGDBName->setText(sets.target);
}

QStringList ListNames(data::TClientDataSet& list, const QString& nameField) {
    QStringList names;
    for (list.First(); !list.Eof(); list.Next()) names << list.FieldByName(nameField)->AsString();
    list.First();
    return names;
}

// Sets every row, so a row whose name is not in names is unticked, and a name that no row has is
// passed over silently.
void Tick(data::TClientDataSet& list, const QString& nameField, const QStringList& names) {
    for (list.First(); !list.Eof(); list.Next()) {
        list.Edit();
        list.FieldByName(QStringLiteral("selected"))
            ->SetAsBoolean(names.contains(list.FieldByName(nameField)->AsString()));
        list.Post();
    }
    list.First();
}

QByteArray ReadFileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString TempFolder() {
    // A QTemporaryDir deletes its folder when it is destroyed; the static list keeps the returned
    // paths valid until the program ends.
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    return dirs.back()->path();
}

}  // namespace shelltest
