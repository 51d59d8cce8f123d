// Small text helpers of the master-data imports: the code alphabet, the last separator of
// a full name and the subject level of a code length.
#include "core/migration_base.h"

namespace core {

char TMigrationBase::NextCodeChar(char c) {
    switch (c) {
        case '9': return 'A';
        case 'Z': return 'a';
        case 'z': return '0';
        default: return static_cast<char>(c + 1);
    }
}

// The callers cut a full name before its last "->" as the first (result - 2) characters,
// so the result is the 1-based position plus one; an occurrence at the very end of the text
// is not looked at, and a text equal to the pattern gives 1.
int TMigrationBase::LastPos(const QString& text, const QString& pattern) {
    const qsizetype n = text.size();
    const qsizetype m = pattern.size();
    if (m > n) return 0;
    for (qsizetype i = n - m; i >= 0; --i) {
        const qsizetype start = i > 0 ? i - 1 : 0;  // position 0 reads as position 1
        if (QStringView(text).mid(start, m) == pattern) return int(i + 1);
    }
    return 0;
}

int TMigrationBase::SubjectLevelOfLength(int length) const {
    int sum = 0;
    for (int level = 1; level <= 10; ++level) {
        sum += SCLength[level - 1];
        if (sum == length) return level;
    }
    return 0;
}

}  // namespace core
