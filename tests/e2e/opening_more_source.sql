-- What the sweep's opening account set holds besides the end-to-end one's: a batch keyed once
-- in full width with a trailing blank (one batch all the same with B01), and a payable with a
-- credit balance at the start of the year, paid off in part and added to since.
INSERT INTO detailbillflow (id, billtype, goodsid, storeid, inqty, outqty, inamt, outamt, batchcode, produceddate, validdate) VALUES
    (5, 1, 2, 2, 3, 0, 24, 0, 'Ｂ01 ', '2023-11-01', '2025-11-01');
INSERT INTO subject (subid, subcode, name, fullname, specialcode, dcflag, detailflag, moneyid, helpcode) VALUES
    (6, '2202', '应付账款', '应付账款', NULL, 'F', 'T', NULL, NULL);
INSERT INTO balance (yearmon, subid, moneyid, ybdebit, ybcredit, ybrawdebit, ybrawcredit, ydebit, ycredit, yrawdebit, yrawcredit,
                     edebit, ecredit, erawdebit, erawcredit)
VALUES (202402, 6, 0, 0, 700.25, 0, 700.25, 100.5, 250.75, 100.5, 250.75, 0, 850.5, 0, 850.5);
