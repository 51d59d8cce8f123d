-- A second branch, a store name held by a store of each branch, and transfer codes kept as
-- char(20).
INSERT INTO d_shop (shopid, code, lcode, name) VALUES (2, 'S2', '02', '东区店');
INSERT INTO l_store (storeid, name, shopid) VALUES (900, '东区仓', 1), (902, '东区仓', 2);
ALTER TABLE i_allot ALTER COLUMN billcode TYPE char(20);
