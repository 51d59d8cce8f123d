#include "data/errors.h"
#include "core/migration_base.h"

namespace core {

bool TMigrationBase::ConnectionLost(const data::Exception& failure) {
    // Outside any transaction: a target transaction aborted by the failure would refuse the
    // probe even on a live connection.
    adoPG.RollbackIfOpen();
    if (dynamic_cast<const data::EConnectionLost*>(&failure)) return true;
    return !adoPG.Responds() || !adoSQLServer.Responds();
}

}  // namespace core
