-- Bills of June 2024 next to the cases a careful run already handles: a receipt referring to
-- an order whose goods the target spells otherwise, a code a receipt and a cash purchase
-- share (and returns referring to each), a payment amount and a price left NULL, partner
-- ids the source lacks (a line's store, a bank bill's branch, an operator), a transfer into a
-- store whose name two target branches hold, records no statement reads for a NULL or
-- unknown flag, and a return whose rest is a cent once in the target's cents.
INSERT INTO porder (orderid, code, billdate, clientid, shopid, opid, exemanid, departmentid, amount, dsorder) VALUES
    (31, 'PO-31', '2024-06-05', 1, 1, 2, 1, 1, 4, NULL),
    (34, 'PO-GHOSTOP', '2024-06-05', 1, 1, 77, 1, 1, 4, NULL),
    (35, 'PO-DS', '2024-06-05', 1, 1, 2, 1, 1, 4, 'X');
INSERT INTO orderdetail (orderid, itemno, goodsid, unitid, price, quantity, unitprice, nprice, amount, unitqty, goodsamt, taxamt) VALUES
    (31, 1, 1, 1, 2, 2, 2, 2, 4, 2, 4, 0),
    (34, 1, 1, 1, 2, 2, 2, 2, 4, 2, 4, 0),
    (35, 1, 1, 1, 2, 2, 2, 2, 4, 2, 4, 0);
INSERT INTO recieved (recievedid, code, billdate, clientid, shopid, opid, storeid, totalamt) VALUES
    (31, 'R-31', '2024-06-10', 1, 1, 2, 1, 4),
    (32, 'R-32', '2024-06-10', 1, 1, 2, 1, 6);
INSERT INTO rcvddetail (recievedid, itemno, goodsid, unitid, unitprice, nprice, quantity, unitqty, amount, refertype, referbillid,
                        referitemno, taxamt, goodsamt) VALUES
    (31, 1, 1, 1, 2, 2, 2, 2, 4, 6, 31, 1, 0, 4),
    (32, 1, 1, 1, 2, 2, 3, 3, 6, NULL, NULL, NULL, 0, 6);
INSERT INTO crecieved (crecievedid, code, billdate, clientid, shopid, opid, storeid, bankid, totalamt) VALUES
    (32, 'R-32', '2024-06-11', 1, 1, 2, 1, 1, 8);
INSERT INTO crcvddetail (crecievedid, itemno, goodsid, unitid, unitprice, nprice, quantity, unitqty, amount, taxamt, goodsamt) VALUES
    (32, 1, 1, 1, 2, 2, 4, 4, 8, 0, 8);
INSERT INTO preturn (preturnid, code, billdate, clientid, shopid, opid, storeid, totalamt, backmoney) VALUES
    (32, 'PR-CASH', '2024-06-12', 1, 1, 2, 1, 2, 'F'),
    (33, 'PR-RCVD', '2024-06-12', 1, 1, 2, 1, 2, 'F');
INSERT INTO prdetail (preturnid, itemno, goodsid, unitid, unitprice, nprice, quantity, unitqty, amount, refertype, referbillid,
                      referitemno, taxamt, goodsamt) VALUES
    (32, 1, 1, 1, 2, 2, 1, 1, 2, 26, 32, 1, 0, 2),
    (33, 1, 1, 1, 2, 2, 1, 1, 2, 7, 32, 1, 0, 2);
-- Payments: a second line without an amount, and one whose ispp no kind reads.
INSERT INTO pay (payid, code, billdate, clientid, shopid, opid, bankid, paytypeid, ispp, amount, disc, discamount,
                 factamount) VALUES
    (31, 'FK-2NDNULL', '2024-06-13', 1, 1, 2, 1, 1, 0, 5, 100, 0, 5),
    (32, 'FK-NOISPP', '2024-06-13', 1, 1, 2, 1, 1, NULL, 5, 100, 0, 5);
INSERT INTO paydetail (payid, itemno, amount) VALUES (31, 1, 5), (31, 2, NULL), (32, 1, 5);
INSERT INTO charge (chargeid, code, billdate, clientid, shopid, opid, bankid, paytypeid, ispc, amount, disc, discamount,
                    factamount) VALUES
    (31, 'SK-NOISPC', '2024-06-13', 2, 1, 2, 1, 1, NULL, 5, 100, 0, 5);
-- A return whose line has no unit price, and one whose rest is under a cent of the target's.
ALTER TABLE sreturn ALTER COLUMN totalamt TYPE numeric(18,4);
INSERT INTO sreturn (returnid, code, billdate, clientid, shopid, opid, storeid, totalamt, backmoney) VALUES
    (31, 'SR-NOPRICE', '2024-06-16', 2, 1, 2, 1, 3, 'F'),
    (32, 'SR-ROUNDED', '2024-06-16', 2, 1, 2, 1, 0.0140, 'F');
INSERT INTO returndetail (returnid, itemno, goodsid, unitid, price, quantity, unitprice, amount, unitqty, nprice, taxamt, goodsamt) VALUES
    (31, 1, 1, 1, 3, 1, NULL, 3, 1, 3, 0, 3);
-- Goods go from the head branch's 主仓 to 东区仓 of 东区店, a name both target branches hold.
INSERT INTO allot (allotid, code, billdate, shopid, opid, exemanid, insid, outsid, totalamt) VALUES
    (31, 'DB-EAST', '2024-06-20', 1, 2, 1, 2, 1, 20);
INSERT INTO dallot (allotid, itemno, goodsid, unitid, price, unitprice, quantity, amount, unitqty) VALUES
    (31, 1, 1, 1, 2, 2, 10, 20, 10);
INSERT INTO combin (combinid, code, billdate, shopid, opid, exemanid) VALUES (31, 'ZZ-GHOST', '2024-06-21', 1, 2, 1);
INSERT INTO combin_o (combinid, itemno, goodsid, unitid, storeid, quantity, unitqty, amount) VALUES (31, 1, 1, 1, 77, 1, 1, 0);
INSERT INTO movemoney (moveid, code, billdate, shopid, opid, empid, inbankid, outbankid, amount) VALUES
    (31, 'YH-GHOST', '2024-06-22', 77, 2, 1, 2, 1, 100);
-- Header amounts left NULL where every line has its amount: an expense, a payment's paid
-- amount, a purchase return's total, a requisition's total.
INSERT INTO expense (expenseid, code, billdate, empid, shopid, opid, bankid, paytypeid, amount, settlementtype) VALUES
    (41, 'FY-NOAMT', '2024-06-25', 1, 1, 2, 1, 1, NULL, 0);
INSERT INTO expensed (expenseid, itemno, ietypeid, amount) VALUES (41, 1, 2, 50);
-- A payment and a prepayment under one code (both go to a_pay), and a payment without its
-- paid amount.
INSERT INTO pay (payid, code, billdate, clientid, shopid, opid, bankid, paytypeid, ispp, amount, disc, discamount,
                 factamount) VALUES
    (41, 'FK-NOFACT', '2024-06-13', 1, 1, 2, 1, 1, 0, 5, 100, 0, NULL),
    (42, 'PAY-9', '2024-06-13', 1, 1, 2, 1, 1, 0, 5, 100, 0, 5),
    (43, 'PAY-9', '2024-06-14', 1, 1, 2, 1, 1, 1, 5, 100, 0, 5);
INSERT INTO paydetail (payid, itemno, amount) VALUES (41, 1, 5), (42, 1, 5), (43, 1, 5);
-- A return without its total, and one whose unpaid rest is half a unit.
INSERT INTO preturn (preturnid, code, billdate, clientid, shopid, opid, storeid, totalamt, backmoney) VALUES
    (41, 'PR-NOTOTAL', '2024-06-12', 1, 1, 2, 1, NULL, 'F'),
    (42, 'HALF-PR', '2024-06-12', 1, 1, 2, 1, 0.5, 'F');
INSERT INTO prdetail (preturnid, itemno, goodsid, unitid, unitprice, nprice, quantity, unitqty, amount, taxamt, goodsamt) VALUES
    (41, 1, 1, 1, 2, 2, 1, 1, 2, 0, 2),
    (42, 1, 1, 1, 0.5, 0.5, 1, 1, 0.5, 0, 0.5);
-- Requisitions and material returns share i_draw (char(20) codes in this target): a
-- requisition refused for its NULL total, a material return under its code with a trailing
-- blank, another referring to the refused requisition and one referring to a requisition
-- whose code the target holds as a material return of its own.
INSERT INTO dbo.referbillkinds (refertype, tablename, keycolumn) VALUES (10, 'drawitem', 'drawitemid')
ON CONFLICT (refertype) DO NOTHING;
INSERT INTO drawitem (drawitemid, code, billdate, shopid, opid, drawmanid, outsid, totalamt) VALUES
    (41, 'LL-1', '2024-06-18', 1, 2, 1, 1, NULL),
    (45, 'LL-5', '2024-06-18', 1, 2, 1, 1, 2);
INSERT INTO drawdetail (drawitemid, itemno, goodsid, unitid, price, unitprice, quantity, amount, unitqty) VALUES
    (41, 1, 1, 1, 2, 2, 1, 2, 1),
    (45, 1, 1, 1, 2, 2, 1, 2, 1);
INSERT INTO backdraw (backdrawid, code, billdate, shopid, opid, backmanid, insid, totalamt) VALUES
    (41, 'LL-1 ', '2024-06-19', 1, 2, 1, 1, 2),
    (42, 'TL-2', '2024-06-19', 1, 2, 1, 1, 2),
    (46, 'TL-6', '2024-06-19', 1, 2, 1, 1, 2);
INSERT INTO backdetail (backdrawid, itemno, goodsid, unitid, price, unitprice, quantity, amount, unitqty, refertype,
                        referbillid, referitemno) VALUES
    (41, 1, 1, 1, 2, 2, 1, 2, 1, NULL, NULL, NULL),
    (42, 1, 1, 1, 2, 2, 1, 2, 1, 10, 41, 1),
    (46, 1, 1, 1, 2, 2, 1, 2, 1, 10, 45, 1);
-- Ids the source lacks or leaves empty: a line's unit, a line's goods, an order's operator,
-- a receipt line's order, a bank bill's incoming account.
INSERT INTO porder (orderid, code, billdate, clientid, shopid, opid, exemanid, departmentid, amount, dsorder, billstatus) VALUES
    (41, 'PO-NOUNIT', '2024-06-05', 1, 1, 2, 1, 1, 4, NULL, NULL),
    (42, 'PO-NOGOODS', '2024-06-05', 1, 1, 2, 1, 1, 4, NULL, NULL),
    (43, 'PO-NOOP', '2024-06-05', 1, 1, NULL, 1, 1, 4, NULL, NULL),
    (44, 'PO-DSNULL', '2024-06-05', 1, 1, 2, 1, 1, 4, 'T', NULL);
INSERT INTO orderdetail (orderid, itemno, goodsid, unitid, price, quantity, unitprice, nprice, amount, unitqty, goodsamt, taxamt) VALUES
    (41, 1, 1, 77, 2, 2, 2, 2, 4, 2, 4, 0),
    (42, 1, NULL, 1, 2, 2, 2, 2, 4, 2, 4, 0),
    (43, 1, 1, 1, 2, 2, 2, 2, 4, 2, 4, 0),
    (44, 1, 1, 1, 2, 2, 2, 2, 4, 2, 4, 0);
INSERT INTO recieved (recievedid, code, billdate, clientid, shopid, opid, storeid, totalamt) VALUES
    (41, 'R-GHOSTREF', '2024-06-10', 1, 1, 2, 1, 4);
INSERT INTO rcvddetail (recievedid, itemno, goodsid, unitid, unitprice, nprice, quantity, unitqty, amount, refertype, referbillid,
                        referitemno, taxamt, goodsamt) VALUES
    (41, 1, 1, 1, 2, 2, 2, 2, 4, 6, 77, 1, 0, 4);
INSERT INTO movemoney (moveid, code, billdate, shopid, opid, empid, inbankid, outbankid, amount) VALUES
    (41, 'YH-NOIN', '2024-06-22', 1, 2, 1, NULL, 1, 100);
-- A bank bill of the head office 0, which the source holds and the target lacks.
INSERT INTO movemoney (moveid, code, billdate, shopid, opid, empid, inbankid, outbankid, amount) VALUES
    (42, 'YH-HQ', '2024-06-22', 0, 2, 1, 2, 1, 100);
-- A receipt line naming an order but not its kind, and an expense without its settlement type.
INSERT INTO recieved (recievedid, code, billdate, clientid, shopid, opid, storeid, totalamt) VALUES
    (42, 'R-NOTYPE', '2024-06-10', 1, 1, 2, 1, 4);
INSERT INTO rcvddetail (recievedid, itemno, goodsid, unitid, unitprice, nprice, quantity, unitqty, amount, refertype, referbillid,
                        referitemno, taxamt, goodsamt) VALUES
    (42, 1, 1, 1, 2, 2, 2, 2, 4, NULL, 31, 1, 0, 4);
INSERT INTO expense (expenseid, code, billdate, empid, shopid, opid, bankid, paytypeid, amount, settlementtype) VALUES
    (42, 'FY-NOSETTLE', '2024-06-25', 1, 1, 2, 1, 1, 50, NULL);
INSERT INTO expensed (expenseid, itemno, ietypeid, amount) VALUES (42, 1, 2, 50);
