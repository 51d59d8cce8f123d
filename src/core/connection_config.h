#pragma once
// The connection settings kept in config.ini between runs; the passwords are kept in the
// secret store and the file's "密码" keys stay empty.
#include <QString>

#include "core/connection_strings.h"
#include "core/secret_store.h"

namespace core {

struct ConnectionSettings {
    SourceConnectionFields source;
    TargetConnectionFields target;
};

// What a first start shows: the local machine, the default instance and ports, "sa" and
// "postgres", no password, no database.
ConnectionSettings DefaultConnectionSettings();

// Missing keys and ports that are not whole numbers give the defaults; values are taken
// as they stand. The passwords come from the store; a file written before passwords went
// there may still hold one in clear, which is used when the store has none.
ConnectionSettings LoadConnectionSettings(const QString& path, ISecretStore& secrets);
// Writes all eleven keys in their order, leaving other sections and keys alone, and the
// passwords to the store. A file the tool may not write, or one it read as the defaults (no
// text it can read, or neither of its sections: another encoding, another program's file), is
// left as it was: returns the one line that says so and what the user can do. Empty when saved.
QString SaveConnectionSettings(const QString& path, const ConnectionSettings& settings, ISecretStore& secrets);

// config.ini beside the program when that folder can be written, otherwise in the
// user's configuration folder.
QString ChooseConfigPath(const QString& programDir, const QString& userConfigDir);
QString DefaultConfigPath();

}  // namespace core
