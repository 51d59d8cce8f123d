// Distributions over the awkward bills of bills/awkward_bills.h; their lines copy the
// source's values, so a NULL quantity is carried as NULL.
#include "bills/awkward_bills.h"
#include "cash_env.h"

namespace cashtest {
namespace {

using billtest::AwkwardKind;

const AwkwardKind kKinds[] = {
    {"配送单", &shell::TMigrationBase::ImportDistributions, "deliver", "deliverid", "opid, shopid", "1, 1",
     "deliverdetail", "goodsid, unitid, quantity", "%1, 1, 1", nullptr, true, "d_distribute", "d_distributedetail"},
};

using CashAwkwardTest = billtest::AwkwardBillsTest<CashBillsTest>;

AWKWARD_BILL_TESTS(CashAwkwardTest, kKinds);

}  // namespace
}  // namespace cashtest
