#pragma once
// Keys drawn for the records ahead of the current one.
#include <QString>
#include <cstddef>
#include <deque>
#include <future>
#include <optional>
#include <vector>

namespace core {

class TMigrationBase;

// `count` keys under the key name, the calls sent together (the keys as many single calls
// give). The calls go as one: when one of them fails none has drawn a key, and the current
// record (the first of the count) draws its own by a single call, which raises the failure
// only if it fails itself, as it would have without drawing ahead.
std::vector<int> KeysAhead(TMigrationBase& base, const QString& keyName, int count);

// The keys a kind's records take, in the order drawn: a record that finds none held has a
// chunk drawn on the target connection (DrawNow), and while the records take it the next
// chunk may be drawn beside the connection (DrawAside), so that the key procedure's calls
// do not hold up the records on their way. Keys go out ascending, as one call after another
// gives them: nothing is drawn now while a chunk beside is still coming. A chunk beside
// that fails is dropped (what it drew is used up) and the records go on drawing now, where
// a failure of the procedure ends the run as it always did.
class KeyReserve {
public:
    KeyReserve(TMigrationBase& base, const QString& keyName) : base_(base), keyName_(keyName) {}
    // Waits for a chunk still coming; keys never taken are used up, like a refused record's.
    ~KeyReserve();
    KeyReserve(const KeyReserve&) = delete;
    KeyReserve& operator=(const KeyReserve&) = delete;

    // Keys held and not yet taken (a chunk still coming not counted).
    size_t Held() const { return keys_.size(); }
    bool Drawing() const { return aside_.valid(); }
    // The next key, waiting for a chunk beside when none is held; nullopt when none is held
    // and none coming.
    std::optional<int> Take();
    // The next `count` keys: those held or coming, the rest drawn now, together with `more`
    // for the records after this one.
    std::vector<int> Take(int count, int more);
    // `count` keys drawn on the target connection (KeysAhead) and held after the others.
    void DrawNow(int count);
    // `count` keys drawn beside it; at most one chunk is on its way at a time: one still
    // coming is waited for first.
    void DrawAside(int count);

private:
    void Collect();

    TMigrationBase& base_;
    QString keyName_;
    std::deque<int> keys_;
    std::future<std::vector<int>> aside_;
};

}  // namespace core
