// The account-set pair, the recording log and the purchase bills' lists and mapping serve
// the sales bills as well; this program compiles them in.
#include "bills/bills_env.cpp"
#include "masterdata/masterdata_env.cpp"
