#pragma once
// The connection strings of the two "连接" buttons, built from the page's fields.
#include <QString>

namespace core {

struct SourceConnectionFields {
    QString server;
    QString instance;
    int port = 1433;
    QString login;
    QString password;
    QString database;
};

struct TargetConnectionFields {
    QString server;
    int port = 5432;
    QString login;
    QString password;   // taken as typed
    QString database;
};

// Removes blanks and control characters (code points up to U+0020) at both ends; other
// white space, such as the ideographic blank, stays.
QString TrimBlanks(const QString& s);

// "Provider=SQLOLEDB.1;..." with the fields trimmed; the instance joins the server only
// when it is neither empty nor "默认实例".
QString BuildSourceConnectionString(const SourceConnectionFields& f);
// "Provider=MSDASQL.1;Driver={PostgreSQL ANSI};Server=...": ";Pwd=" only with a password.
QString BuildTargetConnectionString(const TargetConnectionFields& f);

}  // namespace core
