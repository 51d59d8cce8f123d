#include "support/tsql_rewriter.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include "support/tsql_expression.h"
#include "support/tsql_function.h"
#include "support/tsql_lexer.h"

namespace testsupport {

namespace {

const TSqlScope kNoVariables;

// The nvarchar(max) columns of each temporary table by its name, as its last CREATE TABLE
// declared them: the server refuses an index on such a column, and so must the stand-in,
// whose rewriting of one statement cannot see the table's earlier one. The tool gives a
// table of one name one shape, whatever the session.
struct UnboundedColumns {
    QMutex mutex;
    QHash<QString, QSet<QString>> byTable;
};
UnboundedColumns& Unbounded() {
    static UnboundedColumns columns;
    return columns;
}

// Matches the significant tokens from i on against a pattern of space-separated items:
// a word or symbol to find as is (letter case ignored), "$str" for a string literal
// (N'' or ''), "$temp" for a #name, "$name" for a one- or two-part name. Captures the
// token index of every $ item; returns false at the first difference.
bool MatchPattern(const TSqlSource& src, int i, int end, const char* pattern, std::vector<int>& captures) {
    const QStringList items = QString::fromLatin1(pattern).split(u' ', Qt::SkipEmptyParts);
    for (const QString& item : items) {
        i = src.NextSig(i, end);
        if (i < 0) return false;
        const TSqlToken& t = src[i];
        if (item == "$str") {
            if (t.kind != TSqlTokenKind::String && t.kind != TSqlTokenKind::NString) return false;
            captures.push_back(i);
        } else if (item == "$temp") {
            if (t.kind != TSqlTokenKind::TempTable) return false;
            captures.push_back(i);
        } else if (item == "$name") {
            captures.push_back(i);
            int after = i;
            ReadTSqlName(src, after, end, QStringLiteral("dbo"));
            i = after - 1;
        } else if (t.text.compare(item, Qt::CaseInsensitive) != 0 ||
                   (t.kind != TSqlTokenKind::Word && t.kind != TSqlTokenKind::Symbol)) {
            return false;
        }
        ++i;
    }
    return src.NextSig(i, end) < 0;
}

// IF EXISTS (...) DROP TABLE #x / DROP FUNCTION f: the tool's two ways of dropping what
// may not be there.
QString RewriteDropIdiom(const TSqlSource& src, int first, int end) {
    std::vector<int> c;
    if (MatchPattern(src, first, end,
                     "IF EXISTS ( SELECT * FROM tempdb . sys . objects WHERE object_id = OBJECT_ID ( $str ) "
                     "AND type in ( $str ) ) DROP TABLE $temp",
                     c)) {
        const QString table = src[c[2]].text;
        if (src[c[0]].StringValue().compare(QStringLiteral("tempdb..") + table, Qt::CaseInsensitive) != 0 ||
            src[c[1]].StringValue() != QLatin1String("U"))
            RefuseTSql(QStringLiteral("an IF EXISTS test on another object than the table it drops"));
        return QStringLiteral("DROP TABLE IF EXISTS ") + PgIdentifier(table);
    }
    c.clear();
    if (MatchPattern(src, first, end,
                     "IF EXISTS ( SELECT * FROM sys . objects WHERE object_id = OBJECT_ID ( $str ) "
                     "AND type in ( $str , $str , $str , $str , $str ) ) DROP FUNCTION $name",
                     c)) {
        const QStringList kinds = {"FN", "IF", "TF", "FS", "FT"};
        for (int k = 0; k < 5; ++k) {
            if (src[c[size_t(k + 1)]].StringValue() != kinds[k])
                RefuseTSql(QStringLiteral("an IF EXISTS test on other object types than functions"));
        }
        int at = c[6];
        const QString dropped = ReadTSqlName(src, at, end, QStringLiteral("dbo"));
        const TSqlSource tested(src[c[0]].StringValue());
        int testedAt = tested.NextSig(0, tested.Size());
        if (testedAt < 0 || ReadTSqlName(tested, testedAt, tested.Size(), QStringLiteral("dbo")) != dropped)
            RefuseTSql(QStringLiteral("an IF EXISTS test on another object than the function it drops"));
        return QStringLiteral("DROP FUNCTION IF EXISTS ") + dropped;
    }
    RefuseTSql(QStringLiteral("this IF statement: %1").arg(src.Text(first, end).simplified()));
}

QString RewriteCreateTable(const TSqlSource& src, int table, int end) {
    const int name = src.NextSig(table + 1, end);
    if (name < 0 || src[name].kind != TSqlTokenKind::TempTable)
        RefuseTSql(QStringLiteral("CREATE TABLE of a permanent table"));
    const int open = src.NextSig(name + 1, end);
    if (open < 0 || !src[open].IsSymbol("(") || src.NextSig(src.Match(open) + 1, end) >= 0)
        RefuseTSql(QStringLiteral("this CREATE TABLE form"));
    const int close = src.Match(open);
    if (src.NextSig(open + 1, close) < 0) RefuseTSql(QStringLiteral("a table without columns"));
    QStringList columns;
    QSet<QString> unbounded;
    int i = src.NextSig(open + 1, close);
    while (i >= 0) {
        int defEnd = i;
        while (defEnd < close && !src[defEnd].IsSymbol(",")) {
            if (src[defEnd].IsSymbol("(")) defEnd = src.Match(defEnd);
            ++defEnd;
        }
        const TSqlTokenKind k = src[i].kind;
        if (k != TSqlTokenKind::Word && k != TSqlTokenKind::Bracketed && k != TSqlTokenKind::Quoted)
            RefuseTSql(QStringLiteral("the column definition '%1'").arg(src.Text(i, defEnd).simplified()));
        int type = src.NextSig(i + 1, defEnd);
        const bool national = type >= 0 && src[type].IsWord("nvarchar");
        bool text = false;
        const QString pgType = ReadTSqlType(src, type, defEnd, &text);
        QString rest = RewriteTSqlTokens(src, type, defEnd, kNoVariables).trimmed();
        const QString column = PgIdentifier(src[i].Name());
        if (!text) {
            columns << column + QStringLiteral(" ") + pgType + (rest.isEmpty() ? QString() : QStringLiteral(" ") + rest);
        } else {
            // Text as the source compares it (bpchar: trailing blanks ignored), under the
            // collation the statement names or else tempdb's, which is not the account
            // set's; at most n bytes of the source's code page (GBK, within GB18030).
            bool collated = false;
            for (int j = type; j < defEnd; ++j) collated = collated || src[j].IsWord("collate");
            if (!collated) rest.prepend(QStringLiteral("COLLATE dbo.standin_tempdb "));
            // An nvarchar holds n UTF-16 code units (two for a character beyond the basic
            // plane), nvarchar(max) any text.
            const QString width = pgType.contains(u'(') ? pgType.section(u'(', 1).chopped(1) : QString();  // varchar(n)
            QString check;
            if (national && pgType == QLatin1String("text"))
                unbounded.insert(src[i].Name().toLower());
            else if (national)
                check = QStringLiteral(" CHECK (length(") + column + QStringLiteral("::text) + length(regexp_replace(") +
                        column + QStringLiteral("::text COLLATE \"C\", '[^\\U00010000-\\U0010FFFF]', '', 'g')) <= ") + width +
                        QStringLiteral(")");
            else
                check = QStringLiteral(" CHECK (octet_length(convert_to(") + column +
                        QStringLiteral("::text, 'GB18030')) <= ") + width + QStringLiteral(")");
            columns << column + QStringLiteral(" bpchar ") + rest.trimmed() + check;
        }
        i = defEnd < close ? src.NextSig(defEnd + 1, close) : -1;
    }
    {
        QMutexLocker lock(&Unbounded().mutex);
        Unbounded().byTable.insert(src[name].Name().toLower(), unbounded);
    }
    return QStringLiteral("CREATE TEMP TABLE ") + PgIdentifier(src[name].Name()) + QStringLiteral("(") +
           columns.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// CREATE [UNIQUE] INDEX name ON table (columns): the index of a temporary table lives in
// the session's own schema, so the same name can be created again on another connection.
QString RewriteCreateIndex(const TSqlSource& src, int first, int end) {
    int i = src.NextSig(first + 1, end);
    QString head = QStringLiteral("CREATE ");
    if (src[i].IsWord("unique")) {
        head += QStringLiteral("UNIQUE ");
        i = src.NextSig(i + 1, end);
    }
    const int index = i;
    const int name = src.NextSig(index + 1, end);
    const int on = name < 0 ? -1 : src.NextSig(name + 1, end);
    if (!src[index].IsWord("index") || name < 0 || src[name].kind != TSqlTokenKind::Word || on < 0 ||
        !src[on].IsWord("on"))
        RefuseTSql(QStringLiteral("this CREATE INDEX form: %1").arg(src.Text(first, end).simplified()));
    const int table = src.NextSig(on + 1, end);
    int open = table;
    if (table >= 0 && src[table].kind != TSqlTokenKind::TempTable) ReadTSqlName(src, open, end, QString());
    else open = table + 1;
    open = src.NextSig(open, end);
    if (open < 0 || !src[open].IsSymbol("(") || src.NextSig(src.Match(open) + 1, end) >= 0)
        RefuseTSql(QStringLiteral("this CREATE INDEX form: %1").arg(src.Text(first, end).simplified()));
    if (src[table].kind == TSqlTokenKind::TempTable) {
        QMutexLocker lock(&Unbounded().mutex);
        const QSet<QString> unbounded = Unbounded().byTable.value(src[table].Name().toLower());
        for (int j = open + 1; j < src.Match(open); ++j)
            if (src[j].Significant() && unbounded.contains(src[j].Name().toLower()))
                RefuseTSql(QStringLiteral("an index on the nvarchar(max) column %1").arg(src[j].text));
    }
    return head + QStringLiteral("INDEX ") + src[name].text + QStringLiteral(" ON ") +
           RewriteTSqlTokens(src, table, open, kNoVariables).trimmed() +
           RewriteTSqlTokens(src, open, end, kNoVariables);
}

void RefuseSelectInto(const TSqlSource& src, int first, int end) {
    for (int i = first; i < end; ++i) {
        if (src[i].IsSymbol("(")) i = src.Match(i);
        else if (src[i].IsWord("into")) RefuseTSql(QStringLiteral("SELECT ... INTO"));
    }
}

}  // namespace

QString RewriteTSql(const QString& sql) {
    const TSqlSource src(sql);
    const int first = src.NextSig(0, src.Size());
    if (first < 0) RefuseTSql(QStringLiteral("an empty statement"));
    int end = src.Size();
    const int last = src.PrevSig(end - 1, 0);
    if (src[last].IsSymbol(";")) end = last;
    for (int i = first; i < end; ++i) {
        if (src[i].IsSymbol(";")) RefuseTSql(QStringLiteral("several statements in one batch"));
    }

    const TSqlToken& head = src[first];
    if (head.IsWord("select")) {
        RefuseSelectInto(src, first, end);
        return RewriteTSqlTokens(src, first, end, kNoVariables);
    }
    if (head.IsWord("insert") || head.IsWord("update") || head.IsWord("delete"))
        return RewriteTSqlTokens(src, first, end, kNoVariables);
    if (head.IsWord("if")) return RewriteDropIdiom(src, first, end);
    if (head.IsWord("set")) {
        // SET DATEFORMAT ymd: how the server reads date literals; the same order here.
        const int option = src.NextSig(first + 1, end);
        const int value = option < 0 ? -1 : src.NextSig(option + 1, end);
        if (option >= 0 && src[option].IsWord("dateformat") && value >= 0 && src[value].IsWord("ymd") &&
            src.NextSig(value + 1, end) < 0)
            return QStringLiteral("SET DateStyle = 'ISO, YMD'");
        // SET LOCK_TIMEOUT n: how long a statement waits for another session's lock, in
        // milliseconds; -1 without end (lock_timeout's 0), 0 not at all (its least wait).
        if (option >= 0 && src[option].IsWord("lock_timeout") && value >= 0) {
            const bool negative = src[value].IsSymbol("-");
            const int number = negative ? src.NextSig(value + 1, end) : value;
            bool ok = false;
            const qint64 ms = src[number].text.toLongLong(&ok);
            if (ok && src.NextSig(number + 1, end) < 0 && (!negative || ms == 1))
                return QStringLiteral("SET lock_timeout = %1").arg(negative ? 0 : qMax<qint64>(ms, 1));
        }
        RefuseTSql(QStringLiteral("the statement SET %1").arg(option < 0 ? QString() : src[option].text.toUpper()));
    }
    if (head.IsWord("create")) {
        const int what = src.NextSig(first + 1, end);
        if (what >= 0 && src[what].IsWord("table")) return RewriteCreateTable(src, what, end);
        if (what >= 0 && (src[what].IsWord("index") || src[what].IsWord("unique")))
            return RewriteCreateIndex(src, first, end);
        if (what >= 0 && src[what].IsWord("function")) return TranslateTSqlFunction(src, first, end);
        RefuseTSql(QStringLiteral("CREATE %1").arg(what < 0 ? QString() : src[what].text.toUpper()));
    }
    RefuseTSql(QStringLiteral("the statement %1").arg(head.text.toUpper()));
}

}  // namespace testsupport
