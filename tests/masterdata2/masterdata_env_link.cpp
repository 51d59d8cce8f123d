// The master-data test environment (account-set pair, recording log, log comparison) is
// shared with the first half's tests; this program compiles it in as well.
#include "masterdata/masterdata_env.cpp"
