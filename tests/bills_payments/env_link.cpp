// The account sets, mapping tables and log comparison of the purchase bill tests serve these
// tests as well; this program compiles them in.
#include "bills/bills_env.cpp"
#include "masterdata/masterdata_env.cpp"
