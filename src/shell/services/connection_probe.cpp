#include "shell/migration_base.h"

namespace shell {

bool TMigrationBase::ConnectionLost() {
    // Outside any transaction: a target transaction aborted by the failure would refuse the
    // probe even on a live connection.
    adoPG.RollbackIfOpen();
    return !adoPG.Responds() || !adoSQLServer.Responds();
}

}  // namespace shell
