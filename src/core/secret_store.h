#pragma once
// Where the saved connection passwords are kept: the system's secret store, never a file.
#include <QString>
#include <optional>

namespace core {

class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    // The remembered password, or nothing when none is remembered or no store answers.
    virtual std::optional<QString> ReadPassword(const QString& key) = 0;
    // Remembers the password (an empty one forgets it); without a store it is not remembered.
    virtual void WritePassword(const QString& key, const QString& password) = 0;
};

// The system's secret store through QtKeychain. Its jobs are asynchronous; these calls
// wait for them in a local event loop.
class KeychainSecretStore : public ISecretStore {
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("acctset_migrator"));
    std::optional<QString> ReadPassword(const QString& key) override;
    void WritePassword(const QString& key, const QString& password) override;

private:
    QString service_;
};

}  // namespace core
