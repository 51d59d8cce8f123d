-- What the source holds for each opening kind, on top of the account set's lists: the target
-- starts in March 2024, so the cut-off is 2024-02-29 and the ledger's source month 202402.

-- Stock: a goods costed by moving average without batches and one with batches; a flow row
-- of bill type 12 counts for nothing.
UPDATE goods SET inf_costingtypeid = 1 WHERE goodsid IN (1, 2);
INSERT INTO detailbillflow (id, billtype, goodsid, storeid, inqty, outqty, inamt, outamt, batchcode, produceddate, validdate) VALUES
    (1, 1, 1, 1, 100, 0, 200, 0, NULL, NULL, NULL),
    (2, 2, 1, 1, 0, 40, 0, 80, NULL, NULL, NULL),
    (3, 1, 2, 2, 10, 0, 80, 0, 'B01', '2023-11-01', '2025-11-01'),
    (4, 12, 1, 2, 5, 0, 10, 0, NULL, NULL, NULL);

-- Trader balances: the customer and the supplier of the account set.
UPDATE client SET suramt = 0, balance = 350 WHERE clientid = 2;
UPDATE client SET suramt = 50, balance = 1200 WHERE clientid = 1;

-- Cash: both accounts.
UPDATE bank SET balance = 888.5 WHERE bankid = 1;
UPDATE bank SET balance = 10000 WHERE bankid = 2;

-- An open valuation receipt before the cut-off, partly returned, in cases of 24 bottles.
INSERT INTO valuedrcvd (billid, code, billdate, billtype, shopid, storeid, clientid, departmentid, opid, exemanid, projectid)
VALUES (1, 'GJ001', '2024-02-20', 0, 1, 1, 1, 1, 2, 1, 1);
INSERT INTO valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, returnqty, unitprice, price) VALUES
    (1, 1, 1, 2, 3, 1, 45, 1.875);

-- An opening consignment of the source, partly returned and settled.
INSERT INTO deputesaleinit (deputesaleinitid, code, billdate, shopid, storeid, clientid, departmentid, opid, empid)
VALUES (1, 'WT001', '2023-12-15', 2, 2, 2, 2, 2, 2);
INSERT INTO deputesaleinitdetail (deputesaleinitid, itemno, goodsid, unitid, unitqty, returnqty, settledqty, unitprice, price, aprice)
VALUES (1, 1, 1, 1, 10, 3, 2, 3, 3, NULL);

-- A fixed-asset card with its balance row of the start month, two earlier months of
-- depreciation and one attachment.
INSERT INTO assetcard (id, code, name, spectype, location, startdate, qty, price, unit, workload, usedall, originalrawvalue,
                       usedvalue, remainvalue, remainrate, deprvalue, deprrate, rawvalue, assettypeid, usedtypeid, incrdecrid,
                       deptid, depreciateid, subid, assetsubid, shopid)
VALUES (1, 'FA01', '收银机', 'X1', '前台', '2022-01-01', 1, 5000, '台', 60, 20, 5000, 1000, 4000, 0.05, 79.17, 0.0158, 5000,
        2, 1, 1, 1, 2, 1, 3, 1);
INSERT INTO astbalance (id, yearmon, bastdebit, astdebit, astcredit, yastdebit, yastcredit, bdprcredit, dprdebit, dprcredit,
                        ydprdebit, ydprcredit, usedvalue, deprvalue, currwl) VALUES
    (1, '202401', 5000, 0, 0, 0, 0, 1000, 0, 0, 0, 79.17, 0, 79.17, 0),
    (1, '202402', 5000, 0, 0, 0, 0, 1000, 0, 0, 0, 158.34, 0, 79.17, 0),
    (1, '202403', 5000, 0, 0, 0, 0, 1000, 0, 0, 0, 158.34, 0, 0, 0);
INSERT INTO attachast (id, itemno, name, spectype, unit, attachsum, amount, startdate, memo) VALUES
    (1, 1, '钱箱', 'S', '个', 1, 300, '2022-01-01', NULL);

-- The ledger of February 2024: the cash subject with an opening balance and movements of
-- the year, and the year's sales income.
INSERT INTO balance (yearmon, subid, moneyid, ybdebit, ybrawdebit, ydebit, yrawdebit, ycredit, yrawcredit, edebit, erawdebit)
VALUES (202402, 1, 0, 1000, 1000, 300, 300, 100, 100, 1200, 1200);
INSERT INTO profitloss (yearmon, subid, ydebit, ycredit) VALUES (202402, 5, 0, 800);

-- Cash flow: one voucher of February on the sales item, one of March that is not read.
INSERT INTO credence (credid, creddate) VALUES (1, '2024-02-10'), (2, '2024-03-05');
INSERT INTO cashitem (credid, cashid, debit, credit) VALUES (1, 101, 500, 0), (2, 101, 70, 0);

-- Awkward records: a second customer under the first one's short name, whose balance is
-- summed into the one target trader; a valuation receipt of the last evening before the
-- start, which the opening carries; one without a code, which it refuses.
INSERT INTO client (clientid, code, shortname, name, clientkind, tradetypeid, areaid, shopid, departmentid, empid, traderid,
                    suramt, balance)
VALUES (3, 'C003', '好客超市', NULL, 1, 2, 2, 2, NULL, NULL, 3, 0, 25);
INSERT INTO valuedrcvd (billid, code, billdate, billtype, shopid, storeid, clientid, departmentid, opid, exemanid, projectid)
VALUES (2, 'GJ002', '2024-02-29 23:30', 0, 1, 1, 1, 1, 2, 1, 1),
       (3, NULL, '2024-02-10', 0, 1, 1, 1, 1, 2, 1, 1);
INSERT INTO valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, returnqty, unitprice, price) VALUES
    (2, 1, 1, 1, 2, 0, 3, 3),
    (3, 1, 1, 1, 1, 0, 3, 3);
-- A supplier under the customers' short name: it does not replace the customers' balance of
-- the one trader and is refused, naming both sides. A receipt whose line names goods the source lacks: refused, named.
INSERT INTO client (clientid, code, shortname, name, clientkind, tradetypeid, areaid, shopid, departmentid, empid, traderid,
                    suramt, balance)
VALUES (4, 'C004', '好客超市', NULL, 2, 2, 2, 2, NULL, NULL, NULL, 5, -20);
INSERT INTO valuedrcvd (billid, code, billdate, billtype, shopid, storeid, clientid, departmentid, opid, exemanid, projectid)
VALUES (4, 'GJ004', '2024-02-15', 0, 1, 1, 1, 1, 2, 1, 1);
INSERT INTO valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, returnqty, unitprice, price) VALUES
    (4, 1, 1, 1, 1, 0, 3, 3),
    (4, 2, 99, 1, 1, 0, 3, 3);
