#include "core/migration_base.h"

namespace core {

TMigrationBase::TMigrationBase() {
    adoSQLServer.SetSide(data::TSide::Source);
    adoPG.SetSide(data::TSide::Target);
    adoSQLServer.SetCommandTimeout(300);
    // Its pages of child rows are read ahead while the records of the page before are carried.
    adoSQLServer.SetOwnThread(true);
    adoPG.SetCommandTimeout(300);
    spGetNewKey.SetConnection(&adoPG);
    spGetNewKey.SetProcedureName(QStringLiteral("ag_getnewkey"));
    spGetNewKey.AddParameter(QStringLiteral("_tablename"), data::TFieldType::ftString, data::TParameterDirection::pdInput);
    spGetNewKey.AddParameter(QStringLiteral("_newkey"), data::TFieldType::ftInteger, data::TParameterDirection::pdOutput);
    BuildSelectionLists();
}

TMigrationBase::~TMigrationBase() = default;

void TMigrationBase::ShowMessageBox(const QString& text, const QString& caption, TMessageIcon icon) {
    if (messageBox) {
        messageBox(text, caption, icon);
        return;
    }
    // Without a window the text still has to reach the user: the run log is what they read.
    AddLog(caption + QStringLiteral(": ") + text);
}

}  // namespace core
