-- What the sweep's master-data account set holds besides the end-to-end one's: records whose
-- every column the kinds read holds a value that tells, an account of the third kind (neither
-- cash nor bank) of the other branch with its pay method, and a customer of the other branch
-- with a credit limit, a level and express delivery.
INSERT INTO bank (bankid, name, flag, bankname, bankcode, shopid, subid) VALUES (3, '备用金', 'O', NULL, NULL, 2, 3);
INSERT INTO paytype (paytypeid, name, bankid) VALUES (3, '备用金支付', 3);
INSERT INTO client (clientid, code, shortname, name, clientkind, tradetypeid, areaid, shopid, departmentid, empid, traderid, credit, isexpress,
                    lev)
VALUES (5, 'C005', '便利店', '某某便利店', 1, 3, 3, 2, 2, 2, 5, 5000.75, 'T', 'A');
