#include "sweep_fields.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <map>

#include "data/errors.h"
#include "sweep.h"

namespace sweep {
// Names of their own: the unity build puts this file beside sweep.cpp.
namespace {

using FieldRows = QList<QStringList>;

FieldRows FieldQuery(data::Session& s, const QString& sql) { return SqlRows(s, sql); }

// A partner as its kind finds it: %1 is the id column on the row. Branch names are the
// same on both sides (the branch kind matches by name), so a store is its name and its
// branch's name.
struct Partner {
    const char* target;
    const char* source;
};
const Partner kStore{
    "(select x.name || '@' || coalesce(b.name, '') from l_store x left join d_shop b on b.shopid = x.shopid where x.storeid = %1)",
    "(select x.name || '@' || coalesce(b.name, '') from dbo.store x left join dbo.shop b on b.shopid = x.shopid where x.storeid = %1)"};
const Partner kTrader{"(select x.code from l_trader x where x.traderid = %1)", "(select x.code from dbo.client x where x.clientid = %1)"};
const Partner kGoods{"(select x.code from l_goods x where x.goodsid = %1)", "(select x.code from dbo.goods x where x.goodsid = %1)"};
const Partner kBranch{"(select x.name from d_shop x where x.shopid = %1)", "(select x.name from dbo.shop x where x.shopid = %1)"};
const Partner kDepartment{"(select x.name from l_department x where x.departmentid = %1)",
                          "(select x.name from dbo.department x where x.id = %1)"};
// The bills find their salesman, operator, project, account and pay method by name.
const Partner kEmployee{"(select x.name from l_employ x where x.empid = %1)", "(select x.name from dbo.employ x where x.empid = %1)"};
const Partner kOperator{"(select x.opname from m_operator x where x.opid = %1)",
                        "(select x.opname from dbo.operator x where x.opid = %1)"};
const Partner kProject{"(select x.name from al_project x where x.projectid = %1)",
                       "(select x.name from dbo.j_project x where x.projectid = %1)"};
// A project's trader is found by the name traders are written under, the source's short name.
const Partner kTraderByName{"(select x.name from l_trader x where x.traderid = %1)",
                            "(select x.shortname from dbo.client x where x.clientid = %1)"};
// An employee's position and type are found by name; the duty is the source's own text, an
// entry of the target's duty list (a blank one is none).
const Partner kPosition{"(select x.name from o_position x where x.id = %1)", "(select x.name from dbo.o_position x where x.id = %1)"};
const Partner kEmployeeType{"(select x.name from l_emptype x where x.emptypeid = %1)",
                            "(select x.name from dbo.emptype x where x.emptypeid = %1)"};
const Partner kDuty{"(select x.name from am_kind x where x.kind = 122 and x.id = %1)", "%1"};
const Partner kAccount{"(select x.name from ac_account x where x.accountid = %1)", "(select x.name from dbo.bank x where x.bankid = %1)"};
// A contact's trader: the client whose own traderid the contact names.
const Partner kContactTrader{"(select x.code from l_trader x where x.traderid = %1)",
                             "(select min(x.code) from dbo.client x where x.traderid = %1)"};
// A line's unit is found by its name among its goods' units.
const Partner kUnit{"(select x.unitname from l_goodsunit x where x.unitid = %1)",
                    "(select x.unitname from dbo.goodsunit x where x.unitid = %1)"};
const Partner kPayMethod{"(select x.name from l_paymethod x where x.paymethodid = %1)",
                         "(select x.name from dbo.paytype x where x.paytypeid = %1)"};
// Subjects are found by their full name.
const Partner kSubject{"(select x.allsubname from al_subject x where x.subjectid = %1)",
                       "(select x.fullname from dbo.subject x where x.subid = %1)"};
// The fixed-asset lists are found by name; the target keeps one straight-line method for the
// source's two.
const Partner kAssetType{"(select x.name from al_fatype x where x.fatypeid = %1)", "(select x.name from dbo.assettype x where x.id = %1)"};
const Partner kAssetStatus{"(select x.name from al_fastatus x where x.statusid = %1)",
                           "(select x.name from dbo.usedtype x where x.id = %1)"};
const Partner kIncreaseType{"(select x.name from al_fanewtype x where x.newtypeid = %1)",
                            "(select x.name from dbo.incrdecr x where x.id = %1)"};
const Partner kDeprMethod{"(select x.name from al_fadeprmethod x where x.deprmethodid = %1)",
                          "(select case when x.name in ('平均年限法（一）', '平均年限法（二）') then '平均年限法' else x.name end"
                          " from dbo.depreciate x where x.id = %1)"};
// Traders and goods file under a type, an area and an inventory class, found by the type's full
// name: the type written from the source's, whose code the target keeps.
const Partner kTraderType{"(select x.code from l_tradertype x where x.tradetypeid = %1)",
                          "(select x.lcode from dbo.crm_tradertype x where x.tradetypeid = %1)"};
const Partner kArea{"(select x.code from l_area x where x.areaid = %1)", "(select x.lcode from dbo.area x where x.areaid = %1)"};
const Partner kGoodsType{"(select x.code from l_goodstype x where x.gdtypeid = %1)",
                         "(select 'C-' || x.lcode from dbo.goodstype x where x.goodstypeid = %1)"};
const Partner kInventoryClass{"(select x.name from l_gcm x where x.gcmid = %1)",
                              "(select case when x.name = '折扣核算' then '折扣' when x.name = '其他收费项目核算' then '其他收入' else x.name end"
                              " from dbo.gcm x where x.gcmid = %1)"};
// A line's type of income or expense, by the type's code (the target keeps the source's code).
const Partner kIncomeExpenseType{"(select x.code from l_ietype x where x.ietypeid = %1)",
                                 "(select x.lcode from dbo.ietype x where x.ietypeid = %1)"};
// An account's bank row, by its bank's name and number; the source's rule gives the text itself.
const Partner kBankRow{"(select x.bankname || '#' || x.accountno from al_bank x where x.bankid = %1)", "%1"};
// A store by its name alone, as a kind finds the store of a bill it refers to.
const Partner kStoreName{"(select x.name from l_store x where x.storeid = %1)", "%1"};
// An in/out type, by its name; the source's rule gives the name itself.
const Partner kIoTypeName{"(select x.name from l_iotype x where x.iotypeid = %1)", "%1"};
// The bill a line refers to in the target, by the code of the bill its kind and id find there:
// a kind that names another table, or an id of another bill, finds another code or none.
#define REFERRED_BILL(kind, id)                                                                                        \
    "(case " kind " when 2 then (select x.billcode from p_order x where x.billid = " id ")"                              \
    " when 3 then (select x.billcode from p_value x where x.billid = " id ")"                                           \
    " when 4 then (select x.billcode from p_purchase x where x.billid = " id ")"                                        \
    " when 12 then (select x.billcode from s_order x where x.billid = " id ")"                                          \
    " when 13 then (select x.billcode from s_deputesale x where x.billid = " id ")"                                     \
    " when 14 then (select x.billcode from s_sale x where x.billid = " id ")"                                           \
    " when 25 then (select x.billcode from i_draw x where x.billid = " id ")"                                           \
    " when 40 then (select x.billcode from p_ppurchaseapp x where x.billid = " id ")"                                   \
    " when 52 then (select x.billcode from b_expense x where x.billid = " id ")"                                        \
    " when 53 then (select x.billcode from b_income x where x.billid = " id ")"                                         \
    " when 76 then (select x.billcode from d_request x where x.billid = " id ")  end)"
const Partner kReferredBillById{REFERRED_BILL("t.referbilltype", "%1"), "%1"};
const Partner kReferredBillByKind{REFERRED_BILL("%1", "t.referbillid"), "%1"};
// A type's parent in a tree: the target's by its id, the source's by the code its own code
// extends by two characters (the source's full-name functions walk the codes so).
const Partner kTraderTypeParent{"(select x.code from l_tradertype x where x.tradetypeid = %1)", "%1"};
const Partner kIncomeExpenseTypeParent{"(select x.code from l_ietype x where x.ietypeid = %1)", "%1"};
const Partner kGoodsTypeParent{"(select x.code from l_goodstype x where x.gdtypeid = %1)", "%1"};
const Partner kAreaParent{"(select x.code from l_area x where x.areaid = %1)", "%1"};

struct Field {
    const char* target;
    // A column of the source row, or a statement over it in brackets (a header's column for
    // its lines, a figure with its sign turned).
    const char* source;
    const Partner* partner = nullptr;
    // What a NULL source value is written as by the kind's rule (a trader's NULL credit is 0).
    const char* nullAs = nullptr;
    // A spelling the kind sets itself (a batch code): compared trailing blanks and all, case and
    // width aside (a batch the target already holds for the goods keeps the target's spelling;
    // that each batch has one spelling is judged beside the neighbours).
    bool exact = false;
};
using Fields = std::vector<Field>;
// The source of a field a kind leaves empty: compared with no value.
const char* const kNoValue = "(NULL)";

// One kind's target table filled from one source table: the records are paired by their key
// (a code, or a header's code and an item number).
struct FieldMap {
    Mode mode;
    const char* targetTable;
    const char* sourceTable;
    const char* targetKey;  // over t
    const char* sourceKey;  // over s
    Fields fields;
    // Target columns the kind writes otherwise (a constant, a computed figure, a key drawn):
    // no source column to compare with.
    const char* otherwise = "";
    // The rows of each side the kind reads or writes, when the table holds those of other kinds.
    const char* sourceWhere = "";
    const char* targetWhere = "";
};

#define BILL_KEY(header, idColumn) "(select h.code from dbo." header " h where h." idColumn " = s." idColumn ") || '#' || s.itemno"
#define TARGET_LINE_KEY(header) "(select h.billcode from " header " h where h.billid = t.billid) || '#' || t.itemno"
// A line's column that its header holds in the source.
#define HEADER_COLUMN(header, idColumn, column) "(select h." column " from dbo." header " h where h." idColumn " = s." idColumn ")"

Fields operator+(Fields a, const Fields& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A bill's code and date, and the partners every header names by the source's own columns.
Fields BillIdentity() { return {{"billcode", "code"}, {"billdate", "billdate"}}; }
Fields HeaderPartners(const char* employee = "exemanid", bool department = true) {
    Fields f{{"shopid", "shopid", &kBranch}, {"empid", employee, &kEmployee}, {"opid", "opid", &kOperator}};
    if (department) f.push_back({"departmentid", "departmentid", &kDepartment});
    return f;
}
// The trader, and the settling trader the same one (payments and receipts keep no settling trader).
Fields Trader(const char* column = "clientid", bool settling = true) {
    Fields f{{"traderid", column, &kTrader}};
    if (settling) f.push_back({"ctraderid", column, &kTrader});
    return f;
}
Fields Project() { return {{"projectid", "projectid", &kProject}}; }
Fields Remark() { return {{"remark", "memo"}}; }
// The header of purchase and sales bills. Its contact, in the orders' contactor and the other
// bills' linkman, is the name of the contact the bill links, else the source's own text.
Fields CommonHeader(const char* contact, const char* employee = "exemanid") {
    return BillIdentity() + Trader() + HeaderPartners(employee) + Project() + Fields{{"contactphone", "phone"}} + Remark() +
           Fields{{contact, "(coalesce((select lm.name from dbo.crm_linkman lm where lm.id = s.linkmanid), s.contator))"}};
}
Fields PurchaseBillHeader() { return CommonHeader("linkman") + Fields{{"notetype", "billtypeid"}, {"contactfax", "fax"}}; }
// A goods line of purchase and sales bills as it is copied; the signed figures apart.
Fields LineGoods() { return {{"goodsid", "goodsid", &kGoods}}; }
Fields LinePrices() {
    return {{"price", "price"}, {"disc", "disc"}, {"taxrate", "taxrate"}, {"unitprice", "unitprice"}, {"validdate", "validdate"},
            {"lcprice", "price"}, {"lcunitprice", "unitprice"}, {"productdate", "produceddate"}, {"origtaxprice", "nprice"}};
}
Fields LineFigures() {
    return {{"quantity", "quantity"},   {"amount", "amount"},       {"taxamt", "taxamt"},         {"goodsamt", "goodsamt"},
            {"lcamount", "amount"},     {"lctaxamt", "taxamt"},     {"lcgoodsamt", "goodsamt"},   {"unitquantity", "unitqty"},
            {"unitqty1", "unitqty"}};
}
Fields LineFiguresTurned() {
    return {{"quantity", "(-s.quantity)"},   {"amount", "(-s.amount)"},     {"taxamt", "(-s.taxamt)"},
            {"goodsamt", "(-s.goodsamt)"},   {"lcamount", "(-s.amount)"},   {"lctaxamt", "(-s.taxamt)"},
            {"lcgoodsamt", "(-s.goodsamt)"}, {"unitquantity", "(-s.unitqty)"}, {"unitqty1", "(-s.unitqty)"}};
}
// A goods line's unit, by its name, and its batch in the one spelling the bills and the
// opening stock write (trailing blanks dropped, NULL staying NULL).
Fields LineUnitAndBatch() { return {{"unitid", "unitid", &kUnit}, {"batchcode", "(rtrim(s.batchcode))", nullptr, nullptr, true}}; }
// The taxed unit price (the unit price with its tax, at six places) and the original price
// before tax (the source's taxed price without it): a NULL tax rate is no tax.
#define TAX_FACTOR "(1 + coalesce(s.taxrate, 0) / 100)"
Fields LineTaxPrices() {
    return {{"taxprice", "(round(s.unitprice * " TAX_FACTOR ", 6))"}, {"lctaxprice", "(round(s.unitprice * " TAX_FACTOR ", 6))"},
            {"origprice", "(s.nprice / " TAX_FACTOR ")"}};
}
// The bill a line refers to, by the source's code of it and the referred item: none where the
// source names no bill of a known type.
#define REFERRED_CODE "(dbo.getreferbillcode(s.refertype, s.referbillid))"
Fields LineReference() {
    return {{"referbillcode", REFERRED_CODE},
            {"referitemno", "(case when " REFERRED_CODE " is not null then s.referitemno end)"},
            {"referbillid", REFERRED_CODE, &kReferredBillById},
            {"referbilltype", REFERRED_CODE, &kReferredBillByKind}};
}
// A payment's, a receipt's or an offset's line names the bill it settles by the code the
// source's view of settleable bills gives for the line's kind and id; of the eight kinds the
// lines follow, the target's copy of that bill by its kind and id, and no referred item (0).
#define SETTLED_CODE(view) "(select v.billcode from dbo." view " v where v.billtypeid = s.refertype and v.billid = s.referbillid)"
#define SETTLED_KIND "coalesce(s.refertype, 0) in (7, 8, 2, 4, 28, 17, 18, 43)"
// `kind` is the header's kind of the line (a payment, a prepayment, an offset) and `followed`
// that kind's value for which the reference is followed.
#define SETTLED_WHEN(header, idColumn, kind, followed) \
    "(select h." kind " from dbo." header " h where h." idColumn " = s." idColumn ") = " followed " and " SETTLED_KIND
#define SETTLED_REFERENCE(view, when, codeOnEveryLine)                                                                     \
    Fields {                                                                                                               \
        {"referbillcode", codeOnEveryLine ? SETTLED_CODE(view) : "(case when " when " then " SETTLED_CODE(view) " end)"},   \
            {"referbilltype", "(case when " when " then " SETTLED_CODE(view) " end)", &kReferredBillByKind},             \
            {"referbillid", "(case when " when " then " SETTLED_CODE(view) " end)", &kReferredBillById},                 \
            {"referitemno", "(case when " when " then 0 end)"}                                                           \
    }
// A goods line that refers to a bill of the source kinds given (`refertype`): the target's copy
// of it by its kind and id, and the referred item (its code, where the kind writes it, is a
// field of the kind's own).
#define REFERRED_OF(kinds) "(case when s.refertype in (" kinds ") then dbo.getreferbillcode(s.refertype, s.referbillid) end)"
#define REFERENCE_OF(kinds)                                                                                               \
    Fields {                                                                                                              \
        {"referbilltype", REFERRED_OF(kinds), &kReferredBillByKind}, {"referbillid", REFERRED_OF(kinds), &kReferredBillById}, \
            {"referitemno", "(case when s.refertype in (" kinds ") then s.referitemno end)"}                            \
    }
// Reference columns a kind never writes: compared with no value, so that one written shows.
Fields NoReference(bool code = true) {
    Fields f{{"referbilltype", kNoValue}, {"referbillid", kNoValue}, {"referitemno", kNoValue}};
    if (code) f.push_back({"referbillcode", kNoValue});
    return f;
}
// What a return paid back with it: its whole total and the paying account when it was refunded.
Fields ReturnPaidBack() {
    return {{"payamt", "(case when s.backmoney = 'T' then -s.totalamt else 0 end)"},
            {"lcpayamt", "(case when s.backmoney = 'T' then -s.totalamt else 0 end)"},
            {"accountid", "(case when s.backmoney = 'T' then s.bankid end)", &kAccount}};
}
// What a bill settled at once (settlement type 1) paid, and how: nothing of it otherwise.
Fields SettledAtOnce() {
    return {{"payamt", "(case when s.settlementtype = 1 then s.amount end)"},
            {"lcpayamt", "(case when s.settlementtype = 1 then s.amount end)"},
            {"accountid", "(case when s.settlementtype = 1 then s.bankid end)", &kAccount},
            {"paymethodid", "(case when s.settlementtype = 1 then s.paytypeid end)", &kPayMethod}};
}
Fields CommonLine() {
    return LineGoods() + LinePrices() + LineFigures() + Fields{{"islargess", "ispresent"}} + LineUnitAndBatch() + LineTaxPrices();
}
// The priced line of the warehouse bills (an average price as the line's price).
Fields PricedLine(bool turned = false) {
    Fields f = LineGoods() + LineUnitAndBatch() + Fields{{"price", "aprice"}, {"unitprice", "unitprice"}, {"aprice", "aprice"}, {"productdate", "produceddate"},
                                    {"validdate", "validdate"}};
    if (turned) return f + Fields{{"quantity", "(-s.quantity)"}, {"amount", "(-s.amount)"}, {"unitquantity", "(-s.unitqty)"}, {"unitqty1", "(-s.unitqty)"}};
    return f + Fields{{"quantity", "quantity"}, {"amount", "amount"}, {"unitquantity", "unitqty"}, {"unitqty1", "unitqty"}};
}

// The target's own keys of the line (its header's drawn id; its item, the source's, is part of
// the key the records are paired by) and its goods' sku, which the source has none of.
// Orders, consignments, transfers, product receipts, assemblies and stock requests name no
// referred bill: their line tables hold no reference columns.
const char* const kLineOtherwise = "billid itemno skuid";
// A payment's or receipt's line beside its keys: its currency is the one local currency (no
// source column), and the whole discount goes on the line the source returns first, an order
// no column of the source gives (which line is first is the server's choice).
const char* const kSettlingLineOtherwise = "billid itemno moneyid disc discamt factamt lcfactamt";
// contactor, linkman: the contact column a kind's map does not name is never written.
const char* const kHeaderOtherwise = "billid billkind billstate moneyid exrate contactor linkman";

// The code of a tree type's parent: the type whose code is its own code without the last two
// characters, as the source compares codes (letter case and width aside), none at the top
// level; `prefix` is the text the kind puts before a code.
#define PARENT_CODE(sourceTable, prefix)                                                                               \
    "(case when length(rtrim(s.lcode)) > 2 then " prefix "(select min(x.lcode) from dbo." sourceTable                  \
    " x where x.lcode = left(rtrim(s.lcode), length(rtrim(s.lcode)) - 2)) end)"
// A type tree: the code is the source's (after `prefix`), the target's own lcode is drawn
// under the parent's.
#define TYPE_TREE(targetTable, sourceTable, idColumn, prefix, parent, ...)                                            \
    FieldMap {                                                                                                        \
        Mode::MasterData, targetTable, sourceTable, "t.code", prefix "s.lcode",                                       \
            Fields{{"code", "(" prefix "s.lcode)"}, {"name", "name"},                                                 \
                   {"parentid", PARENT_CODE(sourceTable, prefix), parent}} +                                          \
                Fields{__VA_ARGS__},                                                                                  \
            idColumn " lcode"                                                                                         \
    }

#define INVENTORY_CLASS_NAME "(case when s.name = '折扣核算' then '折扣' when s.name = '其他收费项目核算' then '其他收入' else s.name end)"

// Whether a card is depreciated by its work.
#define UNITS_OF_WORK "(select x.name from dbo.depreciate x where x.id = s.depreciateid) = '工作量法'"

// The settlement row of payments and receipts: its account and pay method, the account's bank
// and number, the check and the amount.
#define SETTLEMENT                                                                                                    \
    Fields {                                                                                                          \
        {"accountid", "bankid", &kAccount}, {"paymethodid", "paytypeid", &kPayMethod},                                \
            {"bank", "(select b.bankname from dbo.bank b where b.bankid = s.bankid)"},                                \
            {"bankaccno", "(select b.bankcode from dbo.bank b where b.bankid = s.bankid)"}, {"checkno", "checkno"},    \
            {"amount", "amount"}, {"lcamount", "amount"}, {"covtamount", "amount"}                                    \
    }
#define SETTLEMENT_OTHERWISE "billid itemno moneyid exrate covtmoneyid covtexrate"

// A bill's one schedule row, by its header's code.
#define SCHEDULE_KEY(header) "(select h.billcode from " header " h where h.billid = t.billid)"
// The day a bill falls due: its date and its term (none is on the day).
#define DUE_DATE "(s.billdate::date + coalesce(s.termdays, 0))"
#define OPEN_AMOUNT "(case when s.settlementtype = 1 then 0 else coalesce(s.amount, 0) end)"
// An offset line's keys: its header's drawn id and its item (the source's, part of its key).
#define OFFSET_LINE_OTHERWISE "billid itemno"

#define HEADER_STORE(header, idColumn, column)                                                      \
    Field { "storeid", "(select h." column " from dbo." header " h where h." idColumn " = s." idColumn ")", &kStore }

// An opening bill's line carries what is still open of it: its quantity in its unit, that
// times the unit's rate in the base unit, and its amount at the unit price.
#define UNIT_RATE "(select case when u.rate > 0 then u.rate else 1 end from dbo.goodsunit u where u.unitid = s.unitid)"
#define OPEN_OF_VALUED "(s.unitqty - coalesce(s.returnqty, 0))"
#define OPEN_OF_CONSIGNED "(s.unitqty - coalesce(s.returnqty, 0) - coalesce(s.settledqty, 0))"
#define OPEN_LINE(open)                                                                                              \
    Fields {                                                                                                         \
        {"unitquantity", open}, {"quantity", "(" open " * " UNIT_RATE ")"},                                          \
            {"amount", "(round(coalesce(s.unitprice, 0) * " open ", 2))"},                                           \
            {"lcamount", "(round(coalesce(s.unitprice, 0) * " open ", 2))"}                                          \
    }

const std::vector<FieldMap>& Maps() {
    static const std::vector<FieldMap> maps = {
        {Mode::MasterData, "l_trader", "client", "t.code", "s.code",
         {{"code", "code"}, {"name", "shortname"}, {"legalrep", "legalrep"}, {"contactor", "contator"},
          {"phone", "mobilephone"}, {"tel1", "phone"}, {"fax", "fax"}, {"zip", "zip"}, {"address", "address"},
          {"url", "url"}, {"bank", "bank"}, {"bankaccno", "bankid"}, {"taxno", "taxid"}, {"credit", "credit", nullptr, "0"},
          {"shiptype", "shiptype"}, {"shipto", "shipto"}, {"remark", "memo"}, {"speedsymbol", "pyassist"},
          {"lev", "lev"}, {"shopid", "shopid", &kBranch}, {"departmentid", "departmentid", &kDepartment},
          {"tradetypeid", "tradetypeid", &kTraderType}, {"areaid", "areaid", &kArea}, {"isexpress", "isexpress"},
          {"empid", "empid", &kEmployee},
          // A trader's kind makes it a customer (1) or a supplier (2); a full name of blanks or
          // none is its short name.
          {"isclient", "(case when s.clientkind = 1 then 1 else 0 end)"}, {"isvendor", "(case when s.clientkind = 2 then 1 else 0 end)"},
          {"fullname", "(case when trim(coalesce(s.name, '')) = '' then s.shortname else s.name end)"}},
         "traderid"},
        // A trader's delivery addresses, by the address and the trader's code.
        {Mode::MasterData, "l_traderaddress", "clientaddress",
         "t.detailaddress || '#' || (select x.code from l_trader x where x.traderid = t.traderid)",
         "s.shipto || '#' || (select x.code from dbo.client x where x.clientid = s.clientid)",
         {{"traderid", "clientid", &kTrader}, {"detailaddress", "shipto"}, {"goodsreceiver", "consignee"},
          {"phonenumber", "consigneephone"}},
         "addressid"},
        // A trader's contacts, by the contact's code (its name when it has none) and the trader's
        // code: a line about the trader alone does not name its contacts. A NULL sex is 0.
        {Mode::MasterData, "c_contact", "crm_linkman",
         "t.code || '#' || (select x.code from l_trader x where x.traderid = t.clientid)",
         "coalesce(s.code, s.name) || '#' || (select min(x.code) from dbo.client x where x.traderid = s.traderid)",
         {{"clientid", "traderid", &kContactTrader}, {"code", "(coalesce(s.code, s.name))"}, {"name", "name"},
          // A number here, not the flag the other kinds' sex is: read apart from the flag rule.
          {"sex", "(s.sex)", nullptr, "0"}, {"department", "department"}, {"duty", "duty"}, {"phone", "tel1"}, {"mobile", "phone"},
          {"email", "email"}, {"address", "address"}, {"fax", "fax"}, {"remark", "remark"}, {"mainlink", "ismaster"},
          {"birthdaydate", "birthday"}},
         "id closed opid opdate"},
        {Mode::MasterData, "d_shop", "shop", "t.code", "s.code",
         {{"code", "code"}, {"name", "name"}, {"bank", "bank"}, {"bankaccno", "bankaccno"}, {"taxno", "taxno"}, {"address", "address"},
          {"phone", "phone"}},
         // A branch is written open: closed is the table's own default.
         "shopid lcode closed", "s.shopid <> 0"},
        {Mode::MasterData, "al_money", "currency", "t.name", "s.name", {{"code", "name"}, {"name", "name"}, {"rate", "rate"}},
         "moneyid calctype", "s.moneyid not in (0, 99)"},
        // A new subject's level is its code's length in the target's structure, its type its
        // parent's (0 at the top level).
        {Mode::MasterData, "al_subject", "subject", "t.subcode", "s.subcode",
         {{"subcode", "subcode"}, {"name", "name"}, {"allsubname", "fullname"}, {"helpcode", "helpcode"}, {"isdebit", "dcflag"},
          {"isdetail", "detailflag"}},
         "subjectid sclevels subtypeid"},
        {Mode::MasterData, "l_department", "department", "t.code", "s.code",
         {{"code", "code"}, {"name", "name"}, {"shopid", "shopid", &kBranch}}, "departmentid"},
        {Mode::MasterData, "o_position", "o_position", "t.code", "s.code", {{"code", "code"}, {"name", "name"}}, "id"},
        {Mode::MasterData, "l_employ", "employ", "t.code", "s.empcode",
         {{"code", "empcode"}, {"name", "name"}, {"culture", "culture"}, {"joindate", "(coalesce(s.postdate, s.joinworktime))"},
          {"postdate", "postdate"}, {"sex", "sex"}, {"birthday", "birthday"}, {"idcard", "idcard"}, {"address", "address"},
          {"tel1", "telephone"}, {"homephone", "homephone"}, {"zip", "postcode"}, {"email", "email"}, {"remark", "memory"},
          {"sign", "sign"}, {"pay", "pay"}, {"academy", "academy"}, {"specialty", "specialty"}, {"useexfee", "incometax"},
          {"departmentid", "department", &kDepartment}, {"shopid", "shopid", &kBranch}, {"positionid", "positionid", &kPosition},
          {"emptypeid", "emptypeid", &kEmployeeType}, {"duty", "(case when trim(s.duty) <> '' then s.duty end)", &kDuty},
          // The bank account: the bank's name and the account's number in one text.
          {"bankaccno", "((case when trim(coalesce(s.bank, '')) = '' then '' else s.bank end) ||"
                        " (case when trim(coalesce(s.bankno, '')) = '' then '' else s.bankno end))"}},
         // isrep: the operators' kind marks the employee of an operator it writes (one it
         // refuses marks none); the root address is the target's empty one, and the source
         // keeps no second phone.
         "empid rootaddress tel2 isrep"},
        // A goods' units, by the unit's name (what a line names the unit by) and the goods' code
        // (the blank unit the kind adds to every goods has no source row). A base unit without a
        // usable rate takes 1; the others are refused.
        {Mode::MasterData, "l_goodsunit", "goodsunit",
         "t.unitname || '#' || (select x.code from l_goods x where x.goodsid = t.goodsid)",
         "s.unitname || '#' || (select x.code from dbo.goods x where x.goodsid = s.goodsid)",
         {{"goodsid", "goodsid", &kGoods}, {"unitname", "unitname"}, {"rate", "(case when s.rate > 0 then s.rate else 1 end)"},
          {"isbase", "(case when coalesce(s.unittype, 0) = 0 then 1 else 0 end)"},
          {"isstore", "(case when coalesce(s.unittype, 0) = 0 then 1 else 0 end)"}, {"sprice", "sprice"}, {"pprice", "pprice"},
          {"lprice1", "lprice1"}, {"lprice2", "lprice2"}, {"lprice3", "lprice3"}, {"lprice4", "lprice4"}, {"lprice5", "lprice5"},
          {"vipprice", "vipprice"}, {"lowprice", "minsprice"}, {"barcode", "barcode"}},
         "unitid unittype issale ispurchase sequence", "", "t.unittype = 0"},
        // A goods' prices of a branch, by the goods' code, the unit's name and the branch's name.
        {Mode::MasterData, "l_goodsprice", "shopprice",
         "(select x.code || '#' || u.unitname from l_goodsunit u join l_goods x on x.goodsid = u.goodsid where u.unitid = t.unitid)"
         " || '@' || (select b.name from d_shop b where b.shopid = t.shopid)",
         "(select x.code || '#' || u.unitname from dbo.goodsunit u join dbo.goods x on x.goodsid = u.goodsid where u.unitid = s.unitid)"
         " || '@' || (select b.name from dbo.shop b where b.shopid = s.shopid)",
         {{"goodsid", "(select u.goodsid from dbo.goodsunit u where u.unitid = s.unitid)", &kGoods}, {"shopid", "shopid", &kBranch},
          {"sprice", "sprice"}, {"pprice", "pprice"}, {"lprice1", "lprice1"}, {"lprice2", "lprice2"}, {"lprice3", "lprice3"},
          {"lprice4", "lprice4"}, {"lprice5", "lprice5"}, {"vipprice", "vipprice"}},
         // The unit is the one written for the source unit: the key names it.
         "unitid"},
        {Mode::MasterData, "l_goods", "goods", "t.code", "s.code",
         {{"code", "code"}, {"name", "name"}, {"specs", "specs"}, {"kind", "kind"}, {"costtype", "inf_costingtypeid"},
          {"validdates", "validdates"}, {"cancmb", "cancmb"}, {"guserdef1", "goodsuserdef1"}, {"guserdef2", "goodsuserdef2"},
          {"guserdef3", "goodsuserdef3"}, {"guserdef4", "goodsuserdef4"}, {"guserdef5", "goodsuserdef5"}, {"guserdef6", "goodsuserdef6"},
          {"guserdef7", "goodsuserdef7"}, {"guserdef8", "goodsuserdef8"}, {"guserdef9", "goodsuserdef9"}, {"guserdef10", "goodsuserdef10"},
          {"minpurchaseqty", "minpurcaseqty"}, {"orderaddqty", "orderaddqty"}, {"leadtime", "leadtime"}, {"speedsymbol", "pyassist"},
          {"isbatch", "batchctrl"}, {"pointrate", "scorerate"}, {"changepoint", "subducescore"}, {"rate", "saletaxrate"},
          {"taxitemcode", "taxitemcode"}, {"zerotax", "zerotax"}, {"zerotaxkind", "zerotaxkind"},
          {"gdtypeid", "goodstypeid", &kGoodsType}, {"gcmid", "gcmid", &kInventoryClass},
          // A short name of blanks is none; the supplier is the trader of the source's, found by
          // the name traders are written under.
          {"shortname", "(case when trim(s.shortname) <> '' then s.shortname end)"}, {"traderid", "clientid", &kTraderByName}},
         // The stock figures are the table's defaults: the openings write them.
         "goodsid aprice quantity extqty realqty realextqty"},
        // A store's name is its code in the target, and names repeat across branches.
        {Mode::MasterData, "l_store", "store", "t.name || '@' || coalesce((select b.name from d_shop b where b.shopid = t.shopid), '')",
         "s.name || '@' || coalesce((select b.name from dbo.shop b where b.shopid = s.shopid), '')",
         {{"code", "name"}, {"name", "name"}, {"location", "location"}, {"remark", "memo"}, {"shopid", "shopid", &kBranch}}, "storeid"},
        {Mode::MasterData, "l_paymethod", "paytype", "t.name", "s.name",
         {{"name", "name"}, {"code", "name"}, {"accountid", "bankid", &kAccount}}, "paymethodid"},
        {Mode::MasterData, "ac_account", "bank", "t.name", "s.name",
         {{"name", "name"}, {"shopid", "shopid", &kBranch}, {"subjectid", "subid", &kSubject},
          // The flag, compared exactly: a cash box, a bank account (with its bank row) or another kind.
          {"iscash", "(case s.flag when 'F' then 1 when 'T' then 0 when 'O' then 2 end)"},
          // concat, not ||: the stand-in's texts are bpchar, which || cuts at the trailing
          // blanks that SQL Server's + (and the kind) keeps.
          {"bankid", "(case when s.flag = 'T' then concat(s.bankname, '#', s.bankcode) end)", &kBankRow}},
         // subid: the target's column of that name is the source's, never written.
         "accountid moneyid subid"},
        {Mode::MasterData, "m_operator", "operator", "t.opcode", "s.opcode",
         {{"opcode", "opcode"}, {"opname", "opname"}, {"oppassword", "pass"}, {"descript", "descript"},
          {"shopid", "shopid", &kBranch}, {"empid", "empid", &kEmployee}},
         "opid"},
        {Mode::MasterData, "l_iotype", "sat", "t.name", "s.name",
         {{"code", "name"}, {"name", "name"}, {"ioflag", "(case when s.isin = 'T' then 1 else 0 end)"}}, "iotypeid"},
        {Mode::MasterData, "al_project", "j_project", "t.code", "s.code",
         {{"code", "code"}, {"name", "name"}, {"fullname", "fullname"}, {"contcode", "contcode"}, {"contamt", "contamt"},
          {"conttpid", "conttpid"}, {"jobtpid", "jobtpid"}, {"jobstatusid", "jobstatusid"}, {"biddate", "biddate"},
          {"recedate", "recedate"}, {"bidfindate", "bidfindate"}, {"contdate", "contdate"}, {"sttdate", "sttdate"},
          {"cmpdate", "cmpdate"}, {"estdate", "estdate"}, {"remark", "remark"}, {"actdate", "actdate"}, {"userdef1", "userdef1"},
          {"userdef2", "userdef2"}, {"userdef3", "userdef3"}, {"userdef4", "userdef4"}, {"userdef5", "userdef5"},
          {"userdef6", "userdef6"}, {"userdef7", "userdef7"}, {"userdef8", "userdef8"}, {"userdef9", "userdef9"},
          {"userdef10", "userdef10"}, {"traderid", "clientid", &kTraderByName}, {"empid", "empid", &kEmployee},
          {"shopid", "shopid", &kBranch}},
         "projectid"},
        // A type goes to the top level, under the next code there.
        {Mode::MasterData, "al_fatype", "assettype", "t.name", "s.name", {{"name", "name"}, {"remainrate", "remainrate"}},
         "fatypeid lcode"},
        {Mode::MasterData, "al_fastatus", "usedtype", "t.name", "s.name", {{"name", "name"}, {"needdepr", "depr"}}, "statusid"},
        {Mode::MasterData, "al_fadeltype", "incrdecr", "t.name", "s.name", {{"name", "name"}}, "fadeltypeid", "s.incrordecr = 'F'"},
        {Mode::MasterData, "al_fanewtype", "incrdecr", "t.name", "s.name", {{"name", "name"}}, "newtypeid", "s.incrordecr = 'T'"},
        // The trees of types. Income and expense types add a remark, a flag and a subject.
        TYPE_TREE("l_tradertype", "crm_tradertype", "tradetypeid", "", &kTraderTypeParent),
        TYPE_TREE("l_area", "area", "areaid", "", &kAreaParent),
        TYPE_TREE("l_goodstype", "goodstype", "gdtypeid", "'C-' || ", &kGoodsTypeParent),
        TYPE_TREE("l_ietype", "ietype", "ietypeid", "", &kIncomeExpenseTypeParent, {"remark", "memo"}, {"stype", "flag"},
                  {"subid", "subid", &kSubject}),
        // Inventory classes: two source names are renamed, and the class's code is its name.
        {Mode::MasterData, "l_gcm", "gcm", "t.name", INVENTORY_CLASS_NAME,
         {{"code", INVENTORY_CLASS_NAME}, {"name", INVENTORY_CLASS_NAME}, {"kind", "kind"}, {"isubid", "isubid", &kSubject},
          {"ssubid", "ssubid", &kSubject}, {"csubid", "psubid", &kSubject}, {"asubid", "adjsubid", &kSubject}},
         "gcmid"},
        // Opening bills: the bills open at the start, under the source's code after "初始化~"; a
        // line's open quantity and amount are figured, its prices and partners copied.
        {Mode::Opening, "p_value", "valuedrcvd", "t.billcode", "'初始化~' || s.code",
         Fields{{"billdate", "billdate"}} + Trader() + HeaderPartners() + Project(), "billid billcode billkind moneyid exrate amount lcamount"},
        {Mode::Opening, "p_valuedetail", "valuedrcvddetail", TARGET_LINE_KEY("p_value"), "'初始化~' || " BILL_KEY("valuedrcvd", "billid"),
         LineGoods() + Fields{{"unitprice", "unitprice"}, {"price", "price"}, {"lcunitprice", "unitprice"}, {"lcprice", "price"},
                              HEADER_STORE("valuedrcvd", "billid", "storeid")} + OPEN_LINE(OPEN_OF_VALUED),
         // unitid: the unit is judged by the base quantity its rate gives.
         "billid itemno skuid unitid"},
        {Mode::Opening, "s_deputesale", "deputesaleinit", "t.billcode", "'初始化~' || s.code",
         Fields{{"billdate", "billdate"}} + Trader() + HeaderPartners("empid"), "billid billcode billkind moneyid exrate amount lcamount"},
        {Mode::Opening, "s_deputesaledetail", "deputesaleinitdetail", TARGET_LINE_KEY("s_deputesale"),
         "'初始化~' || " BILL_KEY("deputesaleinit", "deputesaleinitid"),
         LineGoods() + Fields{{"unitprice", "unitprice"}, {"price", "price"}, {"lcunitprice", "unitprice"}, {"lcprice", "price"},
                              // A NULL average price is read as 0: not every source keeps one.
                              {"aprice", "aprice", nullptr, "0"}, HEADER_STORE("deputesaleinit", "deputesaleinitid", "storeid")} +
             OPEN_LINE(OPEN_OF_CONSIGNED),
         "billid itemno skuid unitid"},
        {Mode::Opening, "s_deputesale", "deputesale", "t.billcode", "'初始化~' || s.code",
         Fields{{"billdate", "billdate"}} + Trader() + HeaderPartners("empid") + Project(),
         "billid billcode billkind moneyid exrate amount lcamount"},
        {Mode::Opening, "s_deputesaledetail", "deputesaledetail", TARGET_LINE_KEY("s_deputesale"),
         "'初始化~' || " BILL_KEY("deputesale", "deputesaleid"),
         LineGoods() + Fields{{"unitprice", "unitprice"}, {"price", "price"}, {"lcunitprice", "unitprice"}, {"lcprice", "price"},
                              HEADER_STORE("deputesale", "deputesaleid", "storeid")} + OPEN_LINE(OPEN_OF_CONSIGNED),
         // aprice: the source's consignments keep no average price of their own.
         "billid itemno skuid unitid aprice"},
        // Cash openings: one row of the month before the start for each target account, found by
        // the source account's name (the balances of accounts of one name are summed, and judged
        // with the figures). Its branch is the target account's own.
        {Mode::Opening, "aa_mscash", "bank", "(select a.name from ac_account a where a.accountid = t.accountid)", "s.name",
         {{"accountid", "bankid", &kAccount}},
         "shopid moneyid nyear nmonth bmbala bysumdebit bysumcredit isinit standardbala foreignbala", "", "t.isinit = 1"},
        // Fixed-asset opening cards: the card's own texts, dates, descriptive figures and partners.
        // Its value and depreciation (rawamt, sumdepramt, the year figures) are judged with the
        // opening figures; the months and work used so far add the source's depreciation rows to
        // the card's start; the depreciation subject is the target's own.
        {Mode::Opening, "af_fixedassetinitdata", "assetcard", "t.assetcode", "s.code",
         {{"assetcode", "code"}, {"cardcode", "code"}, {"name", "name"}, {"specific", "spectype"}, {"location", "location"},
          {"useddate", "startdate"}, {"quantity", "qty"}, {"price", "price"}, {"fatypeid", "assettypeid", &kAssetType},
          {"statusid", "usedtypeid", &kAssetStatus}, {"deprmethodid", "depreciateid", &kDeprMethod},
          {"newtypeid", "incrdecrid", &kIncreaseType}, {"shopid", "shopid", &kBranch}, {"astsubid", "assetsubid", &kSubject},
          // The planned and the used of a card by work go to the work columns, of others to the months.
          {"workunit", "(case when " UNITS_OF_WORK " then s.unit end)"},
          {"planworkvalue", "(case when " UNITS_OF_WORK " then s.workload end)"},
          {"startsumworkedvalue", "(case when " UNITS_OF_WORK " then s.usedall end)"},
          {"planusemonth", "(case when not " UNITS_OF_WORK " then s.workload end)"},
          {"startsumusedmonth", "(case when not " UNITS_OF_WORK " then s.usedall end)"},
          {"deproption",
           "(case when (select x.name from dbo.depreciate x where x.id = s.depreciateid) = '平均年限法（二）' then 1 else 0 end)"},
          {"startsumdepramt", "usedvalue"}, {"remainamt", "remainvalue"}, {"remainrate", "remainrate"}, {"monthdepramt", "deprvalue"},
          {"monthdeprrate", "deprrate"}},
         "fixedassetid initflag dprsubid sumworkedvalue sumusedmonth rawamt startrawamt sumdepramt", "", "t.initflag = 1"},
        // The card's owner department, one row of the whole card.
        {Mode::Opening, "af_ownerdepinit", "assetcard",
         "(select f.assetcode from af_fixedassetinitdata f where f.fixedassetid = t.fixedassetid and f.initflag = 1)", "s.code",
         {{"departmentid", "deptid", &kDepartment}, {"subjectid", "subid", &kSubject}},
         "fixedassetid itemno pcode used ownerrate isynchronous"},
        // The card's attachments, by the card's code and the attachment's item.
        {Mode::Opening, "af_attachinit", "attachast",
         "(select f.assetcode from af_fixedassetinitdata f where f.fixedassetid = t.fixedassetid and f.initflag = 1) || '#' || t.itemno",
         "(select c.code from dbo.assetcard c where c.id = s.id) || '#' || s.itemno",
         {{"itemno", "itemno"}, {"name", "name"}, {"specific", "spectype"}, {"unit", "unit"}, {"quantity", "attachsum"},
          {"amount", "amount"}, {"usedate", "startdate"}, {"remark", "memo"}},
         "fixedassetid isynchronous"},
        // Purchase bills.
        {Mode::Bills, "p_order", "porder", "t.billcode", "s.code",
         CommonHeader("contactor") + Fields{{"revdate", "revdate"}, {"billto", "billto"}, {"amount", "amount"}, {"lcamount", "amount"}},
         kHeaderOtherwise},
        {Mode::Bills, "p_orderdetail", "orderdetail", TARGET_LINE_KEY("p_order"), BILL_KEY("porder", "orderid"), CommonLine(),
         kLineOtherwise},
        {Mode::Bills, "p_purchase", "recieved", "t.billcode", "s.code",
         PurchaseBillHeader() + Fields{{"termdays", "termdays"}, {"amount", "totalamt"}, {"lcamount", "totalamt"}},
         kHeaderOtherwise},
        {Mode::Bills, "p_purchasedetail", "rcvddetail", TARGET_LINE_KEY("p_purchase"), BILL_KEY("recieved", "recievedid"),
         CommonLine() + LineReference() + Fields{HEADER_STORE("recieved", "recievedid", "storeid")}, kLineOtherwise},
        {Mode::Bills, "p_purchase", "crecieved", "t.billcode", "s.code",
         PurchaseBillHeader() + Fields{{"accountid", "bankid", &kAccount}, {"amount", "totalamt"}, {"payamt", "totalamt"},
                                       {"lcamount", "totalamt"}, {"lcpayamt", "totalamt"}},
         kHeaderOtherwise},
        {Mode::Bills, "p_purchasedetail", "crcvddetail", TARGET_LINE_KEY("p_purchase"), BILL_KEY("crecieved", "crecievedid"),
         CommonLine() + LineReference() + Fields{HEADER_STORE("crecieved", "crecievedid", "storeid")}, kLineOtherwise},
        {Mode::Bills, "p_purchase", "preturn", "t.billcode", "s.code",
         PurchaseBillHeader() + Fields{{"amount", "(-s.totalamt)"}, {"lcamount", "(-s.totalamt)"}} + ReturnPaidBack(),
         kHeaderOtherwise},
        {Mode::Bills, "p_purchasedetail", "prdetail", TARGET_LINE_KEY("p_purchase"), BILL_KEY("preturn", "preturnid"),
         LineGoods() + LinePrices() + LineFiguresTurned() + LineUnitAndBatch() + LineTaxPrices() + LineReference() +
             Fields{{"islargess", "ispresent"}, HEADER_STORE("preturn", "preturnid", "storeid")},
         kLineOtherwise},
        // The payment schedule rows of purchase bills: a receipt falls due after its term, a cash
        // purchase and a return on the bill date. What a return still owes back is figured
        // from what was paid back with it.
        {Mode::Bills, "p_purchasechild", "recieved", SCHEDULE_KEY("p_purchase"), "s.code",
         {{"paydate", DUE_DATE}, {"amount", "totalamt"}, {"lcamount", "totalamt"}}, "billid itemno"},
        {Mode::Bills, "p_purchasechild", "crecieved", SCHEDULE_KEY("p_purchase"), "s.code",
         {{"paydate", "billdate"}, {"amount", "totalamt"}, {"lcamount", "totalamt"}}, "billid itemno"},
        {Mode::Bills, "p_purchasechild", "preturn", SCHEDULE_KEY("p_purchase"), "s.code", {{"paydate", "billdate"}},
         "billid itemno amount lcamount"},
        {Mode::Bills, "p_value", "valuedrcvd", "t.billcode", "s.code",
         BillIdentity() + Trader() + HeaderPartners() + Project() + Remark() + Fields{{"amount", "totalamt"}, {"lcamount", "totalamt"}},
         kHeaderOtherwise},
        {Mode::Bills, "p_valuedetail", "valuedrcvddetail", TARGET_LINE_KEY("p_value"), BILL_KEY("valuedrcvd", "billid"),
         LineGoods() + LineUnitAndBatch() + Fields{{"unitprice", "unitprice"}, {"price", "price"}, {"quantity", "quantity"}, {"amount", "amount"},
                              {"lcamount", "amount"}, {"lcprice", "price"}, {"lcunitprice", "unitprice"}, {"unitquantity", "unitqty"},
                              {"unitqty1", "unitqty"}, {"productdate", "produceddate"}, {"validdate", "validdate"},
                              HEADER_STORE("valuedrcvd", "billid", "storeid")} +
             REFERENCE_OF("6, 22"),
         kLineOtherwise},
        // Payments and their offsets.
        {Mode::Bills, "a_pay", "pay", "t.billcode", "s.code",
         BillIdentity() + Trader("clientid", false) + HeaderPartners() + Remark() +
             Fields{{"amount", "amount"}, {"disc", "disc"}, {"discamt", "discamount"}, {"factamt", "factamount"},
                    {"billkind", "(case when s.ispp = 1 then 1 else 2 end)"},
                    // What stays on the supplier's account: all of a prepayment, and what a
                    // payment paid and discounted beyond the amount due.
                    {"forwardamt", "(case when s.ispp = 1 then s.amount"
                                   " else coalesce(s.factamount, 0) + coalesce(s.discamount, 0) - coalesce(s.amount, 0) end)"}},
         "billid billstate moneyid exrate", "s.ispp in (0, 1)"},
        // A payment's line keeps the settled bill's code whatever its kind; a prepayment's
        // follows no reference.
        {Mode::Bills, "a_paydetail", "paydetail", TARGET_LINE_KEY("a_pay"), BILL_KEY("pay", "payid"),
         Fields{{"amount", "amount"}, {"lcamount", "amount"}} +
             SETTLED_REFERENCE("v_payselectbill", SETTLED_WHEN("pay", "payid", "ispp", "0"), true),
         kSettlingLineOtherwise,
         "(select h.ispp from dbo.pay h where h.payid = s.payid) in (0, 1)"},
        // The one settlement row of a payment or a prepayment: how it was paid.
        {Mode::Bills, "a_paychild", "pay", "(select h.billcode from a_pay h where h.billid = t.billid)", "s.code", SETTLEMENT,
         SETTLEMENT_OTHERWISE, "s.ispp in (0, 1)"},
        {Mode::Bills, "a_counteract", "pay", "t.billcode", "s.code",
         BillIdentity() + Trader() + HeaderPartners() + Remark() + Fields{{"amount", "amount"}, {"lcamount", "amount"}},
         kHeaderOtherwise, "s.ispp = 2", "t.billkind = 2"},
        {Mode::Bills, "a_counteractdetail", "paydetail", TARGET_LINE_KEY("a_counteract"), BILL_KEY("pay", "payid"),
         Fields{{"amount", "amount"}, {"lcamount", "amount"}} +
             SETTLED_REFERENCE("v_payselectbill", SETTLED_WHEN("pay", "payid", "ispp", "2"), false),
         OFFSET_LINE_OTHERWISE,
         "(select h.ispp from dbo.pay h where h.payid = s.payid) = 2",
         "(select h.billkind from a_counteract h where h.billid = t.billid) = 2"},
        {Mode::Bills, "a_charge", "charge", "t.billcode", "s.code",
         BillIdentity() + Trader("clientid", false) + HeaderPartners() + Remark() +
             Fields{{"amount", "amount"}, {"disc", "disc"}, {"discamt", "discamount"}, {"factamt", "factamount"},
                    {"billkind", "(case when s.ispc = 1 then 1 else 2 end)"}},
         "billid billstate moneyid exrate forwardamt", "s.ispc in (0, 1)"},
        // A receipt's line keeps the settled bill's code only where it follows the reference; an
        // advance receipt's follows none.
        {Mode::Bills, "a_chargedetail", "chargedetail", TARGET_LINE_KEY("a_charge"), BILL_KEY("charge", "chargeid"),
         Fields{{"amount", "amount"}, {"lcamount", "amount"}} +
             SETTLED_REFERENCE("v_chargeselectbill", SETTLED_WHEN("charge", "chargeid", "ispc", "0"), false),
         kSettlingLineOtherwise,
         "(select h.ispc from dbo.charge h where h.chargeid = s.chargeid) in (0, 1)"},
        {Mode::Bills, "a_chargechild", "charge", "(select h.billcode from a_charge h where h.billid = t.billid)", "s.code", SETTLEMENT,
         SETTLEMENT_OTHERWISE, "s.ispc in (0, 1)"},
        {Mode::Bills, "a_counteract", "charge", "t.billcode", "s.code",
         BillIdentity() + Trader() + HeaderPartners() + Remark() + Fields{{"amount", "amount"}, {"lcamount", "amount"}},
         kHeaderOtherwise, "s.ispc = 2", "t.billkind = 1"},
        {Mode::Bills, "a_counteractdetail", "chargedetail", TARGET_LINE_KEY("a_counteract"), BILL_KEY("charge", "chargeid"),
         Fields{{"amount", "amount"}, {"lcamount", "amount"}} +
             SETTLED_REFERENCE("v_chargeselectbill", SETTLED_WHEN("charge", "chargeid", "ispc", "2"), false),
         OFFSET_LINE_OTHERWISE,
         "(select h.ispc from dbo.charge h where h.chargeid = s.chargeid) = 2",
         "(select h.billkind from a_counteract h where h.billid = t.billid) = 1"},
        {Mode::Bills, "p_ppurchaseapp", "purchaseapp", "t.billcode", "s.code",
         BillIdentity() + Trader() + HeaderPartners() + Remark() +
             Fields{{"appamt", "appamt"}, {"taxrate", "taxrate"}, {"taxamt", "taxamt"}, {"totalamt", "totalamt"}, {"payamt", "paidamt"},
                    {"lcappamt", "appamt"}, {"lctaxamt", "taxamt"}, {"lctotalamt", "totalamt"}, {"paydate", "billdate"},
                    {"checkno", "checkno"}, {"accountid", "bankid", &kAccount}},
         "billid billkind billstate moneyid exrate paymethodid"},
        // What an expense allocation leaves unpaid (a row only when something is).
        {Mode::Bills, "p_ppurchaseappchild", "purchaseapp", SCHEDULE_KEY("p_ppurchaseapp"), "s.code",
         {{"amount", "(s.totalamt - coalesce(s.paidamt, 0))"}, {"lcamount", "(s.totalamt - coalesce(s.paidamt, 0))"}},
         "billid itemno"},
        {Mode::Bills, "p_ppurchaseappdetail", "purchaseappdetail", TARGET_LINE_KEY("p_ppurchaseapp"),
         BILL_KEY("purchaseapp", "purchaseappid"),
         LineGoods() + Fields{{"price", "price"}, {"quantity", "quantity"}, {"amount", "goodsamt"}, {"appamt", "appamt"},
                              {"lcappamt", "appamt"}, {"unitquantity", "unitqty"}, {"unitqty1", "unitqty"}, {"unitprice", "unitprice"},
                              {"unitid", "unitid", &kUnit},
                              // The referred bill's code on every line, whatever its kind.
                              {"referbillcode", "(dbo.getreferbillcode(s.refertype, s.referbillid))"},
                              // A receipt, return or cash purchase referred to: its store, by the
                              // store's name (the kind finds it so), none when the target has none.
                              {"storeid", "(case when s.refertype in (7, 8, 26) then (select w.name from dbo.store w where w.storeid ="
                                          " (case s.refertype when 7 then (select m.storeid from dbo.recieved m where m.code ="
                                          " dbo.getreferbillcode(s.refertype, s.referbillid))"
                                          " when 8 then (select m.storeid from dbo.preturn m where m.code = dbo.getreferbillcode(s.refertype, s.referbillid))"
                                          " else (select m.storeid from dbo.crecieved m where m.code ="
                                          " dbo.getreferbillcode(s.refertype, s.referbillid)) end)) end)",
                               &kStoreName}} +
             Fields{{"referbilltype", "(case when s.refertype in (7, 8, 26) then dbo.getreferbillcode(s.refertype, s.referbillid) end)",
                     &kReferredBillByKind},
                    {"referbillid", "(case when s.refertype in (7, 8, 26) then dbo.getreferbillcode(s.refertype, s.referbillid) end)",
                     &kReferredBillById},
                    {"referitemno", "(case when s.refertype in (7, 8, 26) then s.referitemno end)"}},
         kLineOtherwise},
        // Sales bills.
        // The payment schedule rows of sales bills, due after the bill's term (a return or a
        // consignment settlement is written without one: due on its date). What a return or a
        // consignment settlement still owes is figured from what was paid with it.
        {Mode::Bills, "s_salechild", "invoice", SCHEDULE_KEY("s_sale"), "s.code",
         {{"paydate", DUE_DATE}, {"amount", "totalamt"}, {"lcamount", "totalamt"}}, "billid itemno"},
        {Mode::Bills, "s_salechild", "sreturn", SCHEDULE_KEY("s_sale"), "s.code", {{"paydate", "billdate"}},
         "billid itemno amount lcamount"},
        {Mode::Bills, "s_salechild", "deputesettlement", SCHEDULE_KEY("s_sale"), "s.code", {{"paydate", "billdate"}},
         "billid itemno amount lcamount"},
        {Mode::Bills, "s_order", "sorder", "t.billcode", "s.code",
         CommonHeader("contactor") + Fields{{"revdate", "takedate"}, {"billto", "shipto"}, {"amount", "amount"}, {"lcamount", "amount"}},
         kHeaderOtherwise},
        {Mode::Bills, "s_orderdetail", "sorderdetail", TARGET_LINE_KEY("s_order"), BILL_KEY("sorder", "sorderid"), CommonLine(),
         kLineOtherwise},
        {Mode::Bills, "s_sale", "invoice", "t.billcode", "s.code",
         PurchaseBillHeader() + Fields{{"termdays", "termdays"}, {"amount", "totalamt"}, {"lcamount", "totalamt"}}, kHeaderOtherwise},
        {Mode::Bills, "s_saledetail", "saledetail", TARGET_LINE_KEY("s_sale"), BILL_KEY("invoice", "invoiceid"),
         CommonLine() + LineReference() + Fields{HEADER_STORE("invoice", "invoiceid", "storeid")}, kLineOtherwise},
        {Mode::Bills, "s_sale", "csale", "t.billcode", "s.code",
         PurchaseBillHeader() + Fields{{"accountid", "bankid", &kAccount}, {"amount", "totalamt"}, {"payamt", "totalamt"},
                                       {"lcamount", "totalamt"}, {"lcpayamt", "totalamt"}},
         kHeaderOtherwise},
        {Mode::Bills, "s_saledetail", "csaledetail", TARGET_LINE_KEY("s_sale"), BILL_KEY("csale", "csaleid"),
         CommonLine() + LineReference() + Fields{HEADER_STORE("csale", "csaleid", "storeid")}, kLineOtherwise},
        {Mode::Bills, "s_sale", "sreturn", "t.billcode", "s.code",
         PurchaseBillHeader() + Fields{{"amount", "(-s.totalamt)"}, {"lcamount", "(-s.totalamt)"}} + ReturnPaidBack(),
         kHeaderOtherwise},
        {Mode::Bills, "s_saledetail", "returndetail", TARGET_LINE_KEY("s_sale"), BILL_KEY("sreturn", "returnid"),
         LineGoods() + LinePrices() + LineFiguresTurned() + LineUnitAndBatch() + LineTaxPrices() + LineReference() +
             Fields{{"islargess", "ispresent"}, HEADER_STORE("sreturn", "returnid", "storeid")},
         kLineOtherwise},
        {Mode::Bills, "s_deputesale", "deputesale", "t.billcode", "s.code",
         CommonHeader("linkman", "empid") + Fields{{"billto", "shipto"}, {"amount", "totalamt"}, {"lcamount", "totalamt"}}, kHeaderOtherwise},
        {Mode::Bills, "s_deputesaledetail", "deputesaledetail", TARGET_LINE_KEY("s_deputesale"), BILL_KEY("deputesale", "deputesaleid"),
         CommonLine() + Fields{HEADER_STORE("deputesale", "deputesaleid", "storeid")}, kLineOtherwise},
        {Mode::Bills, "s_sale", "deputesettlement", "t.billcode", "s.code",
         BillIdentity() + Trader() + HeaderPartners("empid") + Remark() +
             Fields{{"notetype", "billtypeid"}, {"accountid", "bankid", &kAccount}, {"amount", "totalamt"}, {"lcamount", "totalamt"},
                    {"payamt", "(case when coalesce(s.settlementtype, 0) = 1 then s.totalamt else 0 end)"},
                    {"lcpayamt", "(case when coalesce(s.settlementtype, 0) = 1 then s.totalamt else 0 end)"}},
         "billid billkind billstate moneyid exrate"},
        {Mode::Bills, "s_saledetail", "deputesettlementdetail", TARGET_LINE_KEY("s_sale"),
         BILL_KEY("deputesettlement", "deputesettlementid"),
         CommonLine() + LineReference() + Fields{HEADER_STORE("deputesettlement", "deputesettlementid", "storeid")}, kLineOtherwise},
        // Warehouse bills.
        {Mode::Bills, "i_allot", "allot", "t.billcode", "s.code",
         BillIdentity() + HeaderPartners() + Project() + Remark() +
             Fields{{"amount", "totalamt"}, {"instoreid", "insid", &kStore}, {"storeid", "outsid", &kStore},
                    {"shopid", "(select w.shopid from dbo.store w where w.storeid = s.outsid)", &kBranch},
                    {"srcshopid", "(select w.shopid from dbo.store w where w.storeid = s.outsid)", &kBranch},
                    {"dstshopid", "(select w.shopid from dbo.store w where w.storeid = s.insid)", &kBranch}},
         "billid billstate"},
        {Mode::Bills, "i_allotdetail", "dallot", TARGET_LINE_KEY("i_allot"), BILL_KEY("allot", "allotid"), PricedLine(), kLineOtherwise},
        {Mode::Bills, "i_otherin", "inproduct", "t.billcode", "s.code",
         BillIdentity() + HeaderPartners() + Project() + Remark() + Fields{{"storeid", "insid", &kStore}, {"amount", "totalamt"},
                    // Every product receipt is filed under the one in/out type of its name.
                    {"iotypeid", "('产品进仓')", &kIoTypeName}},
         "billid billkind billstate"},
        {Mode::Bills, "i_otherindetail", "indetail", TARGET_LINE_KEY("i_otherin"), BILL_KEY("inproduct", "inproductid"),
         LineGoods() + LineUnitAndBatch() + Fields{{"price", "price"}, {"quantity", "quantity"}, {"amount", "amount"}, {"unitprice", "unitprice"},
                              {"productdate", "produceddate"}, {"validdate", "validdate"}, {"unitquantity", "unitqty"},
                              {"unitqty1", "unitqty"}},
         kLineOtherwise},
        {Mode::Bills, "i_draw", "drawitem", "t.billcode", "s.code",
         BillIdentity() + HeaderPartners("drawmanid") + Project() + Remark() + Fields{{"storeid", "outsid", &kStore}, {"amount", "totalamt"}},
         "billid billkind billstate"},
        {Mode::Bills, "i_drawdetail", "drawdetail", TARGET_LINE_KEY("i_draw"), BILL_KEY("drawitem", "drawitemid"),
         PricedLine() + NoReference(false), kLineOtherwise},
        {Mode::Bills, "i_draw", "backdraw", "t.billcode", "s.code",
         BillIdentity() + HeaderPartners("backmanid") + Project() + Remark() +
             Fields{{"storeid", "insid", &kStore}, {"amount", "(-s.totalamt)"}},
         "billid billkind billstate"},
        // A material return's line names the requisition line it gives back.
        {Mode::Bills, "i_drawdetail", "backdetail", TARGET_LINE_KEY("i_draw"), BILL_KEY("backdraw", "backdrawid"),
         PricedLine(true) + REFERENCE_OF("10"), kLineOtherwise},
        {Mode::Bills, "i_erpcombin", "combin", "t.billcode", "s.code", BillIdentity() + HeaderPartners() + Project() + Remark(),
         "billid billstate"},
        {Mode::Bills, "i_combindetail", "combin_o", TARGET_LINE_KEY("i_erpcombin"), BILL_KEY("combin", "combinid"),
         // The line's own price stands over its average in the target's price.
         LineGoods() + LineUnitAndBatch() + Fields{{"price", "price"}, {"unitprice", "unitprice"}, {"aprice", "aprice"}, {"productdate", "produceddate"},
                              {"validdate", "validdate"}, {"quantity", "quantity"}, {"amount", "amount"}, {"unitquantity", "unitqty"},
                              {"unitqty1", "unitqty"}, {"storeid", "storeid", &kStore}},
         kLineOtherwise},
        {Mode::Bills, "i_discombindetail", "combin_i", TARGET_LINE_KEY("i_erpcombin"), BILL_KEY("combin", "combinid"),
         LineGoods() + LineUnitAndBatch() + Fields{{"price", "price"}, {"unitprice", "unitprice"}, {"aprice", "aprice"}, {"productdate", "produceddate"},
                              {"validdate", "validdate"}, {"quantity", "quantity"}, {"amount", "amount"}, {"unitquantity", "unitqty"},
                              {"unitqty1", "unitqty"}, {"storeid", "storeid", &kStore}},
         kLineOtherwise},
        {Mode::Bills, "i_balitem", "balitem", "t.billcode", "s.code",
         BillIdentity() + HeaderPartners() + Project() + Remark() + Fields{{"storeid", "balsid", &kStore}, {"amount", "totalamt"}},
         "billid billkind billstate"},
        {Mode::Bills, "i_balitemdetail", "baldetail", TARGET_LINE_KEY("i_balitem"), BILL_KEY("balitem", "balitemid"),
         // The book quantity starts at nothing: the source's is of another stock.
         PricedLine() + Fields{{"accqty", "(0)"}}, kLineOtherwise},
        {Mode::Bills, "d_request", "askdeliver", "t.billcode", "s.code",
         BillIdentity() + HeaderPartners() + Remark() +
             Fields{{"billto", "billto"}, {"arrivedate", "delidate"}, {"respondshopid", "shopid", &kBranch}, {"storeid", "storeid", &kStore}},
         "billid billkind billstate"},
        {Mode::Bills, "d_requestdetail", "askdeliverdetail", TARGET_LINE_KEY("d_request"), BILL_KEY("askdeliver", "askid"),
         LineGoods() + Fields{{"unitid", "unitid", &kUnit}, {"quantity", "quantity"}, {"unitquantity", "unitqty"}, {"unitqty1", "unitqty"}},
         kLineOtherwise},
        {Mode::Bills, "d_distribute", "deliver", "t.billcode", "s.code",
         BillIdentity() + HeaderPartners() + Remark() +
             Fields{{"senddate", "delidate"}, {"billto", "billto"}, {"srcshopid", "shopid", &kBranch}, {"srcstoreid", "instoreid", &kStore},
                    {"dststoreid", "outstoreid", &kStore},
                    // The delivering store's branch, as the target's store of its name and branch holds it.
                    {"dstshopid", "(select w.shopid from dbo.store w where w.storeid = s.outstoreid)", &kBranch}},
         "billid billkind billstate"},
        {Mode::Bills, "d_distributedetail", "deliverdetail", TARGET_LINE_KEY("d_distribute"), BILL_KEY("deliver", "deliverid"),
         // A line names the stock request it delivers, its code too.
         LineGoods() + Fields{{"unitid", "unitid", &kUnit}, {"quantity", "quantity"}, {"unitquantity", "unitqty"}, {"unitqty1", "unitqty"},
                              {"referbillcode", REFERRED_OF("41")}} +
             REFERENCE_OF("41"),
         kLineOtherwise},
        // Cash bills.
        {Mode::Bills, "b_expense", "expense", "t.billcode", "s.code",
         BillIdentity() + Trader("traderid") + HeaderPartners("empid") + Project() + Remark() + Fields{{"amount", "amount"}, {"lcamount", "amount"}} +
             SettledAtOnce(),
         "billid billkind billstate moneyid exrate"},
        {Mode::Bills, "b_expensedetail", "expensed", TARGET_LINE_KEY("b_expense"), BILL_KEY("expense", "expenseid"),
         Fields{{"amount", "amount"}, {"lcamount", "amount"}, {"ietypeid", "ietypeid", &kIncomeExpenseType}}, "billid itemno"},
        // What an expense or an income leaves open: nothing when settled at once, else its amount.
        {Mode::Bills, "b_expensechild", "expense", SCHEDULE_KEY("b_expense"), "s.code",
         {{"amount", OPEN_AMOUNT}, {"lcamount", OPEN_AMOUNT}}, "billid itemno"},
        {Mode::Bills, "b_income", "income", "t.billcode", "s.code",
         BillIdentity() + Trader() + HeaderPartners("empid") + Project() + Remark() + Fields{{"amount", "amount"}, {"lcamount", "amount"}} +
             SettledAtOnce(),
         "billid billkind billstate moneyid exrate"},
        {Mode::Bills, "b_incomedetail", "incomed", TARGET_LINE_KEY("b_income"), BILL_KEY("income", "incomeid"),
         Fields{{"amount", "amount"}, {"lcamount", "amount"}, {"ietypeid", "ietypeid", &kIncomeExpenseType}}, "billid itemno"},
        {Mode::Bills, "b_incomechild", "income", SCHEDULE_KEY("b_income"), "s.code",
         {{"amount", OPEN_AMOUNT}, {"lcamount", OPEN_AMOUNT}}, "billid itemno"},
        {Mode::Bills, "b_move", "movemoney", "t.billcode", "s.code",
         BillIdentity() + HeaderPartners("empid", false) + Remark() +
             Fields{{"checkno", "checkno"}, {"outaccountid", "outbankid", &kAccount}, {"inaccountid", "inbankid", &kAccount},
                    {"outamount", "amount"}, {"inamount", "amount"}, {"amount", "amount"}, {"lcamount", "amount"}},
         "billid billkind billstate outshopid inshopid outmoneyid outexrate inmoneyid inexrate"},
    };
    return maps;
}

QString ArgOf(const char* templ, const QString& column) { return QString::fromUtf8(templ).arg(column); }

// Every bill kind but the bank transfers copies the user fields of its header and lines
// (userdef1 to userdef15) that both tables have.
bool CopiesUserFields(const FieldMap& m) { return m.mode == Mode::Bills && QByteArray(m.targetTable) != "b_move"; }

const char* const kUserFields[] = {"userdef1", "userdef2",  "userdef3",  "userdef4",  "userdef5",  "userdef6",  "userdef7", "userdef8",
                                   "userdef9", "userdef10", "userdef11", "userdef12", "userdef13", "userdef14", "userdef15"};

// The source value of a field: its column on the row, or the statement it names.
QString SourceExpression(const Field& f) {
    const QString source = QString::fromUtf8(f.source);
    return source.startsWith(u'(') ? source : QStringLiteral("s.") + source;
}
bool IsSourceColumn(const Field& f) { return !QString::fromUtf8(f.source).startsWith(u'('); }

Fields FieldsOf(const FieldMap& m, data::Session& source, data::Session& target) {
    Fields fields = m.fields;
    if (!CopiesUserFields(m)) return fields;
    auto columns = [](data::Session& s, const QString& schema, const char* table) {
        QSet<QString> out;
        for (const QStringList& r : SqlRows(s, QStringLiteral("select column_name from information_schema.columns where table_schema = '%1'"
                                                              " and table_name = '%2' and column_name like 'userdef%'")
                                                   .arg(schema, QString::fromUtf8(table))))
            out.insert(r[0]);
        return out;
    };
    const QSet<QString> inSource = columns(source, QStringLiteral("dbo"), m.sourceTable), inTarget = columns(target, QStringLiteral("public"), m.targetTable);
    for (const char* u : kUserFields)
        if (inSource.contains(QString::fromUtf8(u)) && inTarget.contains(QString::fromUtf8(u))) fields.push_back({u, u});
    return fields;
}

QString Where(const char* condition) {
    return *condition ? QStringLiteral(" where ") + QString::fromUtf8(condition) : QString();
}

bool IsNumeric(const QString& type) {
    return type == QStringLiteral("integer") || type == QStringLiteral("smallint") || type == QStringLiteral("bigint") ||
           type == QStringLiteral("numeric") || type == QStringLiteral("real") || type == QStringLiteral("double precision");
}

QString TrimRight(QString t) {
    while (!t.isEmpty() && t.back() == u' ') t.chop(1);
    return t;
}

bool IsFlagValue(const QString& t) {
    const QString f = t.trimmed().toUpper();
    return f == QStringLiteral("T") || f == QStringLiteral("F");
}

// Whether `field` (the target's text, null for NULL) carries `source` by the column's class.
bool FieldCarries(const QString& field, const QString& source, const TargetColumnType& type, bool flag, bool partner, bool exact) {
    // A spelling the kind sets itself: trailing blanks and all, case and width aside; a NULL and
    // an empty text both no text.
    if (exact) return SameSpelling(field, source);
    if (partner) return TrimRight(field) == TrimRight(source) && field.isNull() == source.isNull();
    // A flag in a boolean column: T is true; F, NULL and blanks are false.
    if (type.type == QStringLiteral("boolean") && (flag || IsFlagValue(source)))
        return field == (source.trimmed().toUpper() == QStringLiteral("T") ? QStringLiteral("true") : QStringLiteral("false"));
    if (IsNumeric(type.type)) {
        // The flag rule: T is 1; F, NULL and blanks are 0 (any other text is 0 with a line).
        if (flag || IsFlagValue(source)) {
            const bool yes = source.trimmed().toUpper() == QStringLiteral("T");
            return !field.isNull() && RoundDecimal(field, 0) == (yes ? QStringLiteral("1") : QStringLiteral("0"));
        }
        if (source.isNull()) return field.isNull();
        if (field.isNull()) return false;
        const int places = type.type == QStringLiteral("numeric") ? type.scale : 0;
        if (type.type == QStringLiteral("real") || type.type == QStringLiteral("double precision"))
            return std::abs(field.toDouble() - source.toDouble()) <= 1e-9 * std::max(1.0, std::abs(source.toDouble()));
        const QString want = RoundDecimal(source, places);
        return !want.isEmpty() && want == RoundDecimal(field, places);
    }
    if (type.type.startsWith(QStringLiteral("timestamp")) || type.type == QStringLiteral("date")) {
        if (source.isNull() || field.isNull()) return source.isNull() == field.isNull();
        const int n = type.type == QStringLiteral("date") ? 10 : 19;
        auto norm = [n](QString t) {
            t = t.trimmed().replace(u'T', u' ');
            if (t.size() == 10) t += QStringLiteral(" 00:00:00");
            return t.left(n);
        };
        return norm(field) == norm(source);
    }
    // Texts equal; a NULL and an empty text are both no text. Trailing blanks count for
    // nothing: the source's texts compare as blank-padded ones (and read as text they come
    // without them), so a target text that keeps them carries the same value.
    if (source.isNull() || source.isEmpty()) return field.isNull() || TrimRight(field).isEmpty();
    return TrimRight(field) == TrimRight(source);
}

QString ShowField(const QString& t) { return t.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + t.left(40) + QLatin1Char('\''); }

}  // namespace


QList<QStringList> SqlRows(data::Session& s, const QString& sql) {
    std::vector<data::FieldDef> defs;
    std::vector<data::Record> records;
    s.Query(sql, defs, records);
    QList<QStringList> out;
    for (const data::Record& r : records) {
        QStringList line;
        for (const data::Variant& v : r.values) line << (v.IsNull() ? QString() : v.AsString());
        out << line;
    }
    return out;
}

QString RoundDecimal(QString t, int scale) {
    t = t.trimmed();
    bool negative = t.startsWith(u'-');
    if (negative || t.startsWith(u'+')) t = t.mid(1);
    QString whole = t.section(u'.', 0, 0), fraction = t.section(u'.', 1);
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    if (!digits.match(whole).hasMatch() || !digits.match(fraction).hasMatch()) return {};
    while (fraction.size() < scale + 1) fraction += u'0';
    const bool up = fraction[scale].unicode() >= u'5';
    QString kept = (whole.isEmpty() ? QStringLiteral("0") : whole) + fraction.left(scale);
    if (up) {
        qsizetype i = kept.size() - 1;
        while (i >= 0 && kept[i] == u'9') kept[i--] = u'0';
        if (i < 0) kept.prepend(u'1');
        else kept[i] = QChar(kept[i].unicode() + 1);
    }
    QString intPart = kept.left(kept.size() - scale), frac = kept.right(scale);
    while (intPart.size() > 1 && intPart[0] == u'0') intPart.remove(0, 1);
    static const QRegularExpression zeros(QStringLiteral("^0*$"));
    if (zeros.match(intPart + frac).hasMatch()) negative = false;
    return (negative ? QStringLiteral("-") : QString()) + intPart + (scale > 0 ? u'.' + frac : QString());
}

std::vector<FieldMismatch> FieldMismatches(Mode mode, data::Session& source, data::Session& target, const TargetTypes& types,
                                           const QSet<QString>& flagColumns) {
    // A code two source tables hold for one target table (a receipt and a cash purchase under
    // one code) is written once, the other refused by its own line: the target's record is
    // judged against each source record of its code, and carries its source when it carries
    // one of them. Per target table and key, each map's mismatches.
    struct Judged {
        QString record;
        QList<QStringList> byMap;
    };
    QHash<QString, Judged> judged;
    QStringList order;
    for (const FieldMap& m : Maps()) {
        if (m.mode != mode) continue;
        const QString tt = QString::fromUtf8(m.targetTable), st = QString::fromUtf8(m.sourceTable);
        const Fields fields = FieldsOf(m, source, target);
        QStringList tcols, scols;
        for (const Field& f : fields) {
            const QString tc = QStringLiteral("t.") + QString::fromUtf8(f.target), sc = SourceExpression(f);
            tcols << (f.partner ? ArgOf(f.partner->target, tc) : tc) + QStringLiteral("::text");
            scols << (f.partner ? ArgOf(f.partner->source, sc) : sc) + QStringLiteral("::text");
        }
        // A record is compared when a row of each side holds its key: a source key two records
        // hold is no one record's; a key the target holds twice for one source record is a
        // record written twice, said, and each of its rows compared.
        struct Keyed {
            QHash<QString, QList<QStringList>> byKey;
        };
        auto keyed = [](const FieldRows& rows) {
            Keyed k;
            for (const QStringList& r : rows)
                if (!r[0].isNull()) k.byKey[TrimRight(r[0])] << r.mid(1);
            return k;
        };
        const Keyed targetRows = keyed(FieldQuery(target, QStringLiteral("select (%1)::text, %2 from public.%3 t%4")
                                                              .arg(QString::fromUtf8(m.targetKey), tcols.join(u','), tt, Where(m.targetWhere))));
        const Keyed sourceRows = keyed(FieldQuery(source, QStringLiteral("select (%1)::text, %2 from dbo.%3 s%4")
                                                              .arg(QString::fromUtf8(m.sourceKey), scols.join(u','), st, Where(m.sourceWhere))));
        for (auto it = sourceRows.byKey.cbegin(); it != sourceRows.byKey.cend(); ++it) {
            const auto rows = targetRows.byKey.constFind(it.key());
            if (rows == targetRows.byKey.cend() || it.value().size() != 1) continue;
            const QString slot = tt + u'|' + it.key();
            if (!judged.contains(slot)) order << slot;
            Judged& j = judged[slot];
            j.record = it.key().section(u'#', 0, 0);
            QStringList& whats = j.byMap.emplace_back();
            if (rows->size() > 1) whats << QStringLiteral("%1 %2 written %3 times under one key").arg(it.key(), tt).arg(rows->size());
            for (const QStringList& t : *rows) {
                for (size_t i = 0; i < fields.size(); ++i) {
                    const Field& f = fields[i];
                    const TargetColumnType type = types.value(tt).value(QString::fromUtf8(f.target));
                    const QString& held = it.value().first()[qsizetype(i)];
                    const QString want = held.isNull() && f.nullAs ? QString::fromUtf8(f.nullAs) : held;
                    const QString& got = t[qsizetype(i)];
                    if (FieldCarries(got, want, type, IsSourceColumn(f) && flagColumns.contains(QString::fromUtf8(f.source)), f.partner != nullptr,
                                     f.exact))
                        continue;
                    whats << QStringLiteral("%1 %2.%3 %4 where the source %5.%6 holds %7")
                                 .arg(it.key(), tt, QString::fromUtf8(f.target), ShowField(got), st, QString::fromUtf8(f.source), ShowField(want));
                }
            }
        }
    }
    std::vector<FieldMismatch> out;
    for (const QString& slot : order) {
        const Judged& j = judged.value(slot);
        if (std::any_of(j.byMap.cbegin(), j.byMap.cend(), [](const QStringList& w) { return w.isEmpty(); })) continue;
        for (const QStringList& whats : j.byMap)
            for (const QString& what : whats) out.push_back({j.record, what});
    }
    return out;
}

QSet<QString> DerivedByRule(Mode mode, const QString& sourceTable, const QString& sourceColumn) {
    const QRegularExpression reads(QStringLiteral("\\bs\\.%1\\b").arg(QRegularExpression::escape(sourceColumn)));
    QSet<QString> out;
    for (const FieldMap& m : Maps()) {
        if (m.mode != mode || sourceTable != QLatin1String(m.sourceTable)) continue;
        for (const Field& f : m.fields)
            if (!IsSourceColumn(f) && reads.match(QString::fromUtf8(f.source)).hasMatch())
                out.insert(QString::fromUtf8(m.targetTable) + u'.' + QString::fromUtf8(f.target));
    }
    return out;
}

QMap<QString, QString> NullWrittenAs(Mode mode, const QString& sourceTable, const QString& sourceColumn) {
    QMap<QString, QString> out;
    for (const FieldMap& m : Maps()) {
        if (m.mode != mode || sourceTable != QLatin1String(m.sourceTable)) continue;
        for (const Field& f : m.fields)
            if (f.nullAs && sourceColumn == QLatin1String(f.source))
                out.insert(QString::fromUtf8(m.targetTable) + u'.' + QString::fromUtf8(f.target), QString::fromUtf8(f.nullAs));
    }
    return out;
}

QMap<QString, TargetColumnType> MappedSourceColumns(Mode mode, const TargetTypes& types) {
    QMap<QString, TargetColumnType> out;
    for (const FieldMap& m : Maps()) {
        if (m.mode != mode) continue;
        for (const Field& f : m.fields)
            if (!f.partner && IsSourceColumn(f))
                out.insert(QString::fromUtf8(m.sourceTable) + u'.' + QString::fromUtf8(f.source),
                           types.value(QString::fromUtf8(m.targetTable)).value(QString::fromUtf8(f.target)));
    }
    return out;
}

QStringList UnmappedWrittenColumns(Mode mode, data::Session& source, data::Session& target) {
    QStringList out;
    // A target table several kinds write (purchase receipts and returns) is judged by all their maps.
    QMap<QString, QSet<QString>> named;
    for (const FieldMap& m : Maps()) {
        if (m.mode != mode) continue;
        QSet<QString>& n = named[QString::fromUtf8(m.targetTable)];
        for (const Field& f : FieldsOf(m, source, target)) n.insert(QString::fromUtf8(f.target));
        for (const QString& o : QString::fromUtf8(m.otherwise).split(u' ', Qt::SkipEmptyParts)) n.insert(o);
    }
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        for (const QStringList& c : FieldQuery(target, QStringLiteral("select column_name from information_schema.columns where table_schema = 'public'"
                                                                 " and table_name = '%1' order by ordinal_position").arg(it.key()))) {
            if (it.value().contains(c[0])) continue;
            const FieldRows n = FieldQuery(target, QStringLiteral("select count(*) from public.%1 where %2 is not null").arg(it.key(), c[0]));
            if (!n.isEmpty() && n[0][0] != QStringLiteral("0")) out << QStringLiteral("%1.%2 written, in no map").arg(it.key(), c[0]);
        }
    }
    for (const FieldMap& m : Maps()) {
        if (m.mode != mode) continue;
        const QString tt = QString::fromUtf8(m.targetTable), st = QString::fromUtf8(m.sourceTable);
        const QString where = *m.sourceWhere ? QString::fromUtf8(m.sourceWhere) + QStringLiteral(" and ") : QString();
        for (const Field& f : FieldsOf(m, source, target)) {
            if (QByteArray(f.source) == kNoValue) continue;
            const QString value = f.partner ? ArgOf(f.partner->source, SourceExpression(f)) : SourceExpression(f);
            const FieldRows n = FieldQuery(source, QStringLiteral("select count(*) from dbo.%1 s where %2%3 is not null").arg(st, where, value));
            if (!n.isEmpty() && n[0][0] == QStringLiteral("0"))
                out << QStringLiteral("%1.%2 holds a value in no record (mapped to %3.%4)").arg(st, QString::fromUtf8(f.source), tt, QString::fromUtf8(f.target));
        }
    }
    return out;
}

QStringList GiveEmptyColumns(Mode mode, data::Session& source, const QSet<QString>& flagColumns) {
    QStringList given;
    int day = 0;
    // The texts records are matched by, by their names: a value there changes which record is found.
    static const QSet<QString> keys = {QStringLiteral("code"),    QStringLiteral("name"),     QStringLiteral("shortname"),
                                       QStringLiteral("fullname"), QStringLiteral("specs"),    QStringLiteral("unitname"),
                                       QStringLiteral("lcode"),   QStringLiteral("subcode"),  QStringLiteral("empcode"),
                                       QStringLiteral("opcode"),  QStringLiteral("opname")};
    static const QRegularExpression read(QStringLiteral("\\bs\\.(\\w+)"));
    for (const FieldMap& m : Maps()) {
        if (m.mode != mode) continue;
        const QString st = QString::fromUtf8(m.sourceTable);
        QMap<QString, std::pair<QString, int>> types;
        for (const QStringList& c : SqlRows(source, QStringLiteral("select column_name, data_type, coalesce(character_maximum_length, 0)::text"
                                                                  " from information_schema.columns where table_schema = 'dbo' and table_name = '%1'")
                                                       .arg(st)))
            types.insert(c[0], {c[1], c[2].toInt()});
        Fields fields = m.fields;
        if (CopiesUserFields(m))
            for (const char* u : kUserFields) fields.push_back({u, u});
        // The columns a field reads: its own, or those its rule's statement reads on the row.
        QStringList columns;
        for (const Field& f : fields) {
            if (f.partner) continue;
            if (IsSourceColumn(f)) columns << QString::fromUtf8(f.source);
            else
                for (auto r = read.globalMatch(QString::fromUtf8(f.source)); r.hasNext();) columns << r.next().captured(1);
        }
        columns.removeDuplicates();
        for (const QString& column : columns) {
            if (flagColumns.contains(column) || keys.contains(column) || !types.contains(column)) continue;
            const auto [type, length] = types.value(column);
            QString value;
            if (type == QStringLiteral("character varying") || type == QStringLiteral("character") || type == QStringLiteral("text")) {
                // The column's own name: a field taken from its neighbour shows.
                if (length > 0 && length < column.size() + 1) continue;
                value = QStringLiteral("'%1值'").arg(column);
            } else if (type.startsWith(QStringLiteral("timestamp")) || type == QStringLiteral("date")) {
                value = QStringLiteral("(date '2025-01-01' + %1)").arg(++day);
            } else {
                continue;
            }
            // A table without a record the kind reads has nothing to give it to.
            const QList<QStringList> n = SqlRows(source, QStringLiteral("select count(*), count(s.%3) from dbo.%1 s%2")
                                                             .arg(st, Where(m.sourceWhere), column));
            if (n.isEmpty() || n[0][0] == QStringLiteral("0") || n[0][1] != QStringLiteral("0")) continue;
            // Every record the kind reads holds it then.
            source.Execute(QStringLiteral("UPDATE dbo.%1 s SET %2 = %3%4").arg(st, column, value, Where(m.sourceWhere)));
            given << st + u'.' + column;
        }
    }
    given.removeDuplicates();
    return given;
}

bool SameSpelling(const QString& a, const QString& b) {
    const auto folded = [](const QString& t) { return t.normalized(QString::NormalizationForm_KC).toCaseFolded(); };
    return (a.isEmpty() && b.isEmpty()) || folded(a) == folded(b);
}

}  // namespace sweep
