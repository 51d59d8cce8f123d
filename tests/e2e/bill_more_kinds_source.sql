-- Bills of June 2024 of the kinds the other bill account sets hold none of: a sales order, a
-- cash sale, a consignment and its settlement, a valuation receipt, a requisition and a
-- material return, a product receipt, a stocktake, a stock request and the distribution
-- that answers it, an other income, a purchase expense allocation, a receivable receipt with
-- its line and an assembly with its input and output; the amounts and texts ordinary ones.
INSERT INTO sorder (sorderid, code, billdate, clientid, shopid, opid, exemanid, departmentid, amount, takedate, shipto, memo)
VALUES (61, 'SO-61', '2024-06-05', 2, 1, 2, 1, 1, 30, '2024-06-09', '浦东大道1号', '销售订单');
INSERT INTO sorderdetail (sorderid, itemno, goodsid, unitid, price, quantity, unitprice, nprice, amount, unitqty, goodsamt, taxamt)
VALUES (61, 1, 1, 1, 3, 10, 3, 3, 30, 10, 30, 0);
INSERT INTO csale (csaleid, code, billdate, clientid, shopid, opid, exemanid, storeid, bankid, totalamt, memo)
VALUES (61, 'XS-61', '2024-06-06', 2, 1, 2, 1, 1, 1, 9, '现款');
INSERT INTO csaledetail (csaleid, itemno, goodsid, unitid, price, quantity, unitprice, nprice, amount, unitqty, goodsamt, taxamt)
VALUES (61, 1, 1, 1, 3, 3, 3, 3, 9, 3, 9, 0);
INSERT INTO deputesale (deputesaleid, code, billdate, billtype, shopid, storeid, clientid, opid, empid, totalamt, memo)
VALUES (61, 'WT-61', '2024-06-07', 0, 1, 1, 2, 2, 1, 12, '代销');
INSERT INTO deputesaledetail (deputesaleid, itemno, goodsid, unitid, unitqty, unitprice, price, quantity, amount, taxamt, goodsamt, nprice)
VALUES (61, 1, 1, 1, 4, 3, 3, 4, 12, 0, 12, 3);
INSERT INTO deputesettlement (deputesettlementid, code, billdate, clientid, empid, shopid, opid, storeid, bankid, totalamt, settlementtype, memo)
VALUES (61, 'JS-61', '2024-06-08', 2, 1, 1, 2, 1, 1, 6, 0, '结算');
INSERT INTO deputesettlementdetail (deputesettlementid, itemno, goodsid, unitid, price, quantity, unitprice, amount, unitqty, nprice,
                                    taxamt, goodsamt)
VALUES (61, 1, 1, 1, 3, 2, 3, 6, 2, 3, 0, 6);
INSERT INTO valuedrcvd (billid, code, billdate, billtype, shopid, storeid, clientid, opid, exemanid, totalamt, memo)
VALUES (61, 'GJ-61', '2024-06-09', 0, 1, 1, 1, 2, 1, 8, '估价');
INSERT INTO valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, unitprice, price, quantity, amount)
VALUES (61, 1, 1, 1, 4, 2, 2, 4, 8);
INSERT INTO drawitem (drawitemid, code, billdate, shopid, opid, drawmanid, outsid, totalamt)
VALUES (61, 'LL-61', '2024-06-10', 1, 2, 1, 1, 4);
INSERT INTO drawdetail (drawitemid, itemno, goodsid, unitid, price, unitprice, quantity, amount, unitqty)
VALUES (61, 1, 1, 1, 2, 2, 2, 4, 2);
INSERT INTO backdraw (backdrawid, code, billdate, shopid, opid, backmanid, insid, totalamt)
VALUES (61, 'TL-61', '2024-06-11', 1, 2, 1, 1, 2);
INSERT INTO backdetail (backdrawid, itemno, goodsid, unitid, price, unitprice, quantity, amount, unitqty)
VALUES (61, 1, 1, 1, 2, 2, 1, 2, 1);
INSERT INTO inproduct (inproductid, code, billdate, shopid, opid, exemanid, insid, totalamt, memo)
VALUES (61, 'CP-61', '2024-06-12', 1, 2, 1, 1, 10, '进仓');
INSERT INTO indetail (inproductid, itemno, goodsid, unitid, price, unitprice, quantity, amount, unitqty, batchcode)
VALUES (61, 1, 1, 1, 2, 2, 5, 10, 5, 'B61');
INSERT INTO balitem (balitemid, code, billdate, shopid, opid, exemanid, balsid, totalamt, memo)
VALUES (61, 'PD-61', '2024-06-13', 1, 2, 1, 1, 2, '盘点');
INSERT INTO baldetail (balitemid, itemno, goodsid, unitid, price, unitprice, quantity, amount, unitqty)
VALUES (61, 1, 1, 1, 2, 2, 1, 2, 1);
INSERT INTO askdeliver (askid, code, billdate, shopid, opid, exemanid, storeid, billto, delidate, memo)
VALUES (61, 'QP-61', '2024-06-14', 1, 2, 1, 1, '东区', '2024-06-16', '请配');
INSERT INTO askdeliverdetail (askid, itemno, goodsid, unitid, quantity, unitqty)
VALUES (61, 1, 1, 1, 6, 6);
-- A distribution belongs to the receiving side: 东区店 receives into its 东区仓 from 总店's 主仓.
INSERT INTO deliver (deliverid, code, billdate, shopid, opid, exemanid, outstoreid, instoreid, delidate, billto, memo)
VALUES (61, 'PS-61', '2024-06-15', 2, 2, 1, 1, 2, '2024-06-16', '东区', '配送');
INSERT INTO deliverdetail (deliverid, itemno, goodsid, unitid, quantity, unitqty)
VALUES (61, 1, 1, 1, 6, 6);
INSERT INTO income (incomeid, code, billdate, shopid, opid, empid, clientid, bankid, paytypeid, amount, settlementtype, memo)
VALUES (61, 'SR-61', '2024-06-17', 1, 2, 1, 2, 1, 1, 40, 1, '收入');
INSERT INTO incomed (incomeid, itemno, ietypeid, amount) VALUES (61, 1, 4, 40);
INSERT INTO purchaseapp (purchaseappid, code, billdate, clientid, shopid, opid, exemanid, bankid, paytypeid, appamt, taxrate, taxamt,
                         totalamt, paidamt, memo)
VALUES (61, 'FT-61', '2024-06-18', 1, 1, 2, 1, 1, 1, 5, 0, 0, 5, 0, '分摊');
INSERT INTO purchaseappdetail (purchaseappid, itemno, refertype, referbillid, referitemno, goodsid, unitid, price, quantity, goodsamt,
                               appamt, unitqty, unitprice)
VALUES (61, 1, NULL, NULL, NULL, 1, 1, 2, 45, 90, 5, 45, 2);
INSERT INTO charge (chargeid, code, billdate, clientid, shopid, opid, bankid, paytypeid, ispc, amount, disc, discamount, factamount,
                    memo)
VALUES (61, 'SK-61', '2024-06-19', 2, 1, 2, 1, 1, 0, 30, 100, 0, 30, '收款');
INSERT INTO chargedetail (chargeid, itemno, refertype, referbillid, amount) VALUES (61, 1, 2, 1, 30);
INSERT INTO combin (combinid, code, billdate, shopid, opid, exemanid, memo) VALUES (61, 'ZZ-61', '2024-06-20', 1, 2, 1, '组装');
INSERT INTO combin_o (combinid, itemno, goodsid, unitid, storeid, price, unitprice, quantity, unitqty, amount)
VALUES (61, 1, 1, 1, 1, 2, 2, 2, 2, 4);
INSERT INTO combin_i (combinid, itemno, goodsid, unitid, storeid, price, unitprice, quantity, unitqty, amount)
VALUES (61, 1, 2, 4, 1, 4, 4, 1, 1, 4);
-- A bill of each of the four prepayment and advance kinds: a prepayment and an advance receipt,
-- and an offset of each against a bill of this set (the expense allocation, the settlement).
INSERT INTO pay (payid, code, billdate, clientid, shopid, opid, bankid, paytypeid, ispp, amount, disc, discamount, factamount)
VALUES (62, 'YF-62', '2024-06-21', 1, 1, 2, 1, 1, 1, 20, 100, 0, 20),
       (63, 'YC-63', '2024-06-22', 1, 1, 2, 1, 1, 2, 5, 100, 0, 5);
INSERT INTO paydetail (payid, itemno, refertype, referbillid, amount) VALUES (62, 1, NULL, NULL, 20), (63, 1, 43, 61, 5);
-- A payment settling the purchase return below and paying and discounting more than it
-- settles: the rest stays on the supplier's account.
INSERT INTO pay (payid, code, billdate, clientid, shopid, opid, bankid, paytypeid, ispp, amount, disc, discamount, factamount)
VALUES (64, 'FK-64', '2024-06-23', 1, 1, 2, 1, 1, 0, 6.5432, 98, 0.1234, 6.9);
INSERT INTO paydetail (payid, itemno, refertype, referbillid, amount) VALUES (64, 1, 8, 71, 6.5432);
INSERT INTO charge (chargeid, code, billdate, clientid, shopid, opid, bankid, paytypeid, ispc, amount, disc, discamount, factamount)
VALUES (62, 'YS-62', '2024-06-21', 2, 1, 2, 1, 1, 1, 20, 100, 0, 20),
       (63, 'YSC-63', '2024-06-22', 2, 1, 2, 1, 1, 2, 5, 100, 0, 5);
INSERT INTO chargedetail (chargeid, itemno, refertype, referbillid, amount) VALUES (62, 1, NULL, NULL, 20), (63, 1, 28, 61, 5);
-- A receipt of two lines, one settling the consignment settlement JS-71 below, one settling nothing.
INSERT INTO charge (chargeid, code, billdate, clientid, shopid, opid, bankid, paytypeid, ispc, amount, disc, discamount, factamount,
                    memo)
VALUES (72, 'SK-72', '2024-06-24', 2, 2, 2, 2, 2, 0, 50.6234, 98, 1.0125, 49.6109, '收结算款');
INSERT INTO chargedetail (chargeid, itemno, refertype, referbillid, amount) VALUES (72, 1, 28, 71, 40.1234), (72, 2, NULL, NULL, 10.5);
-- A bill of several lines of each kind as a user keys them, on 东区店 and its 东区仓 where the
-- kind takes a store: every line its own figures of four places, a unit other than the base
-- (箱 of 24 瓶), its own discount and tax rate, a batch, and a reference to the line of the
-- same goods of the bill it follows where the kind refers; returns paid back into the bank
-- account, an income and an expense left open, a transfer out of the other branch.
INSERT INTO dbo.referbillkinds (refertype, tablename, keycolumn) VALUES (10, 'drawitem', 'drawitemid'), (41, 'askdeliver', 'askid'),
    (8, 'preturn', 'preturnid')
ON CONFLICT (refertype) DO NOTHING;
INSERT INTO porder (orderid, code, billdate, clientid, shopid, opid, exemanid, departmentid, amount)
VALUES (71, 'PO-71', '2024-06-03', 1, 1, 2, 1, 1, 188.62);
INSERT INTO orderdetail (orderid, itemno, goodsid, unitid, price, quantity, disc, taxrate, unitprice, nprice, unitqty, amount, taxamt,
                         goodsamt, batchcode) VALUES
    (71, 1, 1, 2, 1.8801, 48, 95, 13, 45.1234, 50.8501, 2, 96.88, 11.15, 85.73, NULL),
    (71, 2, 2, 4, 8.5678, 10, 90, 6, 8.5678, 9.0819, 10, 81.74, 4.63, 77.11, 'P7'),
    (71, 3, 1, 1, 2.0001, 5, 97, 3, 2.0001, 2.0601, 5, 10.00, 0.29, 9.71, NULL);
INSERT INTO sorder (sorderid, code, billdate, clientid, shopid, opid, exemanid, departmentid, amount, takedate, shipto, memo)
VALUES (71, 'SO-71', '2024-06-04', 2, 2, 2, 2, 2, 121.37, '2024-06-09', '浦东大道2号', '整箱');
INSERT INTO sorderdetail (sorderid, itemno, goodsid, unitid, price, quantity, disc, taxrate, unitprice, nprice, unitqty, amount, taxamt,
                          goodsamt, batchcode) VALUES
    (71, 1, 1, 2, 2.9398, 24, 98, 13, 70.5555, 79.7277, 1, 78.14, 8.99, 69.15, NULL),
    (71, 2, 2, 4, 12.3456, 2, 85, 17, 12.3456, 14.4444, 2, 24.69, 3.59, 21.10, 'P7'),
    (71, 3, 1, 1, 3.1416, 6, 92, 6, 3.1416, 3.3301, 6, 18.54, 1.05, 17.49, NULL);
INSERT INTO csale (csaleid, code, billdate, clientid, shopid, opid, exemanid, storeid, bankid, totalamt, memo)
VALUES (71, 'XS-71', '2024-06-06', 2, 2, 2, 2, 2, 2, 102.83, '现款整箱');
INSERT INTO csaledetail (csaleid, itemno, goodsid, unitid, price, quantity, disc, taxrate, unitprice, nprice, unitqty, amount, taxamt,
                         goodsamt, batchcode, refertype, referbillid, referitemno) VALUES
    (71, 1, 1, 2, 2.9398, 24, 98, 13, 70.5555, 79.7277, 1, 78.14, 8.99, 69.15, NULL, 1, 71, 1),
    (71, 2, 2, 4, 12.3456, 2, 85, 17, 12.3456, 14.4444, 2, 24.69, 3.59, 21.10, 'P7', 1, 71, 2);
INSERT INTO deputesale (deputesaleid, code, billdate, billtype, shopid, storeid, clientid, opid, empid, totalamt, memo)
VALUES (71, 'WT-71', '2024-06-07', 0, 2, 2, 2, 2, 2, 148.22, '代销整箱');
INSERT INTO deputesaledetail (deputesaleid, itemno, goodsid, unitid, unitqty, unitprice, price, quantity, disc, taxrate, amount, taxamt,
                              goodsamt, nprice, batchcode) VALUES
    (71, 1, 1, 2, 2, 61.2345, 2.5514, 48, 96, 13, 122.47, 14.09, 108.38, 69.1950, NULL),
    (71, 2, 2, 4, 3, 8.5833, 8.5833, 3, 91, 9, 25.75, 2.13, 23.62, 9.3558, 'P7');
INSERT INTO deputesettlement (deputesettlementid, code, billdate, clientid, empid, shopid, opid, storeid, bankid, totalamt, settlementtype,
                              memo)
VALUES (71, 'JS-71', '2024-06-08', 2, 2, 2, 2, 2, 2, 78.97, 0, '结算整箱');
INSERT INTO deputesettlementdetail (deputesettlementid, itemno, goodsid, unitid, price, quantity, disc, taxrate, unitprice, amount, unitqty,
                                    nprice, taxamt, goodsamt, batchcode, refertype, referbillid, referitemno) VALUES
    (71, 1, 1, 2, 2.5514, 24, 96, 13, 61.2345, 61.23, 1, 69.1950, 7.04, 54.19, NULL, 27, 71, 1),
    (71, 2, 2, 4, 8.5833, 2, 91, 9, 8.5833, 17.17, 2, 9.3558, 1.42, 15.75, 'P7', 27, 71, 2);
INSERT INTO valuedrcvd (billid, code, billdate, billtype, shopid, storeid, clientid, opid, exemanid, totalamt, memo)
VALUES (71, 'GJ-71', '2024-06-09', 0, 2, 2, 1, 2, 2, 115.57, '估价整箱');
-- The valuation receipt takes in the goods of the order PO-71, line by line.
INSERT INTO valuedrcvddetail (billid, itemno, goodsid, unitid, unitqty, unitprice, price, quantity, amount, batchcode, produceddate,
                              validdate, refertype, referbillid, referitemno) VALUES
    (71, 1, 1, 2, 2, 44.1234, 1.8385, 48, 88.25, NULL, '2024-05-01', '2025-05-01', 6, 71, 1),
    (71, 2, 2, 4, 3, 9.1066, 9.1066, 3, 27.32, 'P7', '2024-05-02', '2025-05-02', 6, 71, 2);
-- Returns paid back into 工行基本户: the purchase return gives back the order's goods.
INSERT INTO preturn (preturnid, code, billdate, clientid, shopid, opid, storeid, bankid, totalamt, backmoney, memo)
VALUES (71, 'PR-71', '2024-06-12', 1, 1, 2, 1, 2, 58.14, 'T', '退整箱');
INSERT INTO prdetail (preturnid, itemno, goodsid, unitid, price, quantity, disc, taxrate, unitprice, nprice, unitqty, amount, taxamt,
                      goodsamt, batchcode, refertype, referbillid, referitemno) VALUES
    (71, 1, 1, 2, 1.8801, 24, 95, 13, 45.1234, 50.8501, 1, 48.44, 5.57, 42.87, NULL, 6, 71, 1),
    (71, 2, 2, 4, 8.5678, 1, 90, 6, 8.5678, 9.0819, 1, 9.70, 0.55, 9.15, 'P7', 6, 71, 2);
INSERT INTO sreturn (returnid, code, billdate, clientid, shopid, opid, storeid, bankid, totalamt, backmoney, memo)
VALUES (71, 'TH-71', '2024-06-13', 2, 2, 2, 2, 2, 90.49, 'T', '退整箱');
INSERT INTO returndetail (returnid, itemno, goodsid, unitid, price, quantity, disc, taxrate, unitprice, nprice, unitqty, amount, taxamt,
                          goodsamt, batchcode, refertype, referbillid, referitemno) VALUES
    (71, 1, 1, 2, 2.9398, 24, 98, 13, 70.5555, 79.7277, 1, 78.14, 8.99, 69.15, NULL, 3, 71, 1),
    (71, 2, 2, 4, 12.3456, 1, 85, 17, 12.3456, 14.4444, 1, 12.35, 1.79, 10.56, 'P7', 3, 71, 2);
INSERT INTO drawitem (drawitemid, code, billdate, shopid, opid, drawmanid, outsid, totalamt, memo)
VALUES (71, 'LL-71', '2024-06-10', 2, 2, 2, 2, 109.38, '领整箱');
INSERT INTO drawdetail (drawitemid, itemno, goodsid, unitid, price, aprice, unitprice, quantity, amount, unitqty, batchcode, produceddate,
                        validdate) VALUES
    (71, 1, 1, 2, 1.8385, 1.8385, 44.1234, 48, 88.25, 2, NULL, '2024-05-01', '2025-05-01'),
    (71, 2, 2, 4, 7.0433, 7.0433, 7.0433, 3, 21.13, 3, 'P7', '2024-05-02', '2025-05-02');
INSERT INTO backdraw (backdrawid, code, billdate, shopid, opid, backmanid, insid, totalamt, memo)
VALUES (71, 'TL-71', '2024-06-11', 2, 2, 2, 2, 51.17, '退整箱');
INSERT INTO backdetail (backdrawid, itemno, goodsid, unitid, price, aprice, unitprice, quantity, amount, unitqty, batchcode, refertype,
                        referbillid, referitemno) VALUES
    (71, 1, 1, 2, 1.8385, 1.8385, 44.1234, 24, 44.12, 1, NULL, 10, 71, 1),
    (71, 2, 2, 4, 7.0433, 7.0433, 7.0433, 1, 7.04, 1, 'P7', 10, 71, 2);
INSERT INTO inproduct (inproductid, code, billdate, shopid, opid, exemanid, insid, totalamt, memo)
VALUES (71, 'CP-71', '2024-06-12', 2, 2, 2, 2, 116.57, '进整箱');
INSERT INTO indetail (inproductid, itemno, goodsid, unitid, price, unitprice, quantity, amount, unitqty, batchcode, produceddate, validdate)
VALUES (71, 1, 1, 2, 1.9012, 45.6288, 48, 91.26, 2, NULL, '2024-06-01', '2025-06-01'),
       (71, 2, 2, 4, 8.4371, 8.4371, 3, 25.31, 3, 'P8', '2024-06-02', '2025-06-02');
INSERT INTO balitem (balitemid, code, billdate, shopid, opid, exemanid, balsid, totalamt, memo)
VALUES (71, 'PD-71', '2024-06-13', 2, 2, 2, 2, -37.58, '盘整箱');
INSERT INTO baldetail (balitemid, itemno, goodsid, unitid, price, aprice, unitprice, quantity, amount, unitqty, batchcode) VALUES
    (71, 1, 1, 2, 1.8385, 1.8385, 44.1234, -24, -44.12, -1, NULL),
    (71, 2, 2, 4, 6.5432, 6.5432, 6.5432, 1, 6.54, 1, 'P7');
INSERT INTO askdeliver (askid, code, billdate, shopid, opid, exemanid, storeid, billto, delidate, memo)
VALUES (71, 'QP-71', '2024-06-14', 2, 2, 2, 2, '东区二号', '2024-06-17', '请配整箱');
INSERT INTO askdeliverdetail (askid, itemno, goodsid, unitid, quantity, unitqty) VALUES
    (71, 1, 1, 2, 72, 3),
    (71, 2, 2, 4, 4.5, 4.5);
-- 东区店 receives into its 东区仓 from 总店's 主仓 what it asked for.
INSERT INTO deliver (deliverid, code, billdate, shopid, opid, exemanid, outstoreid, instoreid, delidate, billto, memo)
VALUES (71, 'PS-71', '2024-06-15', 2, 2, 2, 1, 2, '2024-06-17', '东区二号', '配整箱');
INSERT INTO deliverdetail (deliverid, itemno, goodsid, unitid, quantity, unitqty, refertype, referbillid, referitemno) VALUES
    (71, 1, 1, 2, 48, 2, 41, 71, 1),
    (71, 2, 2, 4, 4.5, 4.5, 41, 71, 2);
-- Goods go from 东区店's 东区仓 back to 总店's 主仓: the bill is the outgoing branch's.
INSERT INTO allot (allotid, code, billdate, shopid, opid, exemanid, insid, outsid, totalamt, memo)
VALUES (71, 'DB-71', '2024-06-16', 2, 2, 2, 1, 2, 65.24, '调整箱');
INSERT INTO dallot (allotid, itemno, goodsid, unitid, price, aprice, unitprice, quantity, amount, unitqty, batchcode) VALUES
    (71, 1, 1, 2, 1.8385, 1.8385, 44.1234, 24, 44.12, 1, NULL),
    (71, 2, 2, 4, 7.0433, 7.0433, 7.0433, 3, 21.12, 3, 'P7');
INSERT INTO income (incomeid, code, billdate, shopid, opid, empid, clientid, bankid, paytypeid, amount, settlementtype, memo)
VALUES (71, 'SR-71', '2024-06-17', 2, 2, 2, 2, 2, 2, 123.4567, 0, '收入未收');
-- Types of income and expense the target draws other ids for than the source holds.
INSERT INTO ietype (ietypeid, lcode, name, memo, flag, subid) VALUES
    (71, '0102', '差旅费', '出差', 'F', NULL), (72, '0201', '利息收入', NULL, 'T', 5);
INSERT INTO incomed (incomeid, itemno, ietypeid, amount) VALUES (71, 1, 4, 100.1234), (71, 2, 72, 23.3333);
INSERT INTO expense (expenseid, code, billdate, empid, shopid, opid, bankid, paytypeid, amount, settlementtype, memo)
VALUES (71, 'FY-71', '2024-06-18', 2, 2, 2, 2, 2, 76.5432, 0, '费用未付');
INSERT INTO expensed (expenseid, itemno, ietypeid, amount) VALUES (71, 1, 3, 50.1111), (71, 2, 71, 26.4321);
INSERT INTO purchaseapp (purchaseappid, code, billdate, clientid, shopid, opid, exemanid, bankid, paytypeid, appamt, taxrate, taxamt,
                         totalamt, paidamt, memo)
VALUES (71, 'FT-71', '2024-06-18', 1, 2, 2, 2, 2, 2, 12.3456, 6, 0.7407, 13.0863, 5.5, '分摊整箱');
-- The allocation shares its cost out over the lines of the purchase return PR-71 (of 总店's 主仓).
INSERT INTO purchaseappdetail (purchaseappid, itemno, goodsid, unitid, price, quantity, goodsamt, appamt, unitqty, unitprice, refertype,
                               referbillid, referitemno) VALUES
    (71, 1, 1, 2, 1.8801, 48, 90.24, 9.8765, 2, 45.1234, 8, 71, 1),
    (71, 2, 2, 4, 8.5678, 3, 25.70, 2.4691, 3, 8.5678, 8, 71, 2);
INSERT INTO combin (combinid, code, billdate, shopid, opid, exemanid, memo) VALUES (71, 'ZZ-71', '2024-06-19', 2, 2, 2, '组整箱');
INSERT INTO combin_o (combinid, itemno, goodsid, unitid, storeid, price, aprice, unitprice, quantity, unitqty, amount, batchcode) VALUES
    (71, 1, 1, 2, 2, 1.9123, 1.9012, 45.8952, 48, 2, 91.79, NULL),
    (71, 2, 2, 4, 2, 8.4321, 8.4371, 8.4321, 2, 2, 16.86, 'P7');
INSERT INTO combin_i (combinid, itemno, goodsid, unitid, storeid, price, aprice, unitprice, quantity, unitqty, amount, batchcode) VALUES
    (71, 1, 2, 4, 2, 9.8765, 9.8700, 9.8765, 5, 5, 49.38, 'P8'),
    (71, 2, 1, 2, 2, 2.4321, 2.4300, 58.3704, 24, 1, 58.37, NULL);
INSERT INTO movemoney (moveid, code, billdate, shopid, opid, empid, inbankid, outbankid, amount, checkno, memo)
VALUES (71, 'YH-71', '2024-06-20', 2, 2, 2, 1, 2, 1234.5678, 'CK-71', '取现');
