// The two query factories and the two readers of account-set settings.
#include "data/errors.h"
#include "core/migration_base.h"
#include "core/services/temp_table_sql.h"

namespace core {

namespace {

// With open false the query carries its SQL but has fetched nothing, which lets ChildPages hand it
// rows read ahead through OpenFetched. The caller owns the query; the connection stays the
// context's.
std::unique_ptr<data::TADOQuery> NewQuery(data::TADOConnection* connection, const QString& sql, bool open) {
    auto q = std::make_unique<data::TADOQuery>();
    q->SetEnableBCD(false);
    q->SetConnection(connection);
    q->SetSQL(sql);
    if (open) q->Open();
    return q;
}

// One setting by name, quoted as its side reads a literal: exactly one row must come back.
QString ReadSetting(data::TADOConnection* connection, const QString& selectPrefix, const QString& valueColumn,
                    const QString& name, const QString& quotedName) {
    // The literal is joined on as it stands, so the prefix must end at the equals sign and
    // quotedName must come already quoted; the bare name serves only the message.
    auto q = NewQuery(connection, selectPrefix + quotedName, true);
    // A setting stored twice is refused like a missing one, with the same message, so no arbitrary
    // row wins.
    if (q->RecordCount() != 1)
        throw data::Exception(QStringLiteral("账套选项") + name + QStringLiteral("不存在!"));
    QString value = q->FieldByName(valueColumn)->AsString();
    q->Close();
    return value;
}

}  // namespace

std::unique_ptr<data::TADOQuery> TMigrationBase::NewSourceQuery(const QString& sql, bool open) {
    return NewQuery(&adoSQLServer, sql, open);
}

std::unique_ptr<data::TADOQuery> TMigrationBase::NewTargetQuery(const QString& sql, bool open) {
    return NewQuery(&adoPG, sql, open);
}

QString TMigrationBase::GetSourceOption(const QString& name) {
    return ReadSetting(&adoSQLServer, QStringLiteral("select OptionValue from accoptions where optionname = "),
                       QStringLiteral("OptionValue"), name, TSqlText(name));
}

// The value comes back as text; ReadCurrentPeriod and CheckVersions make numbers of it through
// data::Variant.
QString TMigrationBase::GetTargetParam(const QString& name) {
    return ReadSetting(&adoPG, QStringLiteral("select datavalue from am_sysparam where name = "),
                       QStringLiteral("datavalue"), name, data::Variant::QuotedStr(name));
}

}  // namespace core
