-- Awkward master data: an employee type without a name, which could never be found again.
INSERT INTO emptype (emptypeid, name) VALUES (3, NULL);
