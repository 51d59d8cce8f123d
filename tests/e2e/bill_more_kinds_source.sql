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
INSERT INTO charge (chargeid, code, billdate, clientid, shopid, opid, bankid, paytypeid, ispc, amount, disc, discamount, factamount)
VALUES (62, 'YS-62', '2024-06-21', 2, 1, 2, 1, 1, 1, 20, 100, 0, 20),
       (63, 'YSC-63', '2024-06-22', 2, 1, 2, 1, 1, 2, 5, 100, 0, 5);
INSERT INTO chargedetail (chargeid, itemno, refertype, referbillid, amount) VALUES (62, 1, NULL, NULL, 20), (63, 1, 28, 61, 5);
