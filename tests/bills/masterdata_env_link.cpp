// The account-set pair with a recording log and the log comparison of the master-data tests
// serve these tests as well; this program compiles them in.
#include "masterdata/masterdata_env.cpp"
