-- A small source account set with every master-data kind and the awkward cases: a code
-- and a name the new target already holds, three-level type trees, a goods with several
-- units and prices, an employee with a position and a duty, an operator linked to an
-- employee, a cash and a bank account, and the two inventory classes that are renamed.

INSERT INTO shop (shopid, code, name) VALUES (0, 'S0', '总部'), (1, 'S1', '总店'), (2, 'S2', '东区店');
INSERT INTO currency (moneyid, shopid, name, rate) VALUES (0, 1, '人民币', 1), (2, 1, '美元', 7.1);
INSERT INTO subject (subid, subcode, name, fullname, specialcode, dcflag, detailflag, moneyid, helpcode) VALUES
    (1, '1001', '库存现金', '库存现金', NULL, 'T', 'T', NULL, NULL),
    (2, '1002', '银行存款', '银行存款', NULL, 'T', 'F', NULL, NULL),
    (3, '100201', '工行', '银行存款-工行', NULL, 'T', 'T', NULL, 'YHCK-GH'),
    (4, '1405', '库存商品', '库存商品', NULL, 'T', 'T', NULL, NULL),
    (5, '6001', '主营业务收入', '主营业务收入', NULL, 'F', 'T', NULL, NULL);
INSERT INTO department (id, code, name, shopid) VALUES (1, 'D1', '采购部', 1), (2, 'D2', '销售部', 2);
INSERT INTO emptype (emptypeid, name) VALUES (1, '正式工'), (2, '临时工');
INSERT INTO o_position (id, code, name) VALUES (1, 'P1', '经理'), (2, 'P2', '店员');
INSERT INTO employ (empid, empcode, name, duty, postdate, sex, positionid, emptypeid, shopid, department) VALUES
    (1, 'E01', '张三', '店长', '2020-01-01', 'T', 1, 1, 1, 1),
    (2, 'E02', '李四', '店员', NULL, 'F', 2, 2, 2, 2),
    (3, 'E03', '王五', '店员', '2021-05-01', 'T', NULL, 1, 1, NULL);
INSERT INTO goodstype (goodstypeid, lcode, name) VALUES
    (1, '01', '食品'), (2, '0101', '饮料'), (3, '010101', '碳酸饮料'), (4, '02', '日用品');
INSERT INTO gcm (gcmid, name, kind, isubid, ssubid) VALUES
    (1, '库存商品', 0, 4, 5), (2, '折扣核算', 1, NULL, NULL), (3, '其他收费项目核算', 1, NULL, NULL);
INSERT INTO goods (goodsid, code, name, shortname, specs, kind, batchctrl, gcmid, goodstypeid, clientid) VALUES
    (1, 'G001', '可乐', '可乐瓶装', '500ml', 0, 'F', 1, 3, 1),
    (2, 'G002', '毛巾', NULL, '大号', 0, 'T', 2, 4, NULL),
    (3, 'G003', '纸巾', NULL, NULL, 0, NULL, 9, NULL, NULL);
INSERT INTO goodsunit (unitid, goodsid, unitname, unittype, rate, sprice, pprice) VALUES
    (1, 1, '瓶', 0, 1, 3, 2), (2, 1, '箱', 1, 24, 66, 45), (3, 1, '托', 2, 480, 1300, 900),
    (4, 2, '条', 0, 1, 12, 8);
INSERT INTO shopprice (shopid, unitid, sprice, pprice) VALUES (1, 1, 3.5, 2), (2, 1, 3.8, 2), (1, 2, 70, 45);
INSERT INTO area (areaid, lcode, name) VALUES (1, '01', '华东'), (2, '0101', '上海'), (3, '010101', '浦东');
INSERT INTO crm_tradertype (tradetypeid, lcode, name) VALUES (1, '01', '客户'), (2, '0101', '批发'), (3, '010101', '一级批发');
INSERT INTO client (clientid, code, shortname, name, clientkind, tradetypeid, areaid, shopid, departmentid, empid, traderid)
VALUES (1, 'C001', '可乐厂', '某某可乐厂', 2, 3, 3, 1, 1, 1, 1),
       (2, 'C002', '好客超市', NULL, 1, 2, 2, 2, NULL, NULL, 2);
INSERT INTO clientaddress (addressid, clientid, shipto, consignee, consigneephone) VALUES (1, 2, '浦东大道1号', '赵', '139');
INSERT INTO crm_linkman (linkmanid, traderid, code, name, sex) VALUES (1, 2, 'L1', '钱经理', 1);
INSERT INTO store (storeid, name, location, shopid) VALUES (1, '主仓', '一楼', 1), (2, '东区仓', NULL, 2);
INSERT INTO sat (satid, name, isin) VALUES (1, '采购入库', 'T'), (2, '领料出库', 'F');
INSERT INTO bank (bankid, name, flag, bankname, bankcode, shopid, subid) VALUES
    (1, '现金', 'F', NULL, NULL, 1, 1), (2, '工行基本户', 'T', '工商银行', '6222001', 1, 3);
INSERT INTO paytype (paytypeid, name, bankid) VALUES (1, '现金支付', 1), (2, '转账', 2);
INSERT INTO ietype (ietypeid, lcode, name, memo, flag, subid) VALUES
    (1, '01', '费用', NULL, 'F', NULL), (2, '0101', '办公费', '日常', 'F', NULL), (3, '010101', '文具', NULL, 'F', NULL),
    (4, '02', '收入', NULL, 'T', 5);
INSERT INTO operator (opid, opcode, opname, pass, descript, empid, shopid) VALUES
    (1, '001', '系统管理员', 'ABC123', NULL, NULL, 1), (2, '002', '收银员', 'Xy9#', '前台', 2, 2);
INSERT INTO j_project (projectid, code, name, fullname, shopid, empid, clientid) VALUES
    (1, 'J01', '门店改造', '东区门店改造工程', 2, 1, 2);
INSERT INTO assettype (id, name, remainrate) VALUES (1, '房屋建筑', 0.05), (2, '电子设备', 0.03);
INSERT INTO usedtype (id, name, depr) VALUES (1, '在用', 'T'), (2, '未使用', 'F');
INSERT INTO depreciate (id, name) VALUES (1, '平均年限法（一）'), (2, '平均年限法（二）'), (3, '不计提折旧');
INSERT INTO incrdecr (id, name, incrordecr) VALUES (1, '购入', 'T'), (2, '出售', 'F'), (3, '报废', 'F');
INSERT INTO flow (cashid, name, dcflag, detailflag) VALUES (1, '经营活动现金流入', 'T', 'F'), (101, '销售商品收到的现金', 'T', 'T');
