// The account-set pair, the partner lists and the log comparison of the purchase bill tests
// serve these tests as well; this program compiles them in.
#include "masterdata/masterdata_env.cpp"
#include "bills/bills_env.cpp"
