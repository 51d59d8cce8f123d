// The account-set pair, recording log and log comparison of the master-data tests serve
// the opening tests too; this program compiles them in.
#include "masterdata/masterdata_env.cpp"
