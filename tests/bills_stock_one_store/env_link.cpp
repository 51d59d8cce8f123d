// The account sets with mapped partners, goods and units of the bill tests serve these tests
// as well; this program compiles them in.
#include "bills/bills_env.cpp"
#include "masterdata/masterdata_env.cpp"
