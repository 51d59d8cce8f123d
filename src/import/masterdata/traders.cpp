#include <QDate>
#include <QSet>
#include <exception>
#include <optional>

#include "core/services/temp_table_sql.h"
#include "data/errors.h"
#include "import/line_refusals.h"
#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"
#include "import/source_partners.h"
#include "core/services/child_pages.h"

namespace import::masterdata {

namespace {

const QString kSetAutoPayRecSub = QStringLiteral("update am_sysparam set datavalue = '1' where name ='isautopayrecsub' ");
const QString kResetAutoPayRecSub = QStringLiteral("update am_sysparam set datavalue = '0' where name ='isautopayrecsub' ");
// The note a run keeps in the target while it holds the setting switched: committed with the
// switch and dropped with the way back, so that a run ended before it could put the setting
// back (its connection lost) leaves it, and the next run knows the "1" is its own.
const QString kNoteSwitch = QStringLiteral(
    "insert into am_sysparam (name, datavalue) values ('isautopayrecsub_beforeimport', '0')");
const QString kDropNote = QStringLiteral("delete from am_sysparam where name = 'isautopayrecsub_beforeimport'");

// The two statements commit together or not at all: sent as one text, the server runs them
// as one transaction.
void ExecuteTogether(data::TADOConnection& target, const QString& first, const QString& second) {
    target.Execute(first + QStringLiteral(";") + second);
}

// The traders meeting the condition on a.clientid (none: every trader).
QString TraderSourceSql(const QString& condition = QString()) {
    return QStringLiteral(R"(
        select a.*,dbo.gettradertypefullname(a.tradetypeid) as tradertypefullname , s.name as shopname ,
               d.name as depname,e.name as empname,dbo.getareafullname(a.areaid) as areafullname,
               sub1.fullname as sub1_fullname, sub2.fullname as sub2_fullname,
               sub3.fullname as sub3_fullname, sub4.fullname as sub4_fullname
          from client a
          left join crm_tradertype b on a.tradetypeid = b.tradetypeid
          left join shop s on a.shopid = s.shopid
          left join department d on a.departmentid = d.id
          left join employ e on a.empid = e.empid
          left join subject sub1 on sub1.relevantid = 113 * 100000 + a.clientid
          left join subject sub2 on sub2.relevantid = 204 * 100000 + a.clientid
          left join subject sub3 on sub3.relevantid = 203 * 100000 + a.clientid
          left join subject sub4 on sub4.relevantid = 115 * 100000 + a.clientid
         where a.clientid > 0 %1
         order by a.clientid
    )").arg(condition.isEmpty() ? QString() : QStringLiteral("and ") + condition);
}

// The text between the parentheses of the trader's lines.
QString TraderKey(const data::TDataSet& source) {
    return masterdata::CodeAndName(source, QStringLiteral("code"), QStringLiteral("shortname"));
}

// The head of the lines about a trader's child rows.
QString TraderLineHead(const data::TDataSet& trader) {
    return QStringLiteral("导入客户(") + TraderKey(trader) + QStringLiteral(")发生错误:");
}

// A trader's addresses and contacts, read for a page of traders at a time, and the two
// target datasets that take them for the whole kind. They are ordered by the columns the
// import reads: an id column of their own is not in every source.
struct TraderChildren {
    explicit TraderChildren(TMigration& base)
        : addresses(base, QStringLiteral("clientid"),
                    [](const QString&, const QString&, const QString& list) {
                        return QStringLiteral("select * from clientaddress where clientid in (") + list +
                               QStringLiteral(") order by clientid, shipto, consignee, consigneephone");
                    },
                    base.childPageSize),
          contacts(base, QStringLiteral("traderid"), [](const QString&, const QString&, const QString& list) {
              return QStringLiteral("select * from crm_linkman  where traderid in (") + list +
                     QStringLiteral(") order by traderid, code, name");
          },
          base.childPageSize) {}

    ChildPages addresses;
    ChildPages contacts;
    std::unique_ptr<data::TADOQuery> targetAddresses;
    std::unique_ptr<data::TADOQuery> targetContacts;
};

// The child rows of the trader run.source stands on, written under its new key; the source rows
// are those of the client's id resp. its own traderid, from the kind's pages. The addresses
// are optional: one the target refuses is named alone; a failure to read them ends them
// (those written stay) and is returned in `failure` with false, the trader itself goes on.
bool ImportTraderAddresses(const data::Variant& traderId, qint64 clientId, TraderChildren& children,
                                           MasterDataRun& run, QString& failure) {
    data::TADOQuery& target = *children.targetAddresses;
    masterdata::ReadyForNextRecord(target);
    // An address the target refuses costs that address alone (masterdata::SendChildRow): in a
    // unit it fails the unit, and the trader is written again on its own, where each address
    // goes under a savepoint of its own. What fails here besides (the source's addresses
    // cannot be read) ends the addresses; those written stay.
    bool sending = false;
    try {
        const std::vector<int> keys = run.TakeChildKeys(0, children.addresses.CountOf(clientId));
        size_t next = 0;
        for (data::TADOQuery& source = children.addresses.Of(clientId); children.addresses.AtChildOf(clientId);
             source.Next()) {
            target.Append();
            target.FieldByName(QStringLiteral("addressid"))->SetAsInteger(keys.at(next++));
            target.FieldByName(QStringLiteral("traderid"))->SetValue(traderId);
            masterdata::Copy(target, QStringLiteral("detailaddress"), source, QStringLiteral("shipto"));
            masterdata::Copy(target, QStringLiteral("goodsreceiver"), source, QStringLiteral("consignee"));
            masterdata::Copy(target, QStringLiteral("phonenumber"), source, QStringLiteral("consigneephone"));
            const masterdata::ChildRow row{TraderLineHead(run.source), QStringLiteral("送货地址"), source,
                                           {QStringLiteral("addressid")},
                                           {QStringLiteral("shipto"), QStringLiteral("consignee")}};
            if (masterdata::RefuseChildTooLong(run, target, row)) continue;
            sending = true;
            masterdata::SendChildRow(run, target, row, true);
            sending = false;
        }
    } catch (const data::Exception& e) {
        // A failure of the target as a whole is not the addresses': it is the run's; one met
        // sending an address is the trader's own.
        if (sending || data::ClassOf(e) == data::TFailureClass::WholeSide) throw;
        masterdata::ReadyForNextRecord(target);
        failure = ExceptionText(e);
        return false;
    }
    return true;
}

void ImportTraderContacts(const data::Variant& traderId, qint64 linkTraderId, TraderChildren& children,
                                          MasterDataRun& run) {
    data::TADOQuery& target = *children.targetContacts;
    masterdata::ReadyForNextRecord(target);
    const std::vector<int> keys = run.TakeChildKeys(1, children.contacts.CountOf(linkTraderId));
    size_t next = 0;
    for (data::TADOQuery& source = children.contacts.Of(linkTraderId); children.contacts.AtChildOf(linkTraderId);
         source.Next()) {
        target.Append();
        target.FieldByName(QStringLiteral("id"))->SetAsInteger(keys.at(next++));
        target.FieldByName(QStringLiteral("clientid"))->SetValue(traderId);
        // Only a contact without a code takes its name for one; a code of blanks is the
        // source's own and is carried as it stands, not replaced by a text the source never
        // held under that column.
        const data::Variant code = source.FieldByName(QStringLiteral("code"))->Value();
        const data::Variant name = source.FieldByName(QStringLiteral("name"))->Value();
        if (code.IsNull())
            target.FieldByName(QStringLiteral("code"))->SetAsString(data::EmptyKey(name) ? QString() : name.AsString());
        else
            target.FieldByName(QStringLiteral("code"))->SetValue(code);
        masterdata::CopyName(target, QStringLiteral("name"), source, QStringLiteral("name"));
        target.FieldByName(QStringLiteral("sex"))->SetAsInteger(source.FieldByName(QStringLiteral("sex"))->AsInteger());
        masterdata::Copy(target, QStringLiteral("department"), source, QStringLiteral("department"));
        masterdata::Copy(target, QStringLiteral("duty"), source, QStringLiteral("duty"));
        masterdata::Copy(target, QStringLiteral("phone"), source, QStringLiteral("tel1"));
        masterdata::Copy(target, QStringLiteral("mobile"), source, QStringLiteral("phone"));
        for (const char* column : {"email", "address", "fax", "remark"})
            masterdata::Copy(target, QLatin1String(column), source, QLatin1String(column));
        masterdata::Copy(target, QStringLiteral("mainlink"), source, QStringLiteral("ismaster"));
        masterdata::Copy(target, QStringLiteral("birthdaydate"), source, QStringLiteral("birthday"));
        target.FieldByName(QStringLiteral("closed"))->SetAsInteger(0);
        target.FieldByName(QStringLiteral("opid"))->SetAsInteger(0);
        target.FieldByName(QStringLiteral("opdate"))->SetValue(data::Variant(QDate::currentDate()));
        const masterdata::ChildRow row{TraderLineHead(run.source), QStringLiteral("联系人"), source,
                                       {QStringLiteral("linkmanid")}, {QStringLiteral("code"), QStringLiteral("name")}};
        if (masterdata::RefuseChildTooLong(run, target, row)) continue;
        // A contact the target refuses costs that contact alone.
        masterdata::SendChildRow(run, target, row, true);
    }
}

}  // namespace

}  // namespace import::masterdata

namespace import {

void TMigration::RestoreSwitchedSettings() {
    const auto note = NewTargetQuery(
        QStringLiteral("select datavalue from am_sysparam where name = 'isautopayrecsub_beforeimport'"), true);
    if (note->IsEmpty()) return;
    masterdata::ExecuteTogether(adoPG, masterdata::kResetAutoPayRecSub, masterdata::kDropNote);
    AddLog(QStringLiteral("上次导入未能恢复系统参数isautopayrecsub,现已恢复为0!"));
}

}  // namespace import

namespace import::masterdata {

void ImportTraders(TMigration& m) {
    using masterdata::Copy;
    const QString isBand = m.GetSourceOption(QStringLiteral("ISBAND"));
    data::Variant traderId;   // the key of the trader being written, for its child rows
    TraderChildren children(m);

    MasterDataKind kind;
    kind.label = QStringLiteral("往来单位");
    kind.endLabel = QStringLiteral("客户");
    kind.errorLabel = QStringLiteral("客户");
    kind.sourceSql = TraderSourceSql();
    // The second biggest kind: its first trader is written after a page of them has been read.
    // Their codes and names (for the match keys) and the parents of their contacts come with
    // the keys, from the client table alone, without the statement's joins and functions.
    kind.pages = MasterDataPages{
        QStringLiteral("clientid"), QStringLiteral("a.clientid"),
        QStringLiteral("select a.clientid, a.traderid, a.code, a.shortname from client a where a.clientid > 0 "
                       "order by a.clientid"),
        [](const QString& condition) { return TraderSourceSql(condition); }, nullptr,
        [&children](data::TDataSet& traders) {
            std::vector<qint64> clientIds, linkIds;
            for (; !traders.Eof(); traders.Next()) {
                for (const auto& [column, ids] : {std::pair{QStringLiteral("clientid"), &clientIds},
                                                  std::pair{QStringLiteral("traderid"), &linkIds}}) {
                    const data::Variant id = traders.FieldByName(column)->Value();
                    if (!id.IsNull()) ids->push_back(id.AsInt64());
                }
            }
            children.addresses.SetParents(clientIds);
            children.contacts.SetParents(linkIds);
        }};
    kind.targetSql = QStringLiteral("select * from  l_trader ");
    kind.keyName = QStringLiteral("L_TRADER");
    kind.keyColumn = QStringLiteral("traderid");
    kind.matches = {{QStringLiteral("code"), QStringLiteral("code"), QStringLiteral("编码已存在")},
                    {QStringLiteral("name"), QStringLiteral("shortname"), QStringLiteral("名称已存在")}};
    kind.memoryLookups = {QStringLiteral("l_tradertype"), QStringLiteral("l_area"), QStringLiteral("d_shop"),
                          QStringLiteral("l_department"), QStringLiteral("l_employ")};
    kind.keyText = [](const data::TDataSet& source) { return TraderKey(source); };
    kind.keysAhead = true;
    // A trader, its addresses and its contacts are written together or not at all: as one
    // unit, not waited for. A trader whose unit the target refuses is written again in a
    // transaction of its own, where a refused address costs only the addresses from there on.
    kind.units = true;
    kind.retryAlone = true;
    kind.oneTransaction = true;

    // New traders must not get automatic receivable/payable subjects from the target while
    // they are written; the old value comes back however the import ends.
    kind.afterOpen = [&m, &children](MasterDataRun&) -> std::function<void()> {
        children.targetAddresses = m.NewTargetQuery(QStringLiteral("select * from  l_traderaddress  where 1=2 "), true);
        children.targetContacts = m.NewTargetQuery(QStringLiteral("select * from c_contact where 1=2 "), true);
        const auto log = [&m](const QString& line) { m.AddLog(line); };
        // Addresses and contacts are read through their trader (addresses by its clientid,
        // contacts by its traderid): those of no trader the statement reads are named here.
        if (masterdata::SourceHasTable(m, QStringLiteral("clientaddress")))
            masterdata::NameChildrenWithoutParent(
                m, log,
                {.label = QStringLiteral("送货地址"),
                 .table = QStringLiteral("clientaddress"),
                 .parentColumn = QStringLiteral("clientid"),
                 .parentTable = QStringLiteral("client"),
                 .parentJoin = QStringLiteral("p.clientid = a.clientid and p.clientid > 0"),
                 .parentKey = QStringLiteral("clientid"),
                 .idColumns = {QStringLiteral("addressid")},
                 .nameColumns = {QStringLiteral("shipto"), QStringLiteral("consignee")},
                 .order = QStringLiteral("a.clientid, a.shipto, a.consignee, a.consigneephone")});
        masterdata::NameChildrenWithoutParent(m, log,
                                              {.label = QStringLiteral("联系人"),
                                               .table = QStringLiteral("crm_linkman"),
                                               .parentColumn = QStringLiteral("traderid"),
                                               .parentTable = QStringLiteral("client"),
                                               .parentJoin = QStringLiteral("p.traderid = a.traderid and p.clientid > 0"),
                                               .parentKey = QStringLiteral("clientid"),
                                               .idColumns = {QStringLiteral("linkmanid")},
                                               .nameColumns = {QStringLiteral("code"), QStringLiteral("name")},
                                               .order = QStringLiteral("a.traderid, a.code, a.name")});
        // A "1" an earlier run left is not the user's own.
        m.RestoreSwitchedSettings();
        if (m.GetTargetParam(QStringLiteral("isautopayrecsub")) != QLatin1String("0")) return {};
        ExecuteTogether(m.adoPG, kSetAutoPayRecSub, kNoteSwitch);
        return [&m] { ExecuteTogether(m.adoPG, kResetAutoPayRecSub, kDropNote); };
    };
    // Left switched, the target goes on without automatic subjects for new traders: the log
    // has to say so, whichever way the run ends.
    kind.restoreFailure = QStringLiteral("恢复系统参数isautopayrecsub失败:");

    // A trader whose unit the target refused is filled again to be written on its own: what
    // was said of it the first time is not said again.
    QSet<QString> said;
    const std::function<void(const QString&)> note = [&m, &said](const QString& line) {
        if (said.contains(line)) return;
        said.insert(line);
        m.AddLog(line);
    };

    kind.fill = [&m, &kind, &note, &isBand, &traderId](MasterDataRun& run) {
        const auto& log = note;
        data::TADOQuery& t = run.target;
        const data::TADOQuery& s = run.source;
        traderId = t.FieldByName(QStringLiteral("traderid"))->Value();
        Copy(t, QStringLiteral("code"), s, QStringLiteral("code"));
        Copy(t, QStringLiteral("name"), s, QStringLiteral("shortname"));
        // A full name of blanks is no full name: the short name stands for it, as for a NULL one.
        Copy(t, QStringLiteral("fullname"), s,
             data::EmptyKey(s.FieldByName(QStringLiteral("name"))->Value()) ? QStringLiteral("shortname")
                                                                            : QStringLiteral("name"));
        Copy(t, QStringLiteral("speedsymbol"), s, QStringLiteral("pyassist"));
        Copy(t, QStringLiteral("lev"), s, QStringLiteral("lev"));
        const int clientKind = s.FieldByName(QStringLiteral("clientkind"))->AsInteger();
        t.FieldByName(QStringLiteral("isclient"))->SetAsInteger(clientKind == 1 ? 1 : 0);
        t.FieldByName(QStringLiteral("isvendor"))->SetAsInteger(clientKind == 2 ? 1 : 0);
        Copy(t, QStringLiteral("legalrep"), s, QStringLiteral("legalrep"));
        Copy(t, QStringLiteral("contactor"), s, QStringLiteral("contator"));
        Copy(t, QStringLiteral("phone"), s, QStringLiteral("mobilephone"));
        Copy(t, QStringLiteral("tel1"), s, QStringLiteral("phone"));
        for (const char* column : {"fax", "zip", "address", "url", "bank"})
            Copy(t, QLatin1String(column), s, QLatin1String(column));
        Copy(t, QStringLiteral("bankaccno"), s, QStringLiteral("bankid"));
        Copy(t, QStringLiteral("taxno"), s, QStringLiteral("taxid"));
        t.FieldByName(QStringLiteral("credit"))->SetAsDecimal(s.FieldByName(QStringLiteral("credit"))->AsDecimal());
        Copy(t, QStringLiteral("shiptype"), s, QStringLiteral("shiptype"));
        Copy(t, QStringLiteral("shipto"), s, QStringLiteral("shipto"));
        Copy(t, QStringLiteral("remark"), s, QStringLiteral("memo"));
        t.FieldByName(QStringLiteral("isexpress"))
            ->SetAsBoolean(masterdata::FlagOf(log, kind, s, QStringLiteral("isexpress")) == 1);

        if (isBand != QLatin1String("1")) return;
        const bool customer = clientKind == 1;
        // The source's subject of the trader, one the target does not hold, is left out with a line:
        // the subjects ran before the traders, so it will not come later in this run.
        const auto linkSubject = [&](const char* column, const char* customerSource, const char* otherSource) {
            const QString name = s.FieldByName(QLatin1String(customer ? customerSource : otherSource))->AsString();
            if (data::EmptyKey(name)) return;
            const data::Variant id = m.GetSubjectIdByFullName(name);
            if (id.AsInteger() != 0)
                t.FieldByName(QLatin1String(column))->SetValue(id);
            else
                log(masterdata::RecordLine(kind, s, import::NotInTargetOptional(import::kSubjects, name)));
        };
        linkSubject("balsubid", "sub1_fullname", "sub3_fullname");
        linkSubject("sursubid", "sub2_fullname", "sub4_fullname");
    };

    kind.guardedFill = [&m, &kind, &note](MasterDataRun& run) {
        data::TADOQuery& t = run.target;
        const data::TADOQuery& s = run.source;
        // The branch is required: without it the trader is refused before anything is said of it.
        t.FieldByName(QStringLiteral("shopid"))->SetAsInteger(import::RequiredBranch(m, run.source));
        // A trader of no kind is written as neither customer nor vendor: said, as the target
        // then lists it in neither.
        if (s.FieldByName(QStringLiteral("clientkind"))->IsNull())
            note(masterdata::RecordLine(kind, s, import::CarriedWithout(QStringLiteral("clientkind"), data::Variant())));
        // Type, area, department and employee only file the trader: one the source lacks, or the target does not
        // hold (one of a blank name, which no list takes), is left out, and a line says so,
        // rather than linking the trader to id 0.
        const auto& log = note;
        const data::Variant typeId = masterdata::LinkOptional(
            m, kind, log, s, "tradetypeid", import::kTraderTypes,
            s.FieldByName(QStringLiteral("tradertypefullname"))->AsString(),
            [&m](const QString& name) { return m.GetTraderTypeIdByFullName(name); });
        if (typeId.AsInteger() != 0) t.FieldByName(QStringLiteral("tradetypeid"))->SetValue(typeId);
        const data::Variant areaId = masterdata::LinkOptional(
            m, kind, log, s, "areaid", import::kAreas, s.FieldByName(QStringLiteral("areafullname"))->AsString(),
            [&m](const QString& name) { return m.GetAreaIdByFullName(name); });
        if (areaId.AsInteger() != 0) t.FieldByName(QStringLiteral("areaid"))->SetValue(areaId);
        const data::Variant departmentId = masterdata::LinkOptional(
            m, kind, log, s, "departmentid", import::kDepartments, s.FieldByName(QStringLiteral("depname"))->AsString(),
            [&m](const QString& name) { return import::DepartmentIdByName(m, name); });
        if (departmentId.AsInteger() != 0) t.FieldByName(QStringLiteral("departmentid"))->SetValue(departmentId);
        const data::Variant empId = masterdata::LinkOptional(
            m, kind, log, s, "empid", import::kEmployees, s.FieldByName(QStringLiteral("empname"))->AsString(),
            [&m](const QString& name) { return m.GetEmployeeIdByName(name); });
        if (empId.AsInteger() != 0) t.FieldByName(QStringLiteral("empid"))->SetValue(empId);
    };

    // The child statements select by a source id pasted in as an integer; without one the
    // step is skipped and said so, rather than sent incomplete.
    const auto sourceId = [](MasterDataRun& run, const QString& column,
                                 const QString& children) -> std::optional<qint64> {
        const data::Variant id = run.source.FieldByName(column)->Value();
        if (id.IsNull())
            run.RecordLog(QStringLiteral("导入客户(") + TraderKey(run.source) + QStringLiteral(")跳过") + children +
                   QLatin1Char(':') + column + QStringLiteral("为空"));
        return id.IsNull() ? std::nullopt : std::optional<qint64>(id.AsInt64());
    };
    // Older account sets have no address table at all: that is no loss worth a line per
    // trader. Any other failure of a trader's addresses is said, since they are not written.
    std::optional<bool> sourceHasAddresses;
    // The keys of a trader's addresses and contacts are drawn ahead with the traders' own.
    const auto childCount = [](const data::TDataSet& source, ChildPages& pages, const QString& column,
                               bool ahead) -> std::optional<int> {
        const data::Variant id = source.FieldByName(column)->Value();
        if (id.IsNull()) return 0;
        if (ahead) return pages.CountIfLoaded(id.AsInt64());
        try {
            return pages.CountOf(id.AsInt64());
        } catch (const data::Exception&) {
            // Said and handled where the trader reads them, within its handler.
            return 0;
        }
    };
    kind.childKeys = {{QStringLiteral("L_TRADERADDRESS"),
                       [&childCount, &children, &sourceHasAddresses](const data::TDataSet& source,
                                                                     bool ahead) -> std::optional<int> {
                           if (sourceHasAddresses == false) return 0;
                           return childCount(source, children.addresses, QStringLiteral("clientid"), ahead);
                       }},
                      {QStringLiteral("C_CONTACT"), [&childCount, &children](const data::TDataSet& source, bool ahead) {
                           return childCount(source, children.contacts, QStringLiteral("traderid"), ahead);
                       }}};
    kind.afterPost = [&m, &traderId, &sourceId, &sourceHasAddresses, &children](MasterDataRun& run) {
        const auto clientId = sourceId(run, QStringLiteral("clientid"), QStringLiteral("送货地址"));
        if (clientId && sourceHasAddresses != false) {
            QString failure;
            if (!ImportTraderAddresses(traderId, *clientId, children, run, failure)) {
                if (!sourceHasAddresses) sourceHasAddresses = masterdata::SourceHasTable(m, QStringLiteral("clientaddress"));
                if (*sourceHasAddresses)
                    run.RecordLog(QStringLiteral("导入客户(") + TraderKey(run.source) + QStringLiteral(")跳过送货地址:") + failure);
            }
        }
        if (const auto linkId = sourceId(run, QStringLiteral("traderid"), QStringLiteral("联系人")))
            ImportTraderContacts(traderId, *linkId, children, run);
    };
    RunMasterDataKind(m, kind);
}

}  // namespace import::masterdata
