// The three selection lists: in memory, no index, so the rows stay in the order they
// were appended, which is the order the run loops visit them.
#include "core/migration_base.h"
#include "core/routine_table.h"

namespace core {

namespace {

void CreateList(data::TClientDataSet& list, const QString& nameField) {
    list.AddFieldDef(kSelectedField, data::TFieldType::ftBoolean);
    list.AddFieldDef(nameField, data::TFieldType::ftString, 64);
    list.CreateDataSet();
}

// Rows start unticked, and the run loops skip them until something sets the flag. The name is also
// the key by which FindRoutine gets back to the routine, so it must stay exactly as the table has
// it.
void AddRow(data::TClientDataSet& list, const QString& nameField, const QString& name) {
    list.Append();
    list.FieldByName(kSelectedField)->SetAsBoolean(false);
    list.FieldByName(nameField)->SetAsString(name);
    list.Post();
}

// Entry covers both table types, since only the name is read here; the member pointer picks the
// list's own add method.
template <class Entry>
void Fill(data::TClientDataSet& list, std::span<const Entry> table, void (TMigrationBase::*add)(const QString&),
          TMigrationBase* self) {
    for (const Entry& e : table) (self->*add)(QString::fromUtf8(e.name));
    list.First();
}

}  // namespace

// The field names here, in BuildSelectionLists and in the RunList calls must agree.
void TMigrationBase::AddBaseDataRow(const QString& name) { AddRow(cdsBaseData, QStringLiteral("basename"), name); }
void TMigrationBase::AddInitDataRow(const QString& name) { AddRow(cdsInit, QStringLiteral("dataname"), name); }
void TMigrationBase::AddBillRow(const QString& name) { AddRow(cdsBill, QStringLiteral("billname"), name); }

// The routine tables must be registered first: without them MasterDataRoutines throws when
// cdsBaseData has been created but is still empty.
void TMigrationBase::BuildSelectionLists() {
    CreateList(cdsBaseData, QStringLiteral("basename"));
    Fill(cdsBaseData, MasterDataRoutines(), &TMigrationBase::AddBaseDataRow, this);
    CreateList(cdsInit, QStringLiteral("dataname"));
    Fill(cdsInit, InitDataRoutines(), &TMigrationBase::AddInitDataRow, this);
    CreateList(cdsBill, QStringLiteral("billname"));
    Fill(cdsBill, BillRoutines(), &TMigrationBase::AddBillRow, this);
}

}  // namespace core
