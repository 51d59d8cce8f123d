#include "core/secret_store.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace core {

namespace {

// Runs a job and waits for it. The job deletes itself when it finishes (autoDelete), so
// it is created with new and never touched after start; a store that does not answer
// within the time-out counts as no store.
template <class Job>
bool RunJob(Job* job, QString* passwordOut) {
    QEventLoop loop;
    bool ok = false;
    bool done = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
        done = true;
        ok = j->error() == QKeychain::NoError;
        if (ok && passwordOut) {
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j)) *passwordOut = read->textData();
        }
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    job->start();
    if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return ok;
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : service_(std::move(service)) {}

std::optional<QString> KeychainSecretStore::ReadPassword(const QString& key) {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key);
    QString password;
    if (!RunJob(job, &password)) return std::nullopt;
    return password;
}

void KeychainSecretStore::WritePassword(const QString& key, const QString& password) {
    if (password.isEmpty()) {
        auto* job = new QKeychain::DeletePasswordJob(service_);
        job->setKey(key);
        RunJob(job, nullptr);
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key);
    job->setTextData(password);
    RunJob(job, nullptr);
}

}  // namespace core
