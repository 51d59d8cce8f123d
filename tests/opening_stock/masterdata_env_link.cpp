// The account-set pair with a recording log and the log comparison are those of the
// master-data tests; this program compiles them in as well.
#include "masterdata/masterdata_env.cpp"
