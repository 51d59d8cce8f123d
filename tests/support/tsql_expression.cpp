/*
 * Turns a run of T-SQL tokens into PostgreSQL text, and reads the names, types and collations of
 * the statements around it. Each token has its own output piece: first a copy of the source text,
 * then changed in place by rules that may also reach a neighbouring token, and finally joined, so
 * blanks and layout stay. Whatever has no known equivalent goes to RefuseTSql, which the code
 * relies on not to return. Since "+" may mean addition or concatenation, it is decided from its
 * neighbours, and the chains around the converted ones are checked once the whole run is
 * rewritten.
 */
#include "support/tsql_expression.h"

#include <QMap>
#include <QSet>
#include <vector>

namespace testsupport {

namespace {

// What can be told of an operand beside "+" from its tokens alone. Unknown, as for a column,
// decides nothing by itself: the other side has to be Text for the "+" to become "||".
enum class Operand { Text, Number, Unknown };

// Words after which "(" opens a subquery, a list or a grouping, not a call.
const QSet<QString>& KeywordsBeforeParen() {
    // Looked up in lower case. A keyword before "(" that is missing here would be taken for a
    // function in RewriteCall and refused.
    static const QSet<QString> k = {"in",   "exists", "from",    "join",   "on",    "and",  "or",    "not",
                                    "as",   "select", "where",   "when",   "then",  "else", "between",
                                    "values", "having", "by",    "union",  "all",   "any",  "some",  "is",
                                    "set",  "case",   "like",    "distinct", "return", "while", "into"};
    return k;
}

// T-SQL words with no place in the subset; PostgreSQL would either fail obscurely or,
// worse, read them as a column alias.
const QSet<QString>& RefusedWords() {
    // Tested on each bare word, wherever it stands, so a column with one of these names passes
    // only when bracketed or quoted.
    static const QSet<QString> k = {"top",  "exec",     "execute", "go",       "print",     "raiserror",
                                    "goto", "waitfor", "nolock",  "openquery", "openrowset", "identity"};
    return k;
}

// Words and symbols that end the operand chain around a "+".
bool EndsChain(const TSqlToken& t) {
    static const QSet<QString> words = {"and",  "or",     "not",   "then",  "else",  "when",  "end",  "from",
                                        "where", "select", "as",   "is",    "like",  "between", "in", "on",
                                        "by",   "having", "case",  "return", "while", "set",  "if",   "begin",
                                        "declare", "union", "collate"};
    // Brackets are absent on purpose: CheckChain has to tell a nested group, which it jumps over,
    // from the edge of the group it is in.
    static const QSet<QString> symbols = {",", ";", "=", "<>", "<", ">", "<=", ">=", "!=", "!<", "!>"};
    if (t.kind == TSqlTokenKind::Word) return words.contains(t.text.toLower());
    return t.kind == TSqlTokenKind::Symbol && symbols.contains(t.text);
}

// Takes the name in lower case. min, max, isnull and cast stay Unknown, because their result type
// follows from their arguments.
Operand FunctionResult(const QString& lowerName) {
    if (lowerName == "substring") return Operand::Text;
    if (lowerName == "len" || lowerName == "year" || lowerName == "month" || lowerName == "count" ||
        lowerName == "sum")
        return Operand::Number;
    return Operand::Unknown;
}

// Works once on the tokens from begin up to, not including, end. It keeps references to the tokens
// and the scope, so both must outlive it.
class Rewriter {
public:
    Rewriter(const TSqlSource& src, int begin, int end, const TSqlScope& scope)
        : src_(src), begin_(begin), end_(end), scope_(scope), out_(size_t(end - begin)) {}

    QString Run() {
        // The copy must be complete before any rewriting: a rule may write to a later token, as
        // LEN does to its closing bracket, and copying afterwards would undo that.
        for (int i = begin_; i < end_; ++i) Out(i) = src_[i].text;
        for (int i = begin_; i < end_; ++i) RewriteToken(i);
        // Runs last because it reads the outcome of later "+" signs too. In 'a' + b + c the first
        // becomes "||", the second has two unknown neighbours and stays "+", so the chain is
        // refused; 'a' + b + 'c' passes.
        for (int plus : plusConverted_) CheckChain(plus);
        QString s;
        for (const QString& piece : out_) s += piece;
        return s;
    }

private:
    // The server reads a backslash right before a line break inside a literal as a line
    // continuation, and drops both.
    static QString WithoutLineContinuations(QString literal) {
        literal.replace(QStringLiteral("\\\r\n"), QString());
        literal.replace(QStringLiteral("\\\n"), QString());
        return literal;
    }
    // Token numbers count from the start of the source, pieces from begin_: with begin_ 10, token
    // 12 is piece 2.
    QString& Out(int i) { return out_[size_t(i - begin_)]; }
    // Next and Prev skip blanks and stay inside the run; a negative result means there is no such
    // token, which callers must test before indexing.
    int Next(int i) const { return src_.NextSig(i + 1, end_); }
    int Prev(int i) const { return src_.PrevSig(i - 1, begin_); }
    // A few tokens around i, for a message.
    QString Near(int i) const { return src_.Text(std::max(begin_, i - 4), std::min(end_, i + 5)).simplified(); }

    void RewriteToken(int i) {
        const TSqlToken& t = src_[i];
        switch (t.kind) {
        case TSqlTokenKind::Space:
        case TSqlTokenKind::Quoted:
        case TSqlTokenKind::Number:
            // These keep their copied text, so a double-quoted name keeps its letter case, while a
            // bracketed one is lowered below.
            return;
        case TSqlTokenKind::String:
            Out(i) = WithoutLineContinuations(t.text);
            return;
        case TSqlTokenKind::Bracketed:
        case TSqlTokenKind::TempTable:
            Out(i) = PgIdentifier(t.Name());
            return;
        case TSqlTokenKind::NString:
            Out(i) = WithoutLineContinuations(t.text.mid(1));
            // Drops the N before the quote; the rest is an ordinary literal.
            return;
        case TSqlTokenKind::Variable: {
            const TSqlVariable* v = scope_.Find(t.text);
            if (!v) RefuseTSql(QStringLiteral("the variable %1 here").arg(t.text));
            Out(i) = v->pgName;
            return;
        }
        case TSqlTokenKind::SysVariable:
            // There is no return here: the refusal must end the rewrite, or control would run on
            // into the Symbol case.
            RefuseTSql(t.text.toUpper());
        case TSqlTokenKind::Symbol:
            RewriteSymbol(i);
            return;
        case TSqlTokenKind::Word:
            RewriteWord(i);
            return;
        }
    }

    void RewriteSymbol(int i) {
        const QString& s = src_[i].text;
        if (s == "+") {
            RewritePlus(i);
        } else if (s == "||" || s == "::" || s == "{" || s == "}" || s == ";") {
            // Left alone, these would reach the server as they stand. Refusing ";" also means that
            // the run must not contain a statement separator.
            RefuseTSql(QStringLiteral("the symbol '%1' here").arg(s));
        }
    }

    void RewriteWord(int i) {
        const QString lower = src_[i].text.toLower();
        if (RefusedWords().contains(lower)) RefuseTSql(lower.toUpper());
        const int next = Next(i);
        if (lower == "collate") {
            const QString collation = next < 0 ? QString() : TSqlCollation(src_[next].text);
            if (collation.isEmpty())
                RefuseTSql(QStringLiteral("the collation %1").arg(next < 0 ? QString() : src_[next].text));
            // The loop still visits this token afterwards, but a word that matches no rule leaves
            // its piece alone, so the replacement stands.
            Out(next) = collation;
            return;
        }
        if (lower == "like") {
            // The account set's collation ignores case in LIKE as well; PostgreSQL refuses
            // LIKE under a nondeterministic collation, so the match runs case-blind under
            // a deterministic one (which wins over the column's implicit collation).
            const int prev = Prev(i);
            // The COLLATE has to follow the operand directly, hence before NOT: name not like 'a%'
            // becomes name COLLATE "C" NOT ILIKE 'a%'. The "not" was visited earlier, so nothing
            // overwrites its new piece.
            if (prev >= 0 && src_[prev].IsWord("not")) {
                Out(prev) = QStringLiteral("COLLATE \"C\" NOT");
                Out(i) = QStringLiteral("ILIKE");
            } else {
                Out(i) = QStringLiteral("COLLATE \"C\" ILIKE");
            }
            return;
        }
        // From here on a word matters only when "(" follows; any other word, such as a column or
        // alias, stays as written.
        if (next < 0 || !src_[next].IsSymbol("(")) return;
        if (lower == "with") RefuseTSql(QStringLiteral("table hints WITH (...)"));
        const int prev = Prev(i);
        if (KeywordsBeforeParen().contains(lower)) return;
        if (prev >= 0 && (src_[prev].IsSymbol(".") || src_[prev].IsWord("into"))) return;  // dbo.f(...), into t(...)
        // Just these two types are let through with a size: numeric(10,2) in a cast goes on to
        // RewriteCall and is refused as an unknown function.
        if (prev >= 0 && src_[prev].IsWord("as") && (lower == "varchar" || lower == "nvarchar")) return;  // cast(x as varchar(n))
        RewriteCall(i, next, lower);
    }

    void RewriteCall(int name, int open, const QString& lower) {
        // The matching bracket may lie beyond the run, where it has no output piece to write to,
        // so such a call is refused.
        const int close = src_.Match(open);
        if (close >= end_) RefuseTSql(QStringLiteral("a call of %1 cut short").arg(lower));
        if (lower == "isnull") {
            Out(name) = QStringLiteral("coalesce");
        } else if (lower == "len") {
            // LEN ignores trailing blanks.
            Out(name) = QStringLiteral("length");
            // The extra bracket opened here is closed by the doubled one at the end: len(x)
            // becomes length(rtrim(x)), which gives 2 for 'ab  '.
            Out(open) = QStringLiteral("(rtrim(");
            Out(close) = QStringLiteral("))");
        } else if (lower == "year" || lower == "month") {
            // The three pieces make year(d) into cast(extract(year from d) as int). EXTRACT yields
            // a numeric in PostgreSQL 15, where YEAR gives an int.
            Out(name) = QStringLiteral("cast(extract");
            Out(open) = QStringLiteral("(") + lower + QStringLiteral(" from ");
            Out(close) = QStringLiteral(") as int)");
        } else if (lower != "substring" && lower != "sum" && lower != "min" && lower != "max" &&
                   lower != "count" && lower != "cast") {
            // The functions named in the test pass with their text unchanged; another name is
            // refused here rather than failing on the server.
            RefuseTSql(QStringLiteral("the function %1()").arg(src_[name].text));
        }
    }

    Operand Classify(int i) const {
        if (i < 0) return Operand::Unknown;
        const TSqlToken& t = src_[i];
        switch (t.kind) {
        case TSqlTokenKind::String:
        case TSqlTokenKind::NString:
            return Operand::Text;
        case TSqlTokenKind::Number:
            return Operand::Number;
        case TSqlTokenKind::Variable: {
            const TSqlVariable* v = scope_.Find(t.text);
            if (!v) return Operand::Unknown;
            // A variable that is not text counts as a number whatever its type, so joining it to a
            // string with "+" is refused.
            return v->text ? Operand::Text : Operand::Number;
        }
        default:
            return Operand::Unknown;
        }
    }

    Operand LeftOperand(int plus) const {
        const int p = Prev(plus);
        if (p >= 0 && src_[p].IsSymbol(")")) {
            // Steps from the closing bracket to its partner and takes the word before it as the
            // function's name. The source tokens are read, not the output, so len is still
            // recognised after becoming length. A plain group counts as Unknown, whatever it
            // holds.
            const int callName = src_.PrevSig(src_.Match(p) - 1, begin_);
            return callName >= 0 && src_[callName].kind == TSqlTokenKind::Word
                       ? FunctionResult(src_[callName].text.toLower())
                       : Operand::Unknown;
        }
        return Classify(p);
    }

    Operand RightOperand(int plus) const {
        const int n = Next(plus);
        if (n >= 0 && src_[n].kind == TSqlTokenKind::Word) {
            // A word without "(" after it is taken for a column, whose type cannot be seen here.
            const int after = Next(n);
            return after >= 0 && src_[after].IsSymbol("(") ? FunctionResult(src_[n].text.toLower())
                                                           : Operand::Unknown;
        }
        return Classify(n);
    }

    void RewritePlus(int i) {
        const Operand l = LeftOperand(i);
        const Operand r = RightOperand(i);
        if (l != Operand::Text && r != Operand::Text) return;
        // T-SQL would convert the string and add, so '1' + 2 is 3, while "||" would give '12'; the
        // mix is refused instead of changing its meaning.
        if (l == Operand::Number || r == Operand::Number)
            RefuseTSql(QStringLiteral("'+' between a string and a number (near '%1')").arg(Near(i)));
        Out(i) = QStringLiteral("||");
        plusConverted_.push_back(i);
    }

    // The operators sharing a concatenation's chain must all be concatenations too.
    void CheckChain(int plus) {
        auto check = [&](int j) {
            const TSqlToken& t = src_[j];
            if (t.kind != TSqlTokenKind::Symbol) return;
            const bool otherPlus = t.text == "+" && Out(j) != QLatin1String("||");
            if (otherPlus || t.text == "-" || t.text == "*" || t.text == "/" || t.text == "%")
                RefuseTSql(QStringLiteral("'+' mixing concatenation with arithmetic (near '%1')").arg(Near(j)));
        };
        // Walks left, then right, from the converted "+" until the chain ends. In 'a' +
        // substring(s, n + 1, 2) the inner n + 1 is jumped over and may stay arithmetic.
        for (const int step : {-1, 1}) {
            const char* inner = step < 0 ? ")" : "(";  // a nested group to pass over
            const char* outer = step < 0 ? "(" : ")";  // the edge of the enclosing group
            for (int j = plus + step; j >= begin_ && j < end_; j += step) {
                const TSqlToken& t = src_[j];
                if (t.IsSymbol(inner)) {
                    // Lands on the partner bracket; the loop's own step then moves past it.
                    j = src_.Match(j);
                    continue;
                }
                if (t.IsSymbol(outer) || EndsChain(t)) break;
                check(j);
            }
        }
    }

    const TSqlSource& src_;
    const int begin_;
    const int end_;
    const TSqlScope& scope_;
    std::vector<QString> out_;
    // Token numbers of the "+" signs turned into "||", kept for CheckChain.
    std::vector<int> plusConverted_;
};

}  // namespace

const TSqlVariable* TSqlScope::Find(const QString& name) const {
    // The map is searched in lower case, so its keys must be stored that way. The pointer refers
    // into the scope and is null for an undeclared variable.
    const auto it = variables.find(name.toLower());
    return it == variables.end() ? nullptr : &it->second;
}

QString RewriteTSqlTokens(const TSqlSource& src, int begin, int end, const TSqlScope& scope) {
    return Rewriter(src, begin, end, scope).Run();
}

QString TSqlCollation(const QString& name) {
    // An empty result means that the collation is not supported, and RewriteWord refuses it.
    // Brackets are not stripped, so the bare name is expected.
    const QString lower = name.toLower();
    if (lower == QLatin1String("chinese_prc_bin")) return QStringLiteral("\"C\"");
    if (lower == QLatin1String("database_default")) return QStringLiteral("dbo.standin_ci");
    return QString();
}

QString PgIdentifier(const QString& name) {
    // Lower case matches how PostgreSQL folds unquoted names, so [Bill] and Bill meet in the same
    // table. A quote inside the name is doubled to keep it from ending the identifier.
    QString n = name.toLower();
    n.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QStringLiteral("\"") + n + QStringLiteral("\"");
}

// On entry i must be on the name's first token, not on a blank; on return it is just past the last
// token read. With dbo as default schema, both Bill and dbo.Bill give "dbo"."bill".
QString ReadTSqlName(const TSqlSource& src, int& i, int end, const QString& defaultSchema) {
    auto part = [&](int j) {
        if (j < 0) RefuseTSql(QStringLiteral("a statement cut short before a name"));
        const TSqlTokenKind k = src[j].kind;
        if (k != TSqlTokenKind::Word && k != TSqlTokenKind::Bracketed && k != TSqlTokenKind::Quoted)
            RefuseTSql(QStringLiteral("'%1' as a name").arg(src[j].text));
        return PgIdentifier(src[j].Name());
    };
    const QString first = part(i);
    const int dot = src.NextSig(i + 1, end);
    if (dot >= 0 && src[dot].IsSymbol(".")) {
        const int second = src.NextSig(dot + 1, end);
        const QString name = part(second);
        i = second + 1;
        return first + QStringLiteral(".") + name;
    }
    i = i + 1;
    return PgIdentifier(defaultSchema) + QStringLiteral(".") + first;
}

// Moves i past the type and its size, and sets *text to whether the type holds text; both are
// written only once the type is accepted.
QString ReadTSqlType(const TSqlSource& src, int& i, int end, bool* text) {
    if (i < 0 || src[i].kind != TSqlTokenKind::Word) RefuseTSql(QStringLiteral("a missing data type"));
    const QString type = src[i].text.toLower();
    const int open = src.NextSig(i + 1, end);
    const bool hasArgs = open >= 0 && src[open].IsSymbol("(");
    // Types without a size. A bit column holds 0 and 1 (a PostgreSQL bit or boolean would
    // refuse the numbers the tool writes into it); datetime keeps milliseconds.
    static const QMap<QString, QString> plain = {{"int", "int"},
                                                 {"bigint", "bigint"},
                                                 {"bit", "smallint"},
                                                 {"datetime", "timestamp(3)"}};
    if (plain.contains(type)) {
        if (hasArgs) RefuseTSql(QStringLiteral("%1 with arguments").arg(type));
        i = i + 1;
        *text = false;
        return plain.value(type);
    }
    if (type != "varchar" && type != "nvarchar" && type != "numeric")
        RefuseTSql(QStringLiteral("the data type %1").arg(src[i].text));
    if (!hasArgs) RefuseTSql(QStringLiteral("%1 without a size").arg(src[i].text));
    QString args;
    for (int j = open + 1; j < src.Match(open); ++j) {
        if (!src[j].Significant()) continue;
        // nvarchar(max): the only unbounded text the tool declares.
        const bool max = type == "nvarchar" && src[j].IsWord("max");
        if (src[j].kind != TSqlTokenKind::Number && !src[j].IsSymbol(",") && !max)
            RefuseTSql(QStringLiteral("the size '%1' of %2").arg(src[j].text, src[i].text));
        // Blanks are dropped, so numeric(18, 2) collects "18,2".
        args += src[j].text.toLower();
    }
    // The server's own limits: 8,000 bytes of a varchar, 4,000 code units of an nvarchar.
    const int limit = type == "varchar" ? 8000 : type == "nvarchar" ? 4000 : 0;
    // toInt gives 0 for whatever is not one whole number, so varchar() and varchar(10,2) fail the
    // lower bound just as varchar(0) does. A limit of 0 leaves numeric unchecked.
    if (limit > 0 && args != QLatin1String("max") && (args.toInt() < 1 || args.toInt() > limit))
        RefuseTSql(QStringLiteral("the size %1 of %2 (at most %3)").arg(args, src[i].text).arg(limit));
    // Moved only now, because the messages above still read the type's name at i.
    i = src.Match(open) + 1;
    *text = type != "numeric";
    // An nvarchar counts UTF-16 code units, as close to PostgreSQL's characters as it gets.
    if (type == "nvarchar") return args == QLatin1String("max") ? QStringLiteral("text") : QStringLiteral("varchar(") + args + QStringLiteral(")");
    return type + QStringLiteral("(") + args + QStringLiteral(")");
}

}  // namespace testsupport
