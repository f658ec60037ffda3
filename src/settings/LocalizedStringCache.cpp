/*
 * Keeps looked-up texts in one bounded, mutex-guarded table, so that a repeated request skips the
 * Localization look-up. A hash finds the entries and a deque remembers the order they came in;
 * string() fills both and drops entries from the front once a limit is passed. The running cost
 * has to change together with them. Each public function takes the lock itself, so none of them
 * may be called while it is held.
 */
#include "LocalizedStringCache.h"

#include "Localization.h"

#include <QHash>
#include <QMutex>
#include <deque>

namespace qv::LocalizedStringCache {

namespace {
struct Key {
    QString key;
    QString fallback;
    friend bool operator==(const Key& a, const Key& b) { return a.key == b.key && a.fallback == b.fallback; }
};

size_t qHash(const Key& k, size_t seed = 0)
{
    return qHashMulti(seed, k.key, k.fallback);
}

struct Entry {
    QString text;
    qint64 cost = 0;
};

struct State {
    QMutex lock;
    QHash<Key, Entry> values;
    std::deque<Key> order; // oldest first
    qint64 totalCost = 0;
};

State& state()
{
    static State s;
    return s;
}

// For example "a€" counts 1 + 3 = 4. A surrogate pair counts 4 once and its low half is skipped; a
// lone surrogate counts 3.
qint64 utf8Bytes(const QString& s)
{
    // The UTF-8 length without building the bytes.
    qint64 n = 0;
    const qsizetype size = s.size();
    const QChar* d = s.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = d[i].unicode();
        if (c < 0x80)
            n += 1;
        else if (c < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(d[i + 1].unicode())) {
            n += 4;
            ++i;
        } else
            n += 3;
    }
    return n;
}
} // namespace

QString string(const QString& key, const QString& fallback)
{
    // A null fallback becomes the key here and in contains(), so both spellings share one entry.
    // An empty fallback that is not null stays a different key.
    Key k{key, fallback.isNull() ? key : fallback};
    State& s = state();
    {
        QMutexLocker lock(&s.lock);
        if (auto it = s.values.constFind(k); it != s.values.constEnd())
            return it->text;
    }
    // The table is read outside the lock; two threads may look the same key
    // up at once, and the second to store returns the first one's text.
    QString text = Localization::lookup(key);
    if (text.isNull())
        text = k.fallback;
    const qint64 cost = utf8Bytes(k.key) + utf8Bytes(k.fallback) + utf8Bytes(text);
    if (cost > MaxCost)
        return text;

    QMutexLocker lock(&s.lock);
    // Without this second check a key stored meanwhile would enter the order twice and be counted
    // twice in the cost.
    if (auto it = s.values.constFind(k); it != s.values.constEnd())
        return it->text;
    s.values.insert(k, Entry{text, cost});
    s.order.push_back(k);
    s.totalCost += cost;
    // The new entry sits at the back and its own cost fits the limit, so the loop ends before
    // reaching it.
    while (!s.order.empty() && (qsizetype(s.order.size()) > MaxEntries || s.totalCost > MaxCost)) {
        const Key oldest = std::move(s.order.front());
        s.order.pop_front();
        if (auto it = s.values.find(oldest); it != s.values.end()) {
            s.totalCost -= it->cost;
            s.values.erase(it);
        }
    }
    return text;
}

bool contains(const QString& key, const QString& fallback)
{
    State& s = state();
    QMutexLocker lock(&s.lock);
    return s.values.contains(Key{key, fallback.isNull() ? key : fallback});
}

int count()
{
    State& s = state();
    QMutexLocker lock(&s.lock);
    return int(s.values.size());
}

qint64 totalCost()
{
    State& s = state();
    QMutexLocker lock(&s.lock);
    return s.totalCost;
}

void clear()
{
    State& s = state();
    QMutexLocker lock(&s.lock);
    s.values.clear();
    s.order.clear();
    s.totalCost = 0;
}

} // namespace qv::LocalizedStringCache
