#pragma once
// The import routines as the shell's selection lists and run loops reach them.

namespace shell {

// Hands the three routine tables to the shell (shell/routine_table.h). The program, and
// every test program or bench that runs imports, calls it before the first migration base
// is made: the lists are built from the tables.
void RegisterImportRoutines();

}  // namespace shell
