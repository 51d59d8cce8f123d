#include "data/errors.h"
#include "core/migration_base.h"

namespace core {

TMigrationBase::TConnectionLoss TMigrationBase::ConnectionLost(const data::Exception& failure) {
    using TSide = TConnectionLoss::TSide;
    // Outside any transaction: a target transaction aborted by the failure would refuse the
    // probe even on a live connection.
    adoPG.RollbackIfOpen();
    const auto* lost = dynamic_cast<const data::EConnectionLost*>(&failure);
    TConnectionLoss loss;
    // A value refused for what it is (this program's conversions, or the server's own answer
    // about the data, 22xxx/23xxx) says the connection was there: nothing to ask.
    const auto* database = dynamic_cast<const data::EDatabaseError*>(&failure);
    if (!lost && (!database || database->SqlState().startsWith(QLatin1String("22")) ||
                  database->SqlState().startsWith(QLatin1String("23"))))
        return loss;
    if (adoPG.Gone() || (!adoSQLServer.Gone() && !adoPG.Responds()))
        loss.side = TSide::Target;
    else if (adoSQLServer.Gone() || !adoSQLServer.Responds())
        loss.side = TSide::Source;
    else if (lost)
        loss.side = TSide::Other;
    // A failure the server answered (a statement refused, or the session ended by the
    // server's own word) says that what failed was not written.
    loss.unknownOutcome = loss.side == TSide::Target && lost && !lost->Answered();
    return loss;
}

bool TMigrationBase::EndsRun(const data::Exception& failure) {
    // Told where it came: no connection to ask.
    if (dynamic_cast<const data::ERunEnding*>(&failure)) return true;
    // A failure the connection's probe cannot see (a lock another session holds, a full disk,
    // a right the login lacks) ends the run by its class all the same.
    return bool(ConnectionLost(failure)) || data::ClassOf(failure) == data::TFailureClass::WholeSide;
}

bool TMigrationBase::FailureEndsRun(const data::Exception& failure, const std::function<void()>& nameRecord) {
    // Met while this record was being carried, but not its own: it was told where it came.
    if (dynamic_cast<const data::ERunEnding*>(&failure)) return true;
    const TConnectionLoss lost = ConnectionLost(failure);
    if (lost.unknownOutcome) {
        TellUnknownOutcomes();
        return true;
    }
    nameRecord();
    return bool(lost) || data::ClassOf(failure) == data::TFailureClass::WholeSide;
}

}  // namespace core
