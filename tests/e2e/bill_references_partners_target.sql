-- A second branch with a store of the name the head branch's store has, and the goods 可乐
-- as the target spells it: a trailing blank, its specs in capitals.
INSERT INTO d_shop (shopid, code, lcode, name) VALUES (2, 'S2', '02', '东区店');
INSERT INTO l_store (storeid, name, shopid) VALUES (900, '东区仓', 1), (902, '东区仓', 2);
INSERT INTO l_goods (goodsid, code, name, specs) VALUES (500, 'G001', '可乐 ', '500ML');
INSERT INTO l_goodssku (skuid, goodsid) VALUES (5000, 500);
INSERT INTO l_goodsunit (unitid, goodsid, unitname, isbase, unittype, rate) VALUES (5001, 500, '瓶', 1, 0, 1);
-- Requisitions and material returns under char(20) codes, and a material return the target
-- holds under the code of a source requisition.
ALTER TABLE i_draw ALTER COLUMN billcode TYPE char(20);
INSERT INTO i_draw (billid, billcode, billkind, billstate, billdate, shopid, amount) VALUES (950, 'LL-5', 2, 0, '2024-05-30', 1, -2);
INSERT INTO i_drawdetail (billid, itemno, goodsid) VALUES (950, 1, 500);
