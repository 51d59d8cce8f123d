/*
 * Builds the Chinese sentence for a failure from two things: the side it came from and the cause
 * data::SideCauseOf finds. WholeSideText does the choosing and returns an empty text when there is
 * no such cause; both FailureText for a unit's outcome and ExceptionText rely on that to fall back
 * to the plain message.
 */
#include "core/exception_text.h"

namespace core {

QString SideName(data::TSide side) {
    switch (side) {
    case data::TSide::Source: return QStringLiteral("源账套");
    case data::TSide::Target: return QStringLiteral("目标账套");
    case data::TSide::Unknown: break;
    }
    // Reached for Unknown: the neutral word "数据库" still fits the sentences built around the name.
    return QStringLiteral("数据库");
}

QString LockWaitText(const QString& table, data::TSide side) {
    if (table.isEmpty()) return SideName(side) + QStringLiteral("的一个表被另一个会话锁定,等待超时!");
    // Several tables: the server named none, and the statement read them all.
    const QString which = table.contains(QStringLiteral("、")) ? table + QStringLiteral("之一") : table;
    // The mark "、" separates several names: "A、B" becomes "A、B之一", one of them, while a single "A"
    // is named as it is.
    return SideName(side) + QStringLiteral("的表") + which + QStringLiteral("被另一个会话锁定,等待超时!");
}

QString WholeSideText(const data::Exception& failure) {
    using data::TSideCause;
    // Only an EDatabaseError carries a side and a lock table; for other exceptions the side stays
    // Unknown and the table empty.
    const auto* database = dynamic_cast<const data::EDatabaseError*>(&failure);
    const data::TSide side = database ? database->Side() : data::TSide::Unknown;
    const QString name = SideName(side);
    QString sentence;
    switch (data::SideCauseOf(failure)) {
    case TSideCause::None: return QString();
    case TSideCause::LockHeld:
        // The lock's words say all the driver would; its own text follows for the session's detail.
        return LockWaitText(database ? database->LockWaitTable() : QString(), side);
    case TSideCause::DiskFull: sentence = name + QStringLiteral("所在服务器的磁盘已满,不能再写入"); break;
    case TSideCause::OutOfMemory: sentence = name + QStringLiteral("所在服务器的内存不足"); break;
    case TSideCause::TooManyConnections: sentence = name + QStringLiteral("所在服务器的连接数已满"); break;
    case TSideCause::ConfigLimit: sentence = name + QStringLiteral("所在服务器达到了其配置规定的上限"); break;
    case TSideCause::ReadOnly: sentence = name + QStringLiteral("是只读的,不能写入"); break;
    case TSideCause::NoPrivilege: sentence = QStringLiteral("登录用户没有") + name + QStringLiteral("所需的权限"); break;
    case TSideCause::ConnectionLost: sentence = QStringLiteral("与") + name + QStringLiteral("的连接已断开"); break;
    case TSideCause::TimedOut: sentence = name + QStringLiteral("的语句执行超时"); break;
    case TSideCause::ServerIo: sentence = name + QStringLiteral("所在服务器读写文件出错"); break;
    }
    // Causes that break out of the switch end here; None and LockHeld have already returned. A new
    // cause needs its own case, or its sentence would start with the bare colon.
    return sentence + QStringLiteral(": ") + failure.Message();
}

QString FailureText(const data::UnitOutcome& outcome) {
    const data::EDatabaseError failure = outcome.Failure();
    const QString whole = WholeSideText(failure);
    return whole.isEmpty() ? outcome.error : whole;
}

QString ExceptionText(const std::exception& e) {
    // The program's own exceptions hold their text as a QString; what() of other exceptions is
    // bytes, read here as UTF-8.
    if (auto* ours = dynamic_cast<const data::Exception*>(&e)) {
        const QString whole = WholeSideText(*ours);
        return whole.isEmpty() ? ours->Message() : whole;
    }
    return QString::fromUtf8(e.what());
}

}  // namespace core
