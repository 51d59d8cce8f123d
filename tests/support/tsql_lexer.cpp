/*
 * Cuts T-SQL text into tokens and wraps them in an indexed source with matched parentheses. The
 * tokens cover the input without gaps, comments included as Space, so joining their texts gives
 * the input back. Names and literals keep their quotes until Name or StringValue strips them. Text
 * that cannot be cut or paired raises EDatabaseError, so a TSqlSource that exists has balanced
 * parentheses.
 */
#include "support/tsql_lexer.h"

#include <algorithm>

#include "data/errors.h"

namespace testsupport {

namespace {

bool IsIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'@'; }

// Index just past a literal opened at `start` by `quote` (the quote doubled inside).
qsizetype EndOfQuoted(const QString& s, qsizetype start, QChar quote, const char* what) {
    // A doubled quote is stepped over as a pair: 'it''s' opened at 0 ends at 7. For a bracketed
    // name the quote is the closing bracket, so [a]]b] ends at 6.
    qsizetype i = start + 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    throw data::EDatabaseError(QStringLiteral("source stand-in: unterminated %1").arg(QLatin1String(what)));
}

qsizetype EndOfIdent(const QString& s, qsizetype i) {
    while (i < s.size() && IsIdentPart(s[i])) ++i;
    return i;
}

}  // namespace

// Must not return: callers such as FunctionTranslator::BlockEnd end with this call and have no
// return value after it.
void RefuseTSql(const QString& what) {
    throw data::EDatabaseError(QStringLiteral("source stand-in does not support ") + what);
}

// Quoted and bracketed names have other kinds, so a column written [end] does not count as the
// keyword.
bool TSqlToken::IsWord(const char* lowerWord) const {
    return kind == TSqlTokenKind::Word && text.compare(QLatin1String(lowerWord), Qt::CaseInsensitive) == 0;
}

bool TSqlToken::IsSymbol(const char* symbol) const {
    return kind == TSqlTokenKind::Symbol && text == QLatin1String(symbol);
}

QString TSqlToken::Name() const {
    switch (kind) {
    case TSqlTokenKind::Quoted:
        return text.mid(1, text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    case TSqlTokenKind::Bracketed:
        return text.mid(1, text.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
    default:
        return text;
    }
}

QString TSqlToken::StringValue() const {
    // The opening part is N' for an NString and ' otherwise, so N'it''s' yields it's. Meant for
    // string tokens only, as it strips these characters unchecked.
    const qsizetype open = kind == TSqlTokenKind::NString ? 2 : 1;
    return text.mid(open, text.size() - open - 1).replace(QStringLiteral("''"), QStringLiteral("'"));
}

TSqlTokens LexTSql(const QString& s) {
    TSqlTokens out;
    qsizetype i = 0;
    auto push = [&](TSqlTokenKind kind, qsizetype end) {
        out.push_back({kind, s.mid(i, end - i)});
        i = end;
    };
    while (i < s.size()) {
        const QChar c = s[i];
        const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
        if (c.isSpace()) {
            qsizetype j = i;
            while (j < s.size() && s[j].isSpace()) ++j;
            push(TSqlTokenKind::Space, j);
        } else if (c == u'-' && next == u'-') {
            const qsizetype nl = s.indexOf(u'\n', i);
            push(TSqlTokenKind::Space, nl < 0 ? s.size() : nl);
        } else if (c == u'/' && next == u'*') {
            const qsizetype close = s.indexOf(QStringLiteral("*/"), i + 2);
            if (close < 0) throw data::EDatabaseError(QStringLiteral("source stand-in: unterminated comment"));
            push(TSqlTokenKind::Space, close + 2);
        } else if (c == u'\'') {
            push(TSqlTokenKind::String, EndOfQuoted(s, i, u'\'', "string literal"));
        } else if ((c == u'N' || c == u'n') && next == u'\'') {
            // Tested before the identifier branch, which would otherwise take the N as a word and
            // leave a plain string behind it.
            push(TSqlTokenKind::NString, EndOfQuoted(s, i + 1, u'\'', "string literal"));
        } else if (c == u'"') {
            push(TSqlTokenKind::Quoted, EndOfQuoted(s, i, u'"', "quoted identifier"));
        } else if (c == u'[') {
            push(TSqlTokenKind::Bracketed, EndOfQuoted(s, i, u']', "bracketed identifier"));
        } else if (c == u'@' && next == u'@') {
            push(TSqlTokenKind::SysVariable, EndOfIdent(s, i + 2));
        } else if (c == u'@' && IsIdentStart(next)) {
            push(TSqlTokenKind::Variable, EndOfIdent(s, i + 1));
        } else if (c == u'#' && (IsIdentStart(next) || next == u'#' || next.isDigit())) {
            // Since # also counts as an identifier part, scanning from i + 1 takes ##t whole as
            // well as #t.
            push(TSqlTokenKind::TempTable, EndOfIdent(s, i + 1));
        } else if (IsIdentStart(c)) {
            push(TSqlTokenKind::Word, EndOfIdent(s, i));
        } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
            qsizetype j = i;
            while (j < s.size() && (s[j].isDigit() || s[j] == u'.')) ++j;
            // The exponent joins the number only if a digit follows: 1.5e-3 is one token, while 1e
            // gives the number 1 and the word e.
            if (j < s.size() && (s[j] == u'e' || s[j] == u'E')) {
                qsizetype k = j + 1;
                if (k < s.size() && (s[k] == u'+' || s[k] == u'-')) ++k;
                if (k < s.size() && s[k].isDigit()) {
                    while (k < s.size() && s[k].isDigit()) ++k;
                    j = k;
                }
            }
            push(TSqlTokenKind::Number, j);
        } else {
            // Any other character becomes a one-character symbol, so += arrives as + and =, and
            // SET @a += 1 is refused for lacking its '='.
            static const char* const kTwoChar[] = {"<>", "<=", ">=", "!=", "!<", "!>", "::", "||"};
            qsizetype len = 1;
            for (const char* op : kTwoChar) {
                if (s.mid(i, 2) == QLatin1String(op)) len = 2;
            }
            push(TSqlTokenKind::Symbol, i + len);
        }
    }
    return out;
}

}  // namespace testsupport

namespace testsupport {

// Pairs parentheses with a stack, storing each partner's index both ways and leaving -1 elsewhere:
// in f(a(1)) tokens 3 and 5 pair first, then 1 and 6. Those inside literals or comments are not
// symbols and do not count. match_ takes its size from tokens_, so tokens_ must be declared first.
TSqlSource::TSqlSource(const QString& sql) : tokens_(LexTSql(sql)), match_(tokens_.size(), -1) {
    std::vector<int> open;
    for (int i = 0; i < Size(); ++i) {
        if (tokens_[size_t(i)].IsSymbol("(")) {
            open.push_back(i);
        } else if (tokens_[size_t(i)].IsSymbol(")")) {
            if (open.empty()) RefuseTSql(QStringLiteral("unbalanced parentheses"));
            match_[size_t(i)] = open.back();
            match_[size_t(open.back())] = i;
            open.pop_back();
        }
    }
    if (!open.empty()) RefuseTSql(QStringLiteral("unbalanced parentheses"));
}

// An index out of range, such as the -1 of a failed search, yields an empty Space token, which
// matches no word or symbol.
const TSqlToken& TSqlSource::operator[](int i) const {
    static const TSqlToken kNone{TSqlTokenKind::Space, QString()};
    return i >= 0 && i < Size() ? tokens_[size_t(i)] : kNone;
}

// The end is exclusive and must not exceed Size(), as it is not checked here. A negative i gives
// -1.
int TSqlSource::NextSig(int i, int end) const {
    for (; i >= 0 && i < end; ++i) {
        if (tokens_[size_t(i)].Significant()) return i;
    }
    return -1;
}

int TSqlSource::PrevSig(int i, int begin) const {
    for (; i >= begin && i < Size(); --i) {
        if (tokens_[size_t(i)].Significant()) return i;
    }
    return -1;
}

// Both bounds are clamped to the token list, and an empty range gives an empty string.
QString TSqlSource::Text(int begin, int end) const {
    QString s;
    for (int i = std::max(begin, 0); i < std::min(end, Size()); ++i) s += tokens_[size_t(i)].text;
    return s;
}

}  // namespace testsupport
