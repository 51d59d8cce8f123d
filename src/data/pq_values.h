#pragma once
// What the libpq session sends and reads as text: statement texts, the parameter texts of an
// execution, and column values from their text form, typed as the Qt driver types them.
#include <libpq-fe.h>

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "data/variant.h"

namespace data::pq {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

inline QString Utf8(const char* s) { return QString::fromUtf8(s ? s : ""); }

// libpq takes texts as C strings: a U+0000 would silently end a value there, or cut a
// statement short. The server refuses the character in any text; so does this, before sending.
void RefuseNul(const QString& text);

// A statement's text for libpq.
QByteArray SqlText(const QString& sql);

// "?" marks become "$1", "$2", ... outside quoted literals.
QString NumberedPlaceholders(const QString& sql);

// An INSERT, UPDATE or DELETE, by its first word.
bool IsRowChange(const QString& sql);

// The parameter texts of one execution, one after another in one buffer, and the pointers
// libpq takes: made once per execution without a buffer per value.
class Params {
public:
    Params() = default;
    explicit Params(const std::vector<Variant>& values);
    int Count() const { return int(starts_.size()); }
    // Valid until the texts change; the buffer does not move once made.
    const char* const* Values() const;

private:
    std::string texts_;
    std::vector<qsizetype> starts_;   // -1 for NULL
    mutable std::vector<const char*> pointers_;
};

// A column value from its text form, typed as the Qt driver types it.
Variant ValueOf(const char* text, int length, Oid oid);

}  // namespace data::pq
