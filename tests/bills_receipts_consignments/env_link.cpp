// The account-set pair, the recording log and the partner lists of the purchase bill tests
// serve these bills as well; this program compiles them in.
#include "bills/bills_env.cpp"
#include "masterdata/masterdata_env.cpp"
