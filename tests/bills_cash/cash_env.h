#pragma once
// The lists of the bill tests plus what the cash bills and distributions map through: a
// second branch with its store and account, payment methods, and the income/expense types
// matched by their full names on both sides.
#include "bills/bills_env.h"

namespace cashtest {

using billtest::Banner;
using billtest::Closing;
using billtest::ExpectLog;
using billtest::kFirstDay;
using billtest::kLastDay;
using billtest::Rows;

class CashBillsTest : public billtest::BillsTest {
protected:
    void SetUp() override;
};

// The start banner of a kind named by its log word.
QString Start(const QString& word);

}  // namespace cashtest
