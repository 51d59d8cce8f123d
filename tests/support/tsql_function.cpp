/*
 * Turns the tokens of one T-SQL scalar function into the text of a PL/pgSQL CREATE FUNCTION. A
 * translator object reads the header from left to right with a cursor, then walks the body
 * recursively by token index, each step handing back where the next statement starts. Parameters
 * and DECLAREs fill one shared scope, and a variable must be in it before it can be assigned.
 * Output lines and declarations gather in separate lists, so the final text is put together only
 * after the whole body has been parsed.
 */
#include "support/tsql_function.h"

#include <QSet>
#include <QStringList>

#include "support/tsql_expression.h"

namespace testsupport {

namespace {

// No declared variable can take this name: the lexer makes "@@row" a SysVariable, and Declare
// accepts Variable tokens only.
const QString kRowVariable = QStringLiteral("\"@@row\"");
const QString kBodyQuote = QStringLiteral("$tsql$");

// A text value put into a varchar(n) is cut to n characters, as T-SQL does on assignment.
QString Assigned(const QString& expression, const TSqlVariable& target) {
    // An explicit cast to varchar(n) cuts silently in PostgreSQL, while a plain assignment of a
    // longer value raises an error. The parentheses make the cast cover the whole expression,
    // since :: binds tighter than ||: ('abc' || 'def')::varchar(4) gives abcd.
    if (!target.text) return expression;
    return QStringLiteral("(") + expression + QStringLiteral(")::") + target.pgType;
}

// State of one translation. The cursor pos_ serves the header only; the body methods pass indices
// instead. The token source is held by reference and must outlive the object.
class FunctionTranslator {
public:
    FunctionTranslator(const TSqlSource& src, int create, int end) : src_(src), end_(end) {
        pos_ = Next(create);  // FUNCTION
    }

    // The order matters: the parameters must be in scope and the return type in result_ before the
    // body is parsed, because expressions look up the names and RETURN casts to that type.
    QString Run() {
        pos_ = Next(pos_);
        const QString name = ReadTSqlName(src_, pos_, end_, QStringLiteral("dbo"));
        const QString params = ReadParameters();
        pos_ = Expect(Next(pos_ - 1), "returns");
        pos_ = Next(pos_);
        bool text = false;
        result_.pgType = ReadTSqlType(src_, pos_, end_, &text);
        result_.text = text;
        int begin = src_.NextSig(pos_, end_);
        if (begin >= 0 && src_[begin].IsWord("as")) begin = Next(begin + 1);
        Expect(begin, "begin");
        const int blockEnd = BlockEnd(begin);
        if (Next(blockEnd + 1) >= 0) RefuseTSql(QStringLiteral("text after the function's END"));

        QStringList body;
        ParseStatements(begin + 1, blockEnd, body, 1);

        QString sql = QStringLiteral("CREATE FUNCTION ") + name + QStringLiteral("(") + params +
                      QStringLiteral(") RETURNS ") + result_.pgType + QStringLiteral(" LANGUAGE plpgsql AS ") +
                      kBodyQuote + QStringLiteral("\nDECLARE\n");
        for (const QString& d : declarations_) sql += QStringLiteral("  ") + d + QStringLiteral(";\n");
        sql += QStringLiteral("  ") + kRowVariable + QStringLiteral(" record;\nBEGIN\n") + body.join(u'\n') +
               QStringLiteral("\nEND\n") + kBodyQuote;
        // PostgreSQL would take this tag inside the body as the closing quote and read the rest as
        // SQL, so such a body is refused.
        if (body.join(u'\n').contains(kBodyQuote)) RefuseTSql(QStringLiteral("the text %1 in a function").arg(kBodyQuote));
        return sql;
    }

private:
    // The search starts at i + 1, so Next(pos_) moves beyond the current token while Next(pos_ -
    // 1) also accepts the token at pos_.
    int Next(int i) const { return src_.NextSig(i + 1, end_); }

    int Expect(int i, const char* word) const {
        if (i < 0 || !src_[i].IsWord(word))
            RefuseTSql(QStringLiteral("this CREATE FUNCTION form ('%1' where %2 belongs)")
                           .arg(i < 0 ? QString() : src_[i].text, QString::fromLatin1(word).toUpper()));
        return i;
    }

    // Adds the variable at var to the scope and leaves typePos just past its type. Keys are lower
    // case, so @Code and @code are one variable. Parameters come through here too, so a DECLARE
    // cannot repeat one.
    void Declare(int var, int& typePos) {
        if (var < 0 || src_[var].kind != TSqlTokenKind::Variable)
            RefuseTSql(QStringLiteral("'%1' where a variable belongs").arg(var < 0 ? QString() : src_[var].text));
        const QString key = src_[var].text.toLower();
        if (scope_.variables.count(key)) RefuseTSql(QStringLiteral("the variable %1 declared twice").arg(key));
        TSqlVariable v;
        v.pgName = QStringLiteral("\"") + key + QStringLiteral("\"");
        typePos = Next(var);
        v.pgType = ReadTSqlType(src_, typePos, end_, &v.text);
        scope_.variables[key] = v;
    }

    // Puts the parameters in the scope but not in declarations_, because the signature already
    // declares them in PL/pgSQL. (@Code nvarchar(10)) gives "@code" varchar(10).
    QString ReadParameters() {
        const int open = Next(pos_ - 1);
        if (open < 0 || !src_[open].IsSymbol("(")) RefuseTSql(QStringLiteral("a function without a parameter list"));
        const int close = src_.Match(open);
        QStringList params;
        int i = Next(open);
        while (i >= 0 && i < close) {
            int after = i;
            Declare(i, after);
            const TSqlVariable& v = scope_.variables[src_[i].text.toLower()];
            params << v.pgName + QStringLiteral(" ") + v.pgType;
            i = src_.NextSig(after, end_);
            if (i >= 0 && src_[i].IsSymbol(",")) i = Next(i);
        }
        pos_ = close + 1;
        return params.join(QStringLiteral(", "));
    }

    // The END closing the BEGIN at `begin` (a CASE's END does not count).
    int BlockEnd(int begin) const {
        // In BEGIN SET @a = CASE WHEN @b = 1 THEN 2 END END the first END takes cases from 1 to 0,
        // and the second takes blocks from 1 to 0 and is returned.
        int blocks = 0;
        int cases = 0;
        for (int i = begin; i < end_; ++i) {
            const TSqlToken& t = src_[i];
            if (t.IsSymbol("(")) {
                i = src_.Match(i);
            } else if (t.IsWord("case")) {
                ++cases;
            } else if (t.IsWord("begin")) {
                ++blocks;
            } else if (t.IsWord("end")) {
                if (cases > 0) {
                    --cases;
                } else if (--blocks == 0) {
                    return i;
                }
            }
        }
        RefuseTSql(QStringLiteral("BEGIN without END"));
    }

    // Where the statement that starts before i ends: at the next statement word outside
    // parentheses and CASE, or at `end`.
    int StatementEnd(int i, int end) const {
        // Words of unsupported statements such as IF or PRINT are listed too, so that they end the
        // statement before them and reach ParseStatement, which refuses them, instead of being
        // swallowed into an expression.
        static const QSet<QString> starts = {"declare", "set",    "select", "while", "if",     "return", "begin",
                                             "end",     "else",   "print",  "exec",  "execute", "insert", "update",
                                             "delete",  "break",  "continue", "goto"};
        int cases = 0;
        for (; i < end; ++i) {
            const TSqlToken& t = src_[i];
            if (t.IsSymbol("(")) {
                i = src_.Match(i);
            } else if (t.IsWord("case")) {
                ++cases;
            } else if (t.IsWord("end") && cases > 0) {
                --cases;
            } else if (t.kind == TSqlTokenKind::Word && cases == 0 && starts.contains(t.text.toLower())) {
                return i;
            }
        }
        return end;
    }

    QString Expression(int begin, int end) const {
        if (src_.NextSig(begin, end) < 0) RefuseTSql(QStringLiteral("a missing expression in a function"));
        return RewriteTSqlTokens(src_, begin, end, scope_).trimmed();
    }

    const TSqlVariable& Variable(int i) const {
        if (i < 0 || src_[i].kind != TSqlTokenKind::Variable)
            RefuseTSql(QStringLiteral("'%1' where a variable belongs").arg(i < 0 ? QString() : src_[i].text));
        const TSqlVariable* v = scope_.Find(src_[i].text);
        if (!v) RefuseTSql(QStringLiteral("the undeclared variable %1").arg(src_[i].text));
        return *v;
    }

    void ParseStatements(int begin, int end, QStringList& out, int indent) {
        int i = src_.NextSig(begin, end);
        while (i >= 0) i = ParseStatement(i, end, out, indent);
    }

    // Parses the statement at i and returns the next statement's index, or -1 at end.
    int ParseStatement(int i, int end, QStringList& out, int indent) {
        const QString pad(indent * 2, u' ');
        const QString word = src_[i].kind == TSqlTokenKind::Word ? src_[i].text.toLower() : QString();
        if (word == "declare") {
            int at = src_.NextSig(i + 1, end);
            for (;;) {
                int after = at;
                Declare(at, after);
                // DECLAREs, even those inside a loop, are gathered into the function's single
                // DECLARE section. This fits T-SQL, where a variable is not confined to its block
                // and is not reset when a loop passes its DECLARE again.
                declarations_ << scope_.variables[src_[at].text.toLower()].pgName + QStringLiteral(" ") +
                                     scope_.variables[src_[at].text.toLower()].pgType;
                const int comma = src_.NextSig(after, end);
                // Without a comma the list is over and this token starts the next statement. An
                // initial value is therefore refused: in DECLARE @a int = 5 the = comes back as an
                // unknown statement.
                if (comma < 0 || !src_[comma].IsSymbol(",")) return comma;
                at = src_.NextSig(comma + 1, end);
            }
        }
        if (word == "set") {
            const int var = src_.NextSig(i + 1, end);
            const TSqlVariable& v = Variable(var);
            const int eq = src_.NextSig(var + 1, end);
            if (eq < 0 || !src_[eq].IsSymbol("=")) RefuseTSql(QStringLiteral("SET without '='"));
            const int stop = StatementEnd(eq + 1, end);
            out << pad + v.pgName + QStringLiteral(" := ") + Assigned(Expression(eq + 1, stop), v) +
                       QStringLiteral(";");
            return src_.NextSig(stop, end);
        }
        if (word == "select") return ParseSelect(i, end, out, pad);
        if (word == "while") {
            // The condition has no closing mark, so it runs up to the first statement word: in
            // WHILE @i < 5 SET @i = @i + 1 the body starts at SET.
            const int bodyStart = StatementEnd(i + 1, end);
            if (bodyStart >= end) RefuseTSql(QStringLiteral("WHILE without a body"));
            out << pad + QStringLiteral("WHILE ") + Expression(i + 1, bodyStart) + QStringLiteral(" LOOP");
            const int next = ParseStatement(bodyStart, end, out, indent + 1);
            out << pad + QStringLiteral("END LOOP;");
            return next;
        }
        if (word == "begin") {
            const int blockEnd = BlockEnd(i);
            if (blockEnd >= end) RefuseTSql(QStringLiteral("BEGIN without END"));
            // The block writes no BEGIN and END of its own; its statements join the surrounding
            // list, which is enough because declarations are moved out of it.
            ParseStatements(i + 1, blockEnd, out, indent);
            return src_.NextSig(blockEnd + 1, end);
        }
        if (word == "return") {
            const int stop = StatementEnd(i + 1, end);
            out << pad + QStringLiteral("RETURN ") + Assigned(Expression(i + 1, stop), result_) + QStringLiteral(";");
            return src_.NextSig(stop, end);
        }
        RefuseTSql(QStringLiteral("the statement '%1' in a function body").arg(src_[i].text));
    }

    // SELECT @a = x, @b = y [FROM ...]: without FROM plain assignments; with FROM a loop
    // over the rows, so that no row keeps the old values and the last row wins.
    int ParseSelect(int select, int end, QStringList& out, const QString& pad) {
        const int stop = StatementEnd(select + 1, end);
        int from = stop;
        // A FROM inside parentheses belongs to a subquery and is skipped, so SELECT @a = (SELECT
        // MAX(x) FROM t) keeps from equal to stop and becomes a plain assignment.
        for (int i = select + 1; i < stop; ++i) {
            if (src_[i].IsSymbol("(")) i = src_.Match(i);
            else if (src_[i].IsWord("from")) {
                from = i;
                break;
            }
        }
        struct Item {
            const TSqlVariable* var;
            QString expr;
        };
        std::vector<Item> items;
        int i = src_.NextSig(select + 1, from);
        while (i >= 0) {
            const TSqlVariable& v = Variable(i);
            const int eq = src_.NextSig(i + 1, from);
            if (eq < 0 || !src_[eq].IsSymbol("="))
                RefuseTSql(QStringLiteral("a SELECT in a function that does not assign a variable"));
            // Commas inside parentheses do not end an item: @a = ISNULL(@x, 0), @b = 3 gives two
            // items.
            int itemEnd = eq + 1;
            while (itemEnd < from && !src_[itemEnd].IsSymbol(",")) {
                if (src_[itemEnd].IsSymbol("(")) itemEnd = src_.Match(itemEnd);
                ++itemEnd;
            }
            items.push_back({&v, Expression(eq + 1, itemEnd)});
            i = itemEnd < from ? src_.NextSig(itemEnd + 1, from) : -1;
        }
        if (from == stop) {
            for (const Item& it : items)
                out << pad + it.var->pgName + QStringLiteral(" := ") + Assigned(it.expr, *it.var) + QStringLiteral(";");
        } else {
            // In outline, SELECT @a = x, @b = y FROM t becomes a loop over SELECT x AS c1, y AS c2
            // FROM t, whose body sets "@a" from c1 and "@b" from c2. The aliases give each item a
            // known field name even when its expression has none.
            QStringList columns;
            for (size_t k = 0; k < items.size(); ++k)
                columns << items[k].expr + QStringLiteral(" AS c") + QString::number(k + 1);
            out << pad + QStringLiteral("FOR ") + kRowVariable + QStringLiteral(" IN SELECT ") +
                       columns.join(QStringLiteral(", ")) + QStringLiteral(" ") + Expression(from, stop) +
                       QStringLiteral(" LOOP");
            for (size_t k = 0; k < items.size(); ++k) {
                const QString field = kRowVariable + QStringLiteral(".c") + QString::number(k + 1);
                out << pad + QStringLiteral("  ") + items[k].var->pgName + QStringLiteral(" := ") +
                           Assigned(field, *items[k].var) + QStringLiteral(";");
            }
            out << pad + QStringLiteral("END LOOP;");
        }
        return src_.NextSig(stop, end);
    }

    const TSqlSource& src_;
    const int end_;
    int pos_ = -1;
    TSqlScope scope_;
    TSqlVariable result_;
    QStringList declarations_;
};

}  // namespace

QString TranslateTSqlFunction(const TSqlSource& src, int create, int end) {
    return FunctionTranslator(src, create, end).Run();
}

}  // namespace testsupport
