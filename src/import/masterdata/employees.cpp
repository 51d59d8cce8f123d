#include "import/masterdata/frame.h"
#include "import/masterdata/kinds.h"
#include "import/shared/text_fit.h"
#include "import/source_partners.h"

namespace import::masterdata {

namespace {

// The employees meeting the condition on a.empid (none: every employee).
QString EmployeeSourceSql(bool withPositions, const QString& condition = QString()) {
    return QStringLiteral(R"(
        select a.*,b.name as emptypename , s.name as shopname , d.name as depname,%1 as position_name
          from employ a
          left join emptype b on a.emptypeid = b.emptypeid
          left join shop s on a.shopid = s.shopid
          left join department d on a.department = d.id
        %2
        %3
         order by empid
    )").arg(withPositions ? QStringLiteral("o.name") : QStringLiteral("''"),
            withPositions ? QStringLiteral("left join o_position o on a.positionid = o.id") : QString(),
            condition.isEmpty() ? QString() : QStringLiteral("where ") + condition);
}

const int kDutyKind = 122;

// The am_kind duty entry named `duty`, added when the target lacks it.
data::Variant FindOrAddDuty(TMigration& m, data::TADOQuery& duties, const QString& duty) {
    if (duties.Locate(QStringLiteral("name"), data::Variant(duty))) return duties.FieldByName(QStringLiteral("id"))->Value();
    // A duty the target spells otherwise is found as the source compares names.
    QStringList names;
    QList<data::Variant> ids;
    for (duties.First(); !duties.Eof(); duties.Next()) {
        if (duties.FieldByName(QStringLiteral("name"))->IsNull()) continue;
        names << duties.FieldByName(QStringLiteral("name"))->AsString();
        ids << duties.FieldByName(QStringLiteral("id"))->Value();
    }
    if (!names.isEmpty()) {
        const QHash<QString, QString> keys = m.SourceNameKeys(names + QStringList{duty});
        for (qsizetype i = 0; i < names.size(); ++i)
            if (keys.value(names[i]) == keys.value(duty)) return ids[i];
    }
    // am_kind ids are unique over all its kinds, not within one: the new entry takes the
    // id after the largest of the whole table. No second copy of the tool counts beside this
    // one (a run holds the target's run lock to its end); an id the target's own users take
    // meanwhile is refused by the table's key, and the employee with it, named in the log.
    auto largest = m.NewTargetQuery(QStringLiteral("select coalesce(max(id),0) as maxid from am_kind"), true);
    const int id = largest->FieldByName(QStringLiteral("maxid"))->AsInteger() + 1;
    duties.Append();
    duties.FieldByName(QStringLiteral("id"))->SetAsInteger(id);
    duties.FieldByName(QStringLiteral("kind"))->SetAsInteger(kDutyKind);
    duties.FieldByName(QStringLiteral("name"))->SetAsString(duty);
    duties.FieldByName(QStringLiteral("kindname"))->SetAsString(QStringLiteral("职务"));
    try {
        shared::RefuseTextTooLong(duties);
        duties.Post();
    } catch (...) {
        if (duties.State() == data::TDataSetState::dsInsert) duties.Cancel();
        throw;
    }
    return data::Variant(id);
}

}  // namespace

void ImportEmployees(TMigration& m) {
    using masterdata::Copy;
    using masterdata::CopyFlag;
    std::unique_ptr<data::TADOQuery> duties;
    bool withPositions = true;

    MasterDataKind kind;
    kind.label = QStringLiteral("员工");
    // A page at a time; the codes and names the match keys compare come with the keys.
    kind.pages = MasterDataPages{QStringLiteral("empid"), QStringLiteral("a.empid"),
                                 QStringLiteral("select a.empid, a.empcode, a.name from employ a order by a.empid"),
                                 [&withPositions](const QString& condition) {
                                     return EmployeeSourceSql(withPositions, condition);
                                 },
                                 nullptr, nullptr};
    kind.targetSql = QStringLiteral("select * from  l_employ ");
    kind.keyName = QStringLiteral("L_EMPLOY");
    kind.keyColumn = QStringLiteral("empid");
    kind.matches = {{QStringLiteral("code"), QStringLiteral("empcode"), QStringLiteral("编码已存在")},
                    {QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("姓名已存在")}};
    kind.memoryLookups = {QStringLiteral("l_emptype"), QStringLiteral("l_department"), QStringLiteral("o_position"),
                          QStringLiteral("d_shop")};
    kind.keyText = [](const data::TDataSet& source) { return masterdata::CodeAndName(source, QStringLiteral("empcode")); };
    kind.keysAhead = true;
    // Each employee goes as a unit of the target session, not waited for; a new duty entry
    // is written before the employee's unit opens, and stays whatever becomes of it.
    kind.units = true;

    // Older account sets have no position table. Only then are employees read without
    // positions, and the log says so; any other failure of the statement ends the run.
    kind.beforeOpen = [&m, &kind, &withPositions] {
        withPositions = masterdata::SourceHasTable(m, QStringLiteral("o_position"));
        if (!withPositions) m.AddLog(QStringLiteral("源账套没有员工职位表(o_position),员工不带职位导入"));
        kind.sourceSql = EmployeeSourceSql(withPositions);
        return true;
    };
    kind.afterOpen = [&m, &duties](MasterDataRun&) -> std::function<void()> {
        duties = m.NewTargetQuery(QStringLiteral("select t.* from am_kind t where t.kind = 122 order by id"), true);
        return {};
    };

    kind.fill = [&m, &kind](MasterDataRun& run) {
        const auto log = [&m](const QString& line) { m.AddLog(line); };
        data::TADOQuery& t = run.target;
        const data::TADOQuery& s = run.source;
        Copy(t, QStringLiteral("code"), s, QStringLiteral("empcode"));
        Copy(t, QStringLiteral("name"), s, QStringLiteral("name"));
        Copy(t, QStringLiteral("culture"), s, QStringLiteral("culture"));
        Copy(t, QStringLiteral("joindate"), s,
             s.FieldByName(QStringLiteral("postdate"))->IsNull() ? QStringLiteral("joinworktime")
                                                                 : QStringLiteral("postdate"));
        Copy(t, QStringLiteral("postdate"), s, QStringLiteral("postdate"));
        // The bank's name and number make the account: a part of blanks is no part, and its
        // blanks would stand before the number.
        QString account;
        for (const char* column : {"bank", "bankno"})
            if (!data::EmptyKey(s.FieldByName(QLatin1String(column))->Value())) account += s.FieldByName(QLatin1String(column))->AsString();
        t.FieldByName(QStringLiteral("bankaccno"))->SetAsString(account);
        CopyFlag(log, kind, t, QStringLiteral("sex"), s, QStringLiteral("sex"));
        Copy(t, QStringLiteral("birthday"), s, QStringLiteral("birthday"));
        Copy(t, QStringLiteral("idcard"), s, QStringLiteral("idcard"));
        t.FieldByName(QStringLiteral("rootaddress"))->SetAsString(QStringLiteral(""));
        Copy(t, QStringLiteral("address"), s, QStringLiteral("address"));
        Copy(t, QStringLiteral("tel1"), s, QStringLiteral("telephone"));
        t.FieldByName(QStringLiteral("tel2"))->SetAsString(QStringLiteral(""));
        Copy(t, QStringLiteral("homephone"), s, QStringLiteral("homephone"));
        Copy(t, QStringLiteral("zip"), s, QStringLiteral("postcode"));
        Copy(t, QStringLiteral("email"), s, QStringLiteral("email"));
        Copy(t, QStringLiteral("remark"), s, QStringLiteral("memory"));
        CopyFlag(log, kind, t, QStringLiteral("sign"), s, QStringLiteral("sign"));
        Copy(t, QStringLiteral("pay"), s, QStringLiteral("pay"));
        Copy(t, QStringLiteral("academy"), s, QStringLiteral("academy"));
        Copy(t, QStringLiteral("specialty"), s, QStringLiteral("specialty"));
        CopyFlag(log, kind, t, QStringLiteral("useexfee"), s, QStringLiteral("incometax"));
    };

    kind.guardedFill = [&m, &duties, &kind, &withPositions](MasterDataRun& run) {
        data::TADOQuery& t = run.target;
        const data::TADOQuery& s = run.source;
        const QString duty = s.FieldByName(QStringLiteral("duty"))->AsString();
        if (!data::EmptyKey(duty)) t.FieldByName(QStringLiteral("duty"))->SetValue(FindOrAddDuty(m, *duties, duty));
        // The branch is required: without it the employee is refused before a line is said of it.
        t.FieldByName(QStringLiteral("shopid"))->SetAsInteger(import::RequiredBranch(m, run.source));
        // Position, type and department are the employee's optional partners: one the source
        // lacks, or the target does not hold, is left out, and a line says so.
        const auto log = [&m](const QString& line) { m.AddLog(line); };
        if (withPositions) {
            const data::Variant positionId = masterdata::LinkOptional(
                m, kind, log, s, "positionid", import::kPositions,
                s.FieldByName(QStringLiteral("position_name"))->AsString(),
                [&m](const QString& name) { return m.GetPositionIdByName(name); });
            if (positionId.AsInteger() != 0) t.FieldByName(QStringLiteral("positionid"))->SetValue(positionId);
        }
        const data::Variant typeId = masterdata::LinkOptional(
            m, kind, log, s, "emptypeid", import::kEmployeeTypes, s.FieldByName(QStringLiteral("emptypename"))->AsString(),
            [&m](const QString& name) { return data::Variant(m.GetEmpTypeIdByName(name)); });
        if (typeId.AsInteger() != 0) t.FieldByName(QStringLiteral("emptypeid"))->SetValue(typeId);
        const data::Variant departmentId = masterdata::LinkOptional(
            m, kind, log, s, "department", import::kDepartments, s.FieldByName(QStringLiteral("depname"))->AsString(),
            [&m](const QString& name) { return import::DepartmentIdByName(m, name); });
        if (departmentId.AsInteger() != 0) t.FieldByName(QStringLiteral("departmentid"))->SetValue(departmentId);
    };
    RunMasterDataKind(m, kind);
}

}  // namespace import::masterdata
