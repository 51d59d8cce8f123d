/*
 * Moves the connection settings between config.ini and memory, with the two passwords going
 * through an ISecretStore passed in by the caller. Loading starts from the built-in defaults and
 * replaces them key by key, so a partly filled file still gives complete settings. Saving rereads
 * the file, changes the known keys in that copy and writes it back; a refusal or a data::Exception
 * from the write comes back as text for the user instead of being raised. The path is chosen
 * separately, by testing whether the program's folder accepts a new file.
 */
#include "core/connection_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "data/errors.h"
#include "data/ini_file.h"

namespace core {

using data::IniFile;

namespace {

const QString kSource = QStringLiteral("源账套数据库");
const QString kTarget = QStringLiteral("目标账套数据库");
const QString kServer = QStringLiteral("服务器");
const QString kInstance = QStringLiteral("实例");
const QString kPort = QStringLiteral("端口");
const QString kLogin = QStringLiteral("登录名");
const QString kPassword = QStringLiteral("密码");
const QString kDatabase = QStringLiteral("数据库");
// Secret-store keys of the two passwords.
const QString kSourceSecret = QStringLiteral("source");
const QString kTargetSecret = QStringLiteral("target");

QString Text(const IniFile& ini, const QString& section, const QString& key, const QString& def) {
    return ini.Value(section, key).value_or(def);
}

// Blanks around the number are accepted, so " 1500 " gives 1500, while "15x0", an empty value or a
// number too large for int gives def. The range is not checked: 0 or a negative number is returned
// as read.
int Integer(const IniFile& ini, const QString& section, const QString& key, int def) {
    const auto v = ini.Value(section, key);
    if (!v) return def;
    bool ok = false;
    const int n = v->trimmed().toInt(&ok, 10);
    return ok ? n : def;
}

// The store is asked first and the file's value is read only when the store returns nothing. An
// empty password held by the store therefore still wins over a text left in the file.
QString Password(ISecretStore& secrets, const QString& secretKey, const IniFile& ini, const QString& section) {
    if (auto p = secrets.ReadPassword(secretKey)) return *p;
    return Text(ini, section, kPassword, QString());
}

bool FolderWritable(const QString& dir) {
    if (dir.isEmpty() || !QDir(dir).exists()) return false;
    // Permission bits say nothing for some users and file systems: try it.
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".config-probe-XXXXXX")));
    // Opening creates a file under a unique name made from the XXXXXX part, so no existing file is
    // touched; the destructor of probe removes it again on return.
    return probe.open();
}

}  // namespace

ConnectionSettings DefaultConnectionSettings() {
    ConnectionSettings s;
    s.source.server = QStringLiteral("localhost");
    // BuildSourceConnectionString compares the instance with this same text to leave it out of the
    // data source, so the two literals have to change together.
    s.source.instance = QStringLiteral("默认实例");
    s.source.port = 1433;
    s.source.login = QStringLiteral("sa");
    s.target.server = QStringLiteral("localhost");
    s.target.port = 5432;
    s.target.login = QStringLiteral("postgres");
    return s;
}

ConnectionSettings LoadConnectionSettings(const QString& path, ISecretStore& secrets) {
    const IniFile ini = IniFile::Load(path, IniFile::Encoding::Gb18030OrUtf8);
    const ConnectionSettings d = DefaultConnectionSettings();
    ConnectionSettings s;
    s.source.server = Text(ini, kSource, kServer, d.source.server);
    s.source.instance = Text(ini, kSource, kInstance, d.source.instance);
    // Each key falls back by itself: a section holding only a server keeps that server and gets
    // port 1433 and login "sa" from d.
    s.source.port = Integer(ini, kSource, kPort, d.source.port);
    s.source.login = Text(ini, kSource, kLogin, d.source.login);
    s.source.password = Password(secrets, kSourceSecret, ini, kSource);
    s.source.database = Text(ini, kSource, kDatabase, d.source.database);
    s.target.server = Text(ini, kTarget, kServer, d.target.server);
    s.target.port = Integer(ini, kTarget, kPort, d.target.port);
    s.target.login = Text(ini, kTarget, kLogin, d.target.login);
    s.target.password = Password(secrets, kTargetSecret, ini, kTarget);
    s.target.database = Text(ini, kTarget, kDatabase, d.target.database);
    return s;
}

QString SaveConnectionSettings(const QString& path, const ConnectionSettings& s, ISecretStore& secrets) {
    // The passwords go to the store before the file is looked at, so they are handed over even
    // when the file is then refused or cannot be written.
    secrets.WritePassword(kSourceSecret, s.source.password);
    secrets.WritePassword(kTargetSecret, s.target.password);
    const QString failure = QStringLiteral("没有保存连接设置: 无法写入配置文件 ");
    const QString remedy = QStringLiteral("。导入照常进行;删除或改名这个文件(或让它可以写入)后,下次开始导入时会重新保存。");
    // Starting from the file's present content, not from an empty IniFile, is what carries other
    // sections and keys through to Save.
    IniFile ini = IniFile::Load(path, IniFile::Encoding::Gb18030OrUtf8);
    // A file that holds text but neither section was read as the defaults: it is in some
    // other encoding (Big5, say) or another program's, and sections added to it would
    // spoil it for whoever wrote it.
    if (!IniFile::ReadBytes(path).isEmpty() && ini.Keys(kSource).isEmpty() && ini.Keys(kTarget).isEmpty() &&
        !ini.Unreadable())
        return failure + path + QStringLiteral(": 其中没有[") + kSource + QStringLiteral("]或[") + kTarget +
               QStringLiteral("]的设置(它可能是另一种编码的文本),没有改动它") + remedy;
    ini.SetValue(kSource, kServer, s.source.server);
    ini.SetValue(kSource, kInstance, s.source.instance);
    ini.SetValue(kSource, kPort, QString::number(s.source.port));
    ini.SetValue(kSource, kLogin, s.source.login);
    // Blanking the key clears a password an older file held in clear; left there, it would be
    // picked up again by Password whenever the store has none.
    ini.SetValue(kSource, kPassword, QString());
    ini.SetValue(kSource, kDatabase, s.source.database);
    ini.SetValue(kTarget, kServer, s.target.server);
    ini.SetValue(kTarget, kPort, QString::number(s.target.port));
    ini.SetValue(kTarget, kLogin, s.target.login);
    ini.SetValue(kTarget, kPassword, QString());
    ini.SetValue(kTarget, kDatabase, s.target.database);
    try {
        ini.Save(path, failure);
    } catch (const data::Exception& e) {
        return e.Message() + remedy;
    }
    return QString();
}

QString ChooseConfigPath(const QString& programDir, const QString& userConfigDir) {
    // The test is on the folder, not on an existing config.ini, and is made anew at each call, so
    // the chosen path can change when the folder's permissions do.
    if (FolderWritable(programDir)) return QDir(programDir).filePath(QStringLiteral("config.ini"));
    // Creates missing parent folders too, since the user's folder may not exist before the first
    // save.
    QDir().mkpath(userConfigDir);
    return QDir(userConfigDir).filePath(QStringLiteral("config.ini"));
}

QString DefaultConfigPath() {
    return ChooseConfigPath(QCoreApplication::applicationDirPath(),
                            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

}  // namespace core
