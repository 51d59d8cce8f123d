#pragma once
// Splits T-SQL text into tokens for the source stand-in's rewriter. Blanks and comments
// are tokens too, so that a rewrite that touches a few tokens keeps the rest of the text
// exactly as it was sent.
#include <QString>
#include <vector>

namespace testsupport {

enum class TSqlTokenKind {
    Space,        // blanks, line breaks, -- and /* */ comments
    Word,         // plain identifier or keyword
    Quoted,       // "identifier" (kept as PostgreSQL reads it)
    Bracketed,    // [identifier]
    String,       // 'text' (inner quotes doubled)
    NString,      // N'text'
    Number,
    Variable,     // @name
    SysVariable,  // @@name
    TempTable,    // #name
    Symbol,       // operators and punctuation, "<>" and friends as one token
};

struct TSqlToken {
    TSqlTokenKind kind;
    QString text;  // as written

    bool IsWord(const char* lowerWord) const;   // a Word equal to lowerWord, letter case ignored
    bool IsSymbol(const char* symbol) const;
    bool Significant() const { return kind != TSqlTokenKind::Space; }
    // Identifier text without its brackets or quotes (not lower-cased).
    QString Name() const;
    // Content of a String or NString literal, inner quotes undoubled.
    QString StringValue() const;
};

using TSqlTokens = std::vector<TSqlToken>;

// A statement's tokens with the pairs of parentheses found once, and the moves the
// rewriter needs over them. Indexes are token positions; -1 means "none".
class TSqlSource {
public:
    explicit TSqlSource(const QString& sql);   // raises on unbalanced parentheses

    const TSqlTokens& Tokens() const { return tokens_; }
    // Token i; outside the statement (i = -1 from a failed search, or past the end) an
    // empty blank, so that a statement cut short reads as "not what was expected".
    const TSqlToken& operator[](int i) const;
    int Size() const { return int(tokens_.size()); }
    // The first significant token at or after i (before end), or -1.
    int NextSig(int i, int end) const;
    // The last significant token at or before i (from begin on), or -1.
    int PrevSig(int i, int begin) const;
    // The partner of the parenthesis at i; -1 for any other token.
    int Match(int i) const { return i >= 0 && i < Size() ? match_[size_t(i)] : -1; }
    // The original text of tokens [begin, end).
    QString Text(int begin, int end) const;

private:
    TSqlTokens tokens_;
    std::vector<int> match_;
};

// Raises data::EDatabaseError on an unterminated literal, identifier or comment.
TSqlTokens LexTSql(const QString& sql);

// Every refusal of the stand-in goes through here, so that the messages share one form:
// "source stand-in does not support <what>".
[[noreturn]] void RefuseTSql(const QString& what);

}  // namespace testsupport
