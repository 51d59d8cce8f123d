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
-- Trade bills of several lines as a user keys them: a unit other than the base, a discount, a
-- tax rate and a unit price of four places of their own on each line (one line with neither),
-- a batch keyed with a trailing blank, and a payment term.
INSERT INTO recieved (recievedid, code, billdate, clientid, shopid, opid, storeid, termdays, totalamt) VALUES
    (2, 'R-2', '2024-06-11', 1, 1, 2, 1, 15, 188.62);
INSERT INTO rcvddetail (recievedid, itemno, goodsid, unitid, price, quantity, disc, taxrate, unitprice, nprice, unitqty, amount,
                        taxamt, goodsamt, batchcode) VALUES
    (2, 1, 1, 2, 1.8801, 48, 95, 13, 45.1234, 50.85, 2, 96.88, 11.15, 85.73, NULL),
    (2, 2, 2, 4, 8.5678, 10, 90, 6, 8.5678, 9.01, 10, 81.74, 4.63, 77.11, 'P7 '),
    (2, 3, 1, 1, 2.0001, 5, NULL, NULL, 2.0001, 2, 5, 10, 0, 10, NULL);
INSERT INTO invoice (invoiceid, code, billdate, clientid, shopid, opid, storeid, termdays, totalamt) VALUES
    (2, 'SI-2', '2024-06-16', 2, 1, 2, 1, 30, 113.52);
INSERT INTO saledetail (invoiceid, itemno, goodsid, unitid, price, quantity, disc, taxrate, unitprice, nprice, unitqty, amount,
                        taxamt, goodsamt, batchcode) VALUES
    (2, 1, 1, 2, 2.9398, 24, 98, 13, 70.5555, 79.1, 1, 78.14, 8.99, 69.15, NULL),
    (2, 2, 1, 1, 3.1416, 6, 85, 17, 3.1416, 3.51, 6, 18.75, 2.72, 16.03, NULL),
    (2, 3, 2, 4, 12.3456, 2, 100, 0, 12.3456, 12.35, 2, 24.69, 0, 24.69, 'P7 ');
-- A receipt and a sale of the head office on a store of 东区店, whose name the target holds
-- only in 总店: refused, naming the store and the branch, rather than written on the store of 总店.
INSERT INTO recieved (recievedid, code, billdate, clientid, shopid, opid, storeid, totalamt) VALUES
    (3, 'R-3', '2024-06-12', 1, 1, 2, 2, 20);
INSERT INTO rcvddetail (recievedid, itemno, goodsid, unitid, unitprice, nprice, quantity, unitqty, amount, taxamt, goodsamt) VALUES
    (3, 1, 1, 1, 2, 2, 10, 10, 20, 0, 20);
INSERT INTO invoice (invoiceid, code, billdate, clientid, shopid, opid, storeid, totalamt) VALUES
    (3, 'SI-3', '2024-06-17', 2, 1, 2, 2, 12);
INSERT INTO saledetail (invoiceid, itemno, goodsid, unitid, price, quantity, unitprice, amount, unitqty, nprice, taxamt, goodsamt) VALUES
    (3, 1, 1, 1, 3, 4, 3, 12, 4, 3, 0, 12);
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
