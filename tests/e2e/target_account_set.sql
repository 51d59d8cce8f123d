-- What a newly created target account set already holds: the head branch, the local
-- currency, the top-level subjects and the target product's own default lists.

INSERT INTO d_shop (shopid, code, lcode, name) VALUES (1, 'S1', '01', '总店');
INSERT INTO al_money (moneyid, code, name, rate, calctype) VALUES (1, '人民币', '人民币', 1, 0);
INSERT INTO al_subject (subjectid, subcode, sclevels, subtypeid, name, allsubname, isdebit, isdetail) VALUES
    (1, '1001', 1, 0, '库存现金', '库存现金', 1, 1),
    (2, '1002', 1, 0, '银行存款', '银行存款', 1, 1),
    (3, '1405', 1, 0, '库存商品', '库存商品', 1, 1),
    (4, '6001', 1, 0, '主营业务收入', '主营业务收入', 0, 1);
INSERT INTO m_operator (opid, opcode, opname) VALUES (1, '001', '系统管理员');
INSERT INTO al_fadeprmethod (deprmethodid, name) VALUES (1, '不提折旧');
INSERT INTO am_kind (id, kind, name, kindname) VALUES (1, 101, '现金', '结算方式');
