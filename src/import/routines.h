#pragma once
// The import library's routine tables: each row of the three selection lists with the
// routine of its kind (import/routines.cpp), as the core's selection lists and run loops reach
// them (core/routine_table.h).

namespace import {

// Hands the three routine tables to the core (core/routine_table.h). The program, and
// every test program or bench that runs imports, calls it before the first migration is
// made: the lists are built from the tables.
void RegisterImportRoutines();

}  // namespace import
