// The account-set pair, mapping lists and log comparison of the purchase bill tests serve the
// warehouse bills as well; this program compiles them in.
#include "bills/bills_env.cpp"
#include "masterdata/masterdata_env.cpp"
