-- Bills of June 2024 that a careful run must refuse or place with care: an order without a
-- date, a code two orders share (and the receipt that refers to the second), an order line
-- without a quantity, headers naming a store and an account the source lacks, sales of a
-- store name the target holds in two branches, a return with an unpaid rest under one, and
-- a transfer for a target whose transfer codes are char(20).
INSERT INTO porder (orderid, code, billdate, clientid, shopid, opid, exemanid, departmentid, amount) VALUES
    (20, 'PO-NODATE', NULL, 1, 1, 2, 1, 1, 4),
    (21, 'PO-2', '2024-06-05', 1, 1, 2, 1, 1, 4),
    (22, 'PO-2', '2024-06-06', 1, 1, 2, 1, 1, 6),
    (23, 'PO-NOQTY', '2024-06-07', 1, 1, 2, 1, 1, 4);
INSERT INTO orderdetail (orderid, itemno, goodsid, unitid, price, quantity, unitprice, nprice, amount, unitqty, goodsamt, taxamt) VALUES
    (20, 1, 1, 1, 2, 2, 2, 2, 4, 2, 4, 0),
    (21, 1, 1, 1, 2, 2, 2, 2, 4, 2, 4, 0),
    (22, 1, 1, 1, 2, 3, 2, 2, 6, 3, 6, 0),
    (23, 1, 1, 1, 2, NULL, 2, 2, 4, 2, 4, 0);
INSERT INTO recieved (recievedid, code, billdate, clientid, shopid, opid, storeid, totalamt) VALUES
    (21, 'R-2A', '2024-06-10', 1, 1, 2, 1, 4),
    (22, 'R-2', '2024-06-10', 1, 1, 2, 1, 6),
    (23, 'R-NOSTORE', '2024-06-11', 1, 1, 2, 77, 4);
INSERT INTO rcvddetail (recievedid, itemno, goodsid, unitid, unitprice, nprice, quantity, unitqty, amount, refertype, referbillid,
                        referitemno, taxamt, goodsamt) VALUES
    (21, 1, 1, 1, 2, 2, 2, 2, 4, 6, 21, 1, 0, 4),
    (22, 1, 1, 1, 2, 2, 3, 3, 6, 6, 22, 1, 0, 6),
    (23, 1, 1, 1, 2, 2, 2, 2, 4, NULL, NULL, NULL, 0, 4);
INSERT INTO expense (expenseid, code, billdate, empid, shopid, opid, bankid, paytypeid, amount, settlementtype) VALUES
    (21, 'FY-NOBANK', '2024-06-12', 1, 1, 2, 77, 1, 50, 1);
INSERT INTO expensed (expenseid, itemno, ietypeid, amount) VALUES (21, 1, 2, 50);
-- A third branch, which the master-data pass writes; the target has no 东区仓 there.
INSERT INTO shop (shopid, code, name) VALUES (3, 'S3', '西区店');
INSERT INTO invoice (invoiceid, code, billdate, clientid, shopid, opid, storeid, totalamt) VALUES
    (21, 'SI-EAST', '2024-06-15', 2, 2, 2, 2, 3),
    (22, 'SI-WEST', '2024-06-15', 2, 3, 2, 2, 3);
INSERT INTO saledetail (invoiceid, itemno, goodsid, unitid, price, quantity, unitprice, amount, unitqty, nprice, taxamt, goodsamt) VALUES
    (21, 1, 1, 1, 3, 1, 3, 3, 1, 3, 0, 3),
    (22, 1, 1, 1, 3, 1, 3, 3, 1, 3, 0, 3);
INSERT INTO sreturn (returnid, code, billdate, clientid, shopid, opid, storeid, totalamt, backmoney) VALUES
    (21, 'SR-SMALL', '2024-06-16', 2, 1, 2, 1, 0.5, 'F'),
    (22, 'SR-CENT', '2024-06-16', 2, 1, 2, 1, 0.01, 'F');
INSERT INTO allot (allotid, code, billdate, shopid, opid, exemanid, insid, outsid, totalamt) VALUES
    (21, 'DB-1', '2024-06-20', 1, 2, 1, 1, 1, 20);
INSERT INTO dallot (allotid, itemno, goodsid, unitid, price, unitprice, quantity, amount, unitqty) VALUES
    (21, 1, 1, 1, 2, 2, 10, 20, 10);
-- Batch codes with the trailing blanks the source never counts.
UPDATE dallot SET batchcode = 'P5  ' WHERE allotid = 21;
UPDATE saledetail SET batchcode = 'B02 ' WHERE invoiceid = 21;
-- A store of 东区店 named as 总店's 主仓, which the master data refuses: a sale of 东区店 on it,
-- and a transfer of 总店 into it, name the store and the branch instead of landing on 总店's.
INSERT INTO store (storeid, name, location, shopid) VALUES (3, '主仓', NULL, 2);
INSERT INTO invoice (invoiceid, code, billdate, clientid, shopid, opid, storeid, totalamt) VALUES
    (23, 'SI-MAIN3', '2024-06-15', 2, 2, 2, 3, 3);
INSERT INTO saledetail (invoiceid, itemno, goodsid, unitid, price, quantity, unitprice, amount, unitqty, nprice, taxamt, goodsamt) VALUES
    (23, 1, 1, 1, 3, 1, 3, 3, 1, 3, 0, 3);
INSERT INTO allot (allotid, code, billdate, shopid, opid, exemanid, insid, outsid, totalamt) VALUES
    (23, 'DB-MAIN3', '2024-06-20', 1, 2, 1, 3, 1, 2);
INSERT INTO dallot (allotid, itemno, goodsid, unitid, price, unitprice, quantity, amount, unitqty) VALUES
    (23, 1, 1, 1, 2, 2, 1, 2, 1);
-- A receipt of 东区店 from its 东区仓, and an expense allocation of 总店 to it: the allocated
-- line takes the receipt's store, of the receipt's branch, not 总店's namesake.
INSERT INTO recieved (recievedid, code, billdate, clientid, shopid, opid, storeid, totalamt) VALUES
    (24, 'R-EAST', '2024-06-10', 1, 2, 2, 2, 4);
INSERT INTO rcvddetail (recievedid, itemno, goodsid, unitid, unitprice, nprice, quantity, unitqty, amount, refertype, referbillid,
                        referitemno, taxamt, goodsamt) VALUES
    (24, 1, 1, 1, 2, 2, 2, 2, 4, NULL, NULL, NULL, 0, 4);
INSERT INTO purchaseapp (purchaseappid, code, billdate, clientid, shopid, opid, appamt, taxamt, totalamt, paidamt) VALUES
    (21, 'FT-EAST', '2024-06-12', 1, 1, 2, 1, 0, 1, 1);
INSERT INTO purchaseappdetail (purchaseappid, itemno, goodsid, unitid, refertype, referbillid, referitemno, price, quantity,
                               goodsamt, appamt, unitqty, unitprice) VALUES
    (21, 1, 1, 1, 7, 24, 1, 2, 2, 4, 1, 2, 2);
-- A distribution entered under 总店 (a distribution belongs to the receiving side, here the
-- source says otherwise) delivering from 主仓 into 东区店's 东区仓: the receiving store is the one
-- of its source store's branch, not 总店's namesake.
INSERT INTO deliver (deliverid, code, billdate, shopid, opid, exemanid, outstoreid, instoreid, delidate) VALUES
    (21, 'PS-EAST', '2024-06-18', 1, 2, 1, 1, 2, '2024-06-19');
INSERT INTO deliverdetail (deliverid, itemno, goodsid, unitid, quantity, unitqty) VALUES (21, 1, 1, 1, 2, 2);
