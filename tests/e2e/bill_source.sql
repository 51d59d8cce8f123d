-- A few bills of the target's current period (June 2024) on top of the account set's lists:
-- a purchase order and the receipt that follows it, a sales bill, a transfer between the two
-- stores and a settled expense bill; one order of May stays out of the period.
INSERT INTO porder (orderid, code, billdate, clientid, shopid, opid, exemanid, departmentid, amount) VALUES
    (1, 'PO-1', '2024-06-05', 1, 1, 2, 1, 1, 90),
    (2, 'PO-MAY', '2024-05-31', 1, 1, 2, 1, 1, 10);
INSERT INTO orderdetail (orderid, itemno, goodsid, unitid, price, quantity, unitprice, nprice, amount, unitqty, goodsamt, taxamt) VALUES
    (1, 1, 1, 1, 2, 45, 2, 2, 90, 45, 90, 0),
    (2, 1, 1, 1, 2, 5, 2, 2, 10, 5, 10, 0);
INSERT INTO recieved (recievedid, code, billdate, clientid, shopid, opid, storeid, totalamt) VALUES
    (1, 'R-1', '2024-06-10', 1, 1, 2, 1, 90);
INSERT INTO rcvddetail (recievedid, itemno, goodsid, unitid, unitprice, nprice, quantity, unitqty, amount, refertype, referbillid,
                        referitemno, taxamt, goodsamt) VALUES
    (1, 1, 1, 1, 2, 2, 45, 45, 90, 6, 1, 1, 0, 90);
INSERT INTO invoice (invoiceid, code, billdate, clientid, shopid, opid, storeid, totalamt) VALUES
    (1, 'SI-1', '2024-06-15', 2, 1, 2, 1, 30);
INSERT INTO saledetail (invoiceid, itemno, goodsid, unitid, price, quantity, unitprice, amount, unitqty, nprice, taxamt, goodsamt) VALUES
    (1, 1, 1, 1, 3, 10, 3, 30, 10, 3, 0, 30);
INSERT INTO allot (allotid, code, billdate, shopid, opid, exemanid, insid, outsid, totalamt) VALUES
    (1, 'DB-1', '2024-06-20', 1, 2, 1, 2, 1, 20);
INSERT INTO dallot (allotid, itemno, goodsid, unitid, price, unitprice, quantity, amount, unitqty) VALUES
    (1, 1, 1, 1, 2, 2, 10, 20, 10);
INSERT INTO expense (expenseid, code, billdate, empid, shopid, opid, bankid, paytypeid, amount, settlementtype) VALUES
    (1, 'FY-1', '2024-06-25', 1, 1, 2, 1, 1, 50, 1);
INSERT INTO expensed (expenseid, itemno, ietypeid, amount) VALUES
    (1, 1, 2, 50);
-- Awkward but ordinary orders: one stamped in the last minute of the period (read), one
-- without a code, one whose line has no price, one whose line names goods the source lacks.
INSERT INTO porder (orderid, code, billdate, clientid, shopid, opid, exemanid, departmentid, amount) VALUES
    (3, 'PO-LATE', '2024-06-30 23:59', 1, 1, 2, 1, 1, 4),
    (4, NULL, '2024-06-06', 1, 1, 2, 1, 1, 4),
    (5, 'PO-NOPRICE', '2024-06-07', 1, 1, 2, 1, 1, 4),
    (6, 'PO-NOGOODS', '2024-06-08', 1, 1, 2, 1, 1, 4);
INSERT INTO orderdetail (orderid, itemno, goodsid, unitid, price, quantity, unitprice, nprice, amount, unitqty, goodsamt, taxamt) VALUES
    (3, 1, 1, 1, 2, 2, 2, 2, 4, 2, 4, 0),
    (4, 1, 1, 1, 2, 2, 2, 2, 4, 2, 4, 0),
    (5, 1, 1, 1, 2, 2, 2, NULL, 4, 2, 4, 0),
    (6, 1, 99, 1, 2, 2, 2, 2, 4, 2, 4, 0);
-- An expense whose second line names an income/expense type the source lacks: refused, named.
INSERT INTO expense (expenseid, code, billdate, empid, shopid, opid, bankid, paytypeid, amount, settlementtype) VALUES
    (2, 'FY-NOTYPE', '2024-06-26', 1, 1, 2, 1, 1, 30, 1);
INSERT INTO expensed (expenseid, itemno, ietypeid, amount) VALUES
    (2, 1, 2, 10),
    (2, 2, 99, 20);
