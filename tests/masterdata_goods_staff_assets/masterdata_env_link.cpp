// The master-data test environment (account-set pair, recording log, log comparison) is
// shared with the tests of the other master-data kinds (tests/masterdata); this program
// compiles it in as well.
#include "masterdata/masterdata_env.cpp"
