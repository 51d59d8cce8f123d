-- Two stores of one name that the target already holds: the mapping tables keep the lower id.
INSERT INTO l_store (storeid, name, shopid) VALUES (900, '东区仓', 1), (901, '东区仓', 1);
