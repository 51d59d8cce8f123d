// The shell tests' support (application object, secret store, message boxes, account
// sets, connection fields) drives the form here too; this program compiles it in.
#include "shell/shell_test_support.cpp"
