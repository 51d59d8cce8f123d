#pragma once
// The master-data kinds: each a description run by the frame (import/masterdata/frame.h), in a
// file of its own, reached through its row of the kinds' list (import/routines.cpp).
#include "import/migration.h"

namespace import::masterdata {

void ImportBranches(TMigration& m);
void ImportCurrencies(TMigration& m);
void ImportSubjects(TMigration& m);
void ImportDepartments(TMigration& m);
void ImportEmployeeTypes(TMigration& m);
void ImportPositions(TMigration& m);
void ImportEmployees(TMigration& m);
void ImportGoodsTypes(TMigration& m);
void ImportInventoryClasses(TMigration& m);
void ImportGoods(TMigration& m);
void ImportAreas(TMigration& m);
void ImportTraderTypes(TMigration& m);
void ImportTraders(TMigration& m);
// The step after the traders: every target goods without a supplier whose source goods names
// one the target now holds is linked to it, whichever run wrote the goods; a goods whose
// supplier the target lacks, or whose link it refuses, is named.
void LinkGoodsSuppliers(TMigration& m);
void ImportStores(TMigration& m);
void ImportInOutTypes(TMigration& m);
void ImportCashBankAccounts(TMigration& m);
void ImportPaymentMethods(TMigration& m);
void ImportIncomeExpenseTypes(TMigration& m);
void ImportOperators(TMigration& m);
void ImportProjects(TMigration& m);
void ImportFixedAssetTypes(TMigration& m);
void ImportFixedAssetStatuses(TMigration& m);
void ImportDepreciationMethods(TMigration& m);
void ImportFixedAssetDecreaseTypes(TMigration& m);
void ImportFixedAssetIncreaseTypes(TMigration& m);
void ImportCashFlowItems(TMigration& m);

}  // namespace import::masterdata
