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

bool TMigrationBase::FailureEndsRun(const data::Exception& failure, const std::function<void()>& nameRecord) {
    const TConnectionLoss lost = ConnectionLost(failure);
    if (lost.unknownOutcome) {
        TellUnknownOutcomes();
        return true;
    }
    nameRecord();
    return bool(lost);
}

}  // namespace core
