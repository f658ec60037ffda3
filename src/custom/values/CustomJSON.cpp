/*
 * Turns JSON, feeds, plain text and CSV into one compact tree and answers dotted paths such as
 * "items.0.price" over it. Parse events, or a walk over a json value built in code, feed a builder
 * that lays finished values out in flat arrays; a document is then a shared pointer to that tree
 * and the index of one value. A lookup splits the path into parts, kept per thread, and walks them
 * to a value or a computed number, which the public readers turn into json, numbers, display text
 * or sub-documents. Nodes hold a plain pointer into the tree, so some document sharing it must
 * outlive them. Once built, a tree changes only in its kept aggregates, behind its lock.
 */
#include "CustomJSON.h"

#include "CustomCSV.h"
#include "CustomFilters.h"
#include "platform/OwnPages.h"
#include "services/news/FeedParser.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"

#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

namespace qv {

using json = nlohmann::json;
using Type = CustomJSON::Node::Type;

namespace {
// Stands for "no key" and is also the bound for 32-bit indices and offsets. The builder refuses
// whatever would reach it, so no real key index can be mistaken for it.
constexpr std::uint32_t noKey = std::numeric_limits<std::uint32_t>::max();
// Counts the aggregates worked out by a walk, not those answered from a tree's kept results. It is
// a tally that orders no other memory, so relaxed access is enough.
std::atomic<quint64> s_aggregateWalks{0};
} // namespace

// One value of a tree: 16 bytes. A text's bytes and a container's values
// lie elsewhere, found by `first` and `count`: texts in `chars`, elements and
// members in `values` (each container's in one run, members sorted by key).
struct CustomJSONValue {
    // Decides which union member holds the value: `real` for real, `integer` for integer and for
    // boolean (0 or 1), `unsignedInteger` for its own type, `span` for texts, arrays and objects.
    Type type = Type::null;
    // Array elements and the root of a tree carry `noKey`.
    std::uint32_t key = noKey; // a member's key: an index into `keys`
    union {
        double real;
        std::int64_t integer;
        std::uint64_t unsignedInteger;
        struct {
            std::uint32_t first;
            std::uint32_t count;
        } span;
    };
    CustomJSONValue() : unsignedInteger(0) {}
};
// Stops the build when a new field makes every value of every tree larger; with eight-byte
// alignment the next possible size is 24 bytes.
static_assert(sizeof(CustomJSONValue) == 16);

// A large answer's arrays lie in pages of their own: what a parse grows
// through and what an answer it replaces held go back to the system at once.
template <class T>
using OwnVector = std::vector<T, platform::OwnPages::Allocator<T>>;

// A container's children are stored before the container itself, and the root is the last of
// `values`. Spans and key indices point within this one tree, so a value copied into another tree
// would lose its meaning.
struct CustomJSON::Tree {
    OwnVector<CustomJSONValue> values;
    std::basic_string<char, std::char_traits<char>, platform::OwnPages::Allocator<char>> chars;
    OwnVector<std::pair<std::uint32_t, std::uint32_t>> keys; // offset and length in `chars`

    // What aggregates over its lists came to, by list and the path after the aggregate.
    struct Aggregate {
        // How many numbers were found, not how many elements the list has. While it is 0, `min`
        // and `max` mean nothing.
        qsizetype count = 0;
        double sum = 0, min = 0, max = 0;
    };
    // Mutable because documents share the tree as const, yet an aggregate asked of any of them may
    // add to `aggregates`. Hold it for every access to that hash.
    mutable std::mutex lock;
    mutable QHash<QByteArray, Aggregate> aggregates;

    // No bounds check: the index must come from this tree, as a root, a span or an earlier hit.
    const CustomJSONValue& at(std::uint32_t i) const { return values[i]; }
    std::string_view text(std::uint32_t first, std::uint32_t count) const
    {
        return std::string_view(chars.data() + first, count);
    }
    std::string_view keyText(std::uint32_t key) const
    {
        const auto& k = keys[key];
        return text(k.first, k.second);
    }
};

namespace {

using Value = CustomJSONValue;
using Tree = CustomJSON::Tree;

// Builds a tree from the events of a parse (or of a walk over a tree made in
// code): each finished value waits in `pending` until its container ends,
// then the container's values move into the tree in one run.
class TreeBuilder {
public:
    TreeBuilder() : m_tree(std::make_shared<Tree>()) {}

    bool null() { return put(Value()); }
    bool boolean(bool b)
    {
        Value v;
        v.type = Type::boolean;
        // Kept as 0 or 1 in `integer`, so `plainNumber` reads booleans and integers the same way.
        v.integer = b ? 1 : 0;
        return put(v);
    }
    bool integer(std::int64_t i)
    {
        Value v;
        v.type = Type::integer;
        v.integer = i;
        return put(v);
    }
    bool unsignedInteger(std::uint64_t u)
    {
        Value v;
        v.type = Type::unsignedInteger;
        v.unsignedInteger = u;
        return put(v);
    }
    bool real(double d)
    {
        Value v;
        v.type = Type::real;
        v.real = d;
        return put(v);
    }
    bool string(std::string_view s)
    {
        Value v;
        v.type = Type::string;
        // A false here, once the text store is full, travels back through the parse events and
        // ends the parse.
        if (!textSpan(s, v.span.first, v.span.count))
            return false;
        return put(v);
    }
    bool key(std::string_view k)
    {
        // Each distinct key is stored once and shared by index: a thousand objects with an "id"
        // member hold that text one time. It follows that two equal keys have equal indices, which
        // `end` relies on when it drops duplicates.
        auto it = m_keyIds.find(std::string(k));
        if (it == m_keyIds.end()) {
            std::uint32_t first = 0, count = 0;
            if (!textSpan(k, first, count) || m_tree->keys.size() >= noKey)
                return false;
            m_tree->keys.emplace_back(first, count);
            it = m_keyIds.emplace(std::string(k), std::uint32_t(m_tree->keys.size() - 1)).first;
        }
        // Waits for the value that comes next; `put` or `start` reads it through `memberKey`.
        m_nextKey = it->second;
        return true;
    }
    bool start(bool object)
    {
        // The container's own key is saved now, because the keys of its members will overwrite
        // `m_nextKey` before it ends.
        m_open.push_back({m_pending.size(), object, memberKey()});
        return true;
    }
    // Closes the innermost container and moves its children into the tree. For {"a":[1,2]} the
    // inner end moves 1 and 2 to indices 0 and 1 and leaves an array (first 0, count 2, key "a")
    // pending; the outer end moves that array to index 2 and leaves an object (first 2, count 1);
    // `finish` then puts the object at index 3 as the root.
    bool end()
    {
        if (m_open.empty())
            return false;
        const Open open = m_open.back();
        m_open.pop_back();
        auto begin = m_pending.begin() + std::ptrdiff_t(open.mark);
        if (open.object) {
            // Sorted by key; of equal keys the last one stays, as a parse's later member wins.
            std::stable_sort(begin, m_pending.end(), [this](const Value& a, const Value& b) {
                return m_tree->keyText(a.key) < m_tree->keyText(b.key);
            });
            // Compacts runs of equal keys in place. With a=1, b=2, a=3 the stable sort gives a=1,
            // a=3, b=2; a=1 is skipped because its neighbour has the same key index, which leaves
            // a=3, b=2.
            auto out = begin;
            for (auto it = begin; it != m_pending.end(); ++it) {
                if (it + 1 != m_pending.end() && (it + 1)->key == it->key)
                    continue;
                *out++ = *it;
            }
            m_pending.erase(out, m_pending.end());
            // Erasing invalidates iterators from the erased place on, which for an empty object
            // includes `begin`, so it is taken again.
            begin = m_pending.begin() + std::ptrdiff_t(open.mark);
        }
        const size_t count = m_pending.size() - open.mark;
        // Tested before the insert, so `first`, `count` and the indices in the run fit 32 bits and
        // stay below `noKey`.
        if (m_tree->values.size() + count >= noKey)
            return false;
        Value container;
        container.type = open.object ? Type::object : Type::array;
        container.span.first = std::uint32_t(m_tree->values.size());
        container.span.count = std::uint32_t(count);
        m_tree->values.insert(m_tree->values.end(), begin, m_pending.end());
        // The children leave `m_pending` and the container takes their place, as one finished
        // value of whatever encloses it.
        m_pending.resize(open.mark);
        container.key = open.key;
        m_pending.push_back(container);
        return true;
    }

    // The finished tree and the index of its root; none unless exactly one value was given.
    std::optional<std::pair<std::shared_ptr<const Tree>, std::uint32_t>> finish()
    {
        // An unclosed container, no value at all, or several values side by side give no tree.
        if (!m_open.empty() || m_pending.size() != 1)
            return std::nullopt;
        // The root goes in last, so its index is always the last one; `compactData` uses this to
        // tell a whole tree from a part of one.
        m_tree->values.push_back(m_pending.front());
        m_tree->values.back().key = noKey;
        // The working memory is given up before the arrays shrink, since shrinking may need room
        // for a second copy of each.
        m_pending = {};
        m_keyIds = {};
        // The room a growing array kept beyond its values goes back.
        m_tree->values.shrink_to_fit();
        m_tree->chars.shrink_to_fit();
        m_tree->keys.shrink_to_fit();
        const auto root = std::uint32_t(m_tree->values.size() - 1);
        // The tree leaves the builder here, so a builder can finish only once.
        return std::make_pair(std::shared_ptr<const Tree>(std::move(m_tree)), root);
    }

private:
    struct Open {
        // The length of `m_pending` when the container started; everything from there on is its
        // children.
        size_t mark;
        bool object;
        std::uint32_t key; // the container's own key in its parent
    };

    // The key for a value arriving now: the last one read when the innermost open container is an
    // object, none inside an array or at the root.
    std::uint32_t memberKey() const { return !m_open.empty() && m_open.back().object ? m_nextKey : noKey; }
    bool put(Value v)
    {
        v.key = memberKey();
        m_pending.push_back(v);
        return true;
    }
    bool textSpan(std::string_view s, std::uint32_t& first, std::uint32_t& count)
    {
        // Appends the bytes to the shared store and reports where they lie. The sum is tested
        // first, so the casts below cannot cut an offset or a length short.
        if (m_tree->chars.size() + s.size() >= noKey)
            return false;
        first = std::uint32_t(m_tree->chars.size());
        count = std::uint32_t(s.size());
        m_tree->chars.append(s);
        return true;
    }

    std::shared_ptr<Tree> m_tree;
    OwnVector<Value> m_pending;
    std::vector<Open> m_open;
    std::uint32_t m_nextKey = noKey;
    std::unordered_map<std::string, std::uint32_t> m_keyIds;
};

// nlohmann's parse events into a tree; a document nested deeper than the
// limit, or holding a non-finite number, is refused the moment it shows.
class ParseEvents {
public:
    bool null() { return b.null(); }
    bool boolean(bool v) { return b.boolean(v); }
    bool number_integer(json::number_integer_t v) { return b.integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return b.unsignedInteger(v); }
    // Returning false from an event makes nlohmann stop at once, so one refused number refuses the
    // whole document.
    bool number_float(json::number_float_t v, const json::string_t&) { return std::isfinite(v) && b.real(v); }
    bool string(json::string_t& v) { return b.string(v); }
    bool binary(json::binary_t&) { return false; }
    // The depth includes the container being opened: one at exactly `maxDepth` is still read, the
    // next deeper one ends the parse. Arrays and objects share the count.
    bool start_object(std::size_t) { return ++depth <= CustomJSON::maxDepth && b.start(true); }
    bool key(json::string_t& v) { return b.key(v); }
    bool end_object()
    {
        --depth;
        return b.end();
    }
    bool start_array(std::size_t) { return ++depth <= CustomJSON::maxDepth && b.start(false); }
    bool end_array()
    {
        --depth;
        return b.end();
    }
    // False ends the parse without an exception; `fromJSON` then returns nothing.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    TreeBuilder b;
    int depth = 0;
};

// A tree made in code, walked without recursion.
std::pair<std::shared_ptr<const Tree>, std::uint32_t> treeOf(const json& root)
{
    TreeBuilder b;
    struct Frame {
        const json* value;
        json::const_iterator next;
    };
    std::vector<Frame> stack;
    // Gives one value to the builder and returns true only for a container, whose children the
    // loop must still visit. Binary and discarded values have no counterpart in the tree and
    // become null.
    const auto open = [&](const json& v) {
        switch (v.type()) {
        case json::value_t::null:
        case json::value_t::discarded: b.null(); return false;
        case json::value_t::boolean: b.boolean(v.get<bool>()); return false;
        case json::value_t::number_integer: b.integer(v.get<std::int64_t>()); return false;
        case json::value_t::number_unsigned: b.unsignedInteger(v.get<std::uint64_t>()); return false;
        case json::value_t::number_float: b.real(v.get<double>()); return false;
        case json::value_t::string: b.string(v.get_ref<const std::string&>()); return false;
        case json::value_t::binary: b.null(); return false;
        case json::value_t::object:
        case json::value_t::array: b.start(v.is_object()); return true;
        }
        return false;
    };
    if (open(root))
        stack.push_back({&root, root.cbegin()});
    while (!stack.empty()) {
        // Valid only until the push below, which may move the frames.
        Frame& f = stack.back();
        if (f.next == f.value->cend()) {
            b.end();
            stack.pop_back();
            continue;
        }
        // The iterator is copied and stepped on before the child is opened, so the frame is
        // already right when the walk returns to it.
        const json::const_iterator it = f.next++;
        if (f.value->is_object())
            b.key(it.key());
        if (open(*it))
            stack.push_back({&*it, it->cbegin()});
    }
    auto done = b.finish();
    if (!done) // cannot happen for a tree: one value always comes out
        return treeOf(json());
    return *done;
}

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Reads the bytes as UTF-8, or as Latin-1 when they are not valid UTF-8. Latin-1 gives a character
// for every byte, so this fallback cannot fail.
std::optional<QString> decodeText(const QByteArray& data)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    // Qt converts when the result of `decode` becomes a QString, so the error flag tells something
    // only after that assignment.
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(data);
}

bool isBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Reads a list index: an optional sign and decimal digits. The limit of 20 characters leaves room
// for a sign and the 19 digits of the largest qint64; 20 digits without a sign overflow in
// `toLongLong` and give no index. "-1" is an index, "1a" and "-" are not.
std::optional<qint64> indexOf(const QString& part)
{
    if (part.isEmpty() || part.size() > 20)
        return std::nullopt;
    qsizetype i = 0;
    if (part[0] == u'+' || part[0] == u'-')
        ++i;
    if (i == part.size())
        return std::nullopt;
    for (qsizetype j = i; j < part.size(); ++j)
        if (part[j] < u'0' || part[j] > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 n = part.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// ---------------------------------------------------------------- paths

// One part of a data path, read once: its text for keys, its lower case for
// keys that match only so, and what it means to a list.
struct Part {
    // The order matters: `parse` takes every word from `sum` onwards for an aggregate, so a new
    // word that is not one belongs before it.
    enum class Word : quint8 { none, first, last, count, sum, avg, min, max };
    std::string text;
    std::string lower;
    // Lets `member` rule out an ASCII key without comparing when the wanted text holds other
    // characters.
    bool lowerIsAscii = true;
    std::optional<qint64> index;
    Word word = Word::none;
    QByteArray rest; // an aggregate's: the lower-case word and the parts after it
};

struct ParsedPath {
    std::vector<Part> parts;
};

std::shared_ptr<const ParsedPath> parse(const QString& path)
{
    // Brings the path to its dotted form and reads every meaning a part could have, because only
    // the walk knows whether it meets an object or a list. "count" is a member name to an object
    // and the length to a list; "0" is a key to one and an index to the other.
    auto out = std::make_shared<ParsedPath>();
    const QStringList pieces = CustomJSON::plainPath(path).split(u'.', Qt::SkipEmptyParts);
    out->parts.reserve(size_t(pieces.size()));
    for (const QString& piece : pieces) {
        Part p;
        // UTF-8 bytes, the form in which the tree holds its keys, so an exact match compares
        // bytes.
        p.text = piece.toStdString();
        const QString lower = piece.toLower();
        p.lower = lower.toStdString();
        p.lowerIsAscii = std::all_of(p.lower.begin(), p.lower.end(), [](char c) { return uchar(c) < 0x80; });
        p.index = indexOf(piece);
        if (lower == QLatin1String("first"))
            p.word = Part::Word::first;
        else if (lower == QLatin1String("last"))
            p.word = Part::Word::last;
        else if (lower == QLatin1String("length") || lower == QLatin1String("count") || lower == QLatin1String("size")
                 || lower == QLatin1String("@count"))
            p.word = Part::Word::count;
        else if (lower == QLatin1String("@sum"))
            p.word = Part::Word::sum;
        else if (lower == QLatin1String("@avg"))
            p.word = Part::Word::avg;
        else if (lower == QLatin1String("@min"))
            p.word = Part::Word::min;
        else if (lower == QLatin1String("@max"))
            p.word = Part::Word::max;
        out->parts.push_back(std::move(p));
    }
    // What follows an aggregate, as the key its result is kept under.
    for (size_t i = 0; i < out->parts.size(); ++i) {
        Part& p = out->parts[i];
        if (p.word < Part::Word::sum)
            continue;
        QByteArray rest;
        for (size_t j = i + 1; j < out->parts.size(); ++j) {
            rest += '.';
            rest += QByteArray::fromStdString(out->parts[j].text);
        }
        p.rest = rest;
    }
    return out;
}

// Paths are parsed once a thread: a tile asks the same few again on every layout.
std::shared_ptr<const ParsedPath> parsedPath(const QString& path)
{
    // One cache for each thread, so no lock is needed. The shared pointers keep a parsed path
    // alive for whoever still holds it when the cache is cleared.
    thread_local QHash<QString, std::shared_ptr<const ParsedPath>> kept;
    if (const auto it = kept.constFind(path); it != kept.constEnd())
        return *it;
    // At 2048 paths the cache is emptied whole, which bounds it without tracking use.
    if (kept.size() >= 2048)
        kept.clear();
    auto p = parse(path);
    // A path over 1024 characters is parsed on every call, so a few huge ones cannot fill the
    // cache.
    if (path.size() <= 1024)
        kept.insert(path, p);
    return p;
}

// What a path finds: a value of the tree, or a number it computed.
struct Hit {
    // At most one of the two is set; with neither set the path found nothing.
    std::optional<std::uint32_t> value;
    std::optional<double> computed;
};

// Lowers only `key`; the caller passes `lower` already in lower case and a `key` of ASCII
// characters.
bool asciiLowerEquals(std::string_view key, std::string_view lower)
{
    if (key.size() != lower.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i) {
        char c = key[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

// The member of an object: the exact key, else the one key that matches in lower case.
std::optional<std::uint32_t> member(const Tree& t, const Value& object, const Part& part)
{
    // Looks for the exact key by binary search, then goes through all members for a match in lower
    // case. "price" finds "Price" when that is the only such key; with both "Price" and "PRICE"
    // present it finds neither, as the choice would be arbitrary.
    const std::uint32_t first = object.span.first, count = object.span.count;
    const auto begin = t.values.begin() + first, end = begin + count;
    const std::string_view wanted(part.text);
    // Must order keys just as `TreeBuilder::end` sorted them, by the bytes of their text, or the
    // search misses members that are there.
    const auto found = std::lower_bound(begin, end, wanted,
                                        [&t](const Value& v, std::string_view k) { return t.keyText(v.key) < k; });
    if (found != end && t.keyText(found->key) == wanted)
        return std::uint32_t(found - t.values.begin());
    std::optional<std::uint32_t> match;
    for (auto it = begin; it != end; ++it) {
        const std::string_view key = t.keyText(it->key);
        const bool asciiKey = std::all_of(key.begin(), key.end(), [](char c) { return uchar(c) < 0x80; });
        // ASCII keys are compared in place without a copy; a key with other characters is lowered
        // by Qt, the same way `parse` lowered the part.
        const bool same = asciiKey ? part.lowerIsAscii && asciiLowerEquals(key, part.lower)
                                   : qs(key).toLower().toStdString() == part.lower;
        if (!same)
            continue;
        if (match)
            return std::nullopt;
        match = std::uint32_t(it - t.values.begin());
    }
    return match;
}

std::optional<double> numberOfValue(const Tree& t, const Value& v);

Hit walkParts(const Tree& t, std::uint32_t start, const Part* begin, const Part* end, bool keepAggregates);

// An aggregate over the elements of a list, each read at the parts after it.
std::optional<double> aggregate(const Tree& t, std::uint32_t list, const Part* at, const Part* end, bool keep)
{
    // One walk gathers count, sum, smallest and largest together, and `at->word` picks from them
    // at the end. Elements that yield no number are left out of the count as well: over p=2, p=4
    // and an element without p, "@avg.p" is 6 / 2 = 3.
    const Value& array = t.at(list);
    Tree::Aggregate a;
    QByteArray key;
    bool known = false;
    if (keep) {
        // The list's index followed by the parts after the word: "12.price" for the list at index
        // 12. An index is unique in a tree, so the same list reached by different paths shares the
        // entry.
        key = QByteArray::number(list) + at->rest;
        std::lock_guard<std::mutex> guard(t.lock);
        if (const auto it = t.aggregates.constFind(key); it != t.aggregates.constEnd()) {
            a = *it;
            known = true;
        }
    }
    if (!known) {
        // The walk runs without the lock. Two threads may therefore do the same work at once, but
        // the tree does not change, so both store the same result.
        s_aggregateWalks.fetch_add(1, std::memory_order_relaxed);
        const Part* rest = at + 1;
        for (std::uint32_t i = 0; i < array.span.count; ++i) {
            const std::uint32_t element = array.span.first + i;
            // The rest is a plain walk; what aggregates it holds are not kept.
            const Hit h = rest == end ? Hit{element, {}} : walkParts(t, element, rest, end, false);
            // A nested count or aggregate is a number already; a value from the tree has to be
            // read as one first.
            std::optional<double> n = h.computed;
            if (!n && h.value)
                n = numberOfValue(t, t.at(*h.value));
            if (!n)
                continue;
            a.sum += *n;
            // The first number sets both bounds; starting from the zeros would give a wrong
            // minimum for all-positive numbers and a wrong maximum for all-negative ones.
            a.min = a.count == 0 ? *n : std::min(a.min, *n);
            a.max = a.count == 0 ? *n : std::max(a.max, *n);
            ++a.count;
        }
        if (keep) {
            std::lock_guard<std::mutex> guard(t.lock);
            t.aggregates.insert(key, a);
        }
    }
    // An empty list, or one without any number, has no aggregate, not even a sum of 0.
    if (a.count == 0)
        return std::nullopt;
    double result = 0;
    switch (at->word) {
    case Part::Word::sum: result = a.sum; break;
    case Part::Word::avg: result = a.sum / double(a.count); break;
    case Part::Word::min: result = a.min; break;
    case Part::Word::max: result = a.max; break;
    default: return std::nullopt;
    }
    // Adding finite numbers can still overflow to infinity, which counts as no result.
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

Hit walkParts(const Tree& t, std::uint32_t start, const Part* begin, const Part* end, bool keepAggregates)
{
    // An empty path means the starting value itself. A null counts as nothing found, here and at
    // the end of the walk.
    if (begin == end)
        return t.at(start).type == Type::null ? Hit{} : Hit{start, {}};
    std::optional<std::uint32_t> current = start;
    for (const Part* part = begin; part != end; ++part) {
        // The part before this one named a member that is not there.
        if (!current)
            return {};
        const Value& v = t.at(*current);
        if (v.type == Type::object) {
            current = member(t, v, *part);
            continue;
        }
        if (v.type != Type::array)
            return {};
        const qint64 count = qint64(v.span.count);
        if (part->index) {
            // Negative indices count from the end: in a list of 3, -1 becomes 2 and is found,
            // while -4 becomes -1 and is not.
            const qint64 index = *part->index < 0 ? count + *part->index : *part->index;
            if (index < 0 || index >= count)
                return {};
            current = v.span.first + std::uint32_t(index);
            continue;
        }
        switch (part->word) {
        case Part::Word::first:
        case Part::Word::last:
            if (count == 0)
                return {};
            current = v.span.first + (part->word == Part::Word::first ? 0 : std::uint32_t(count - 1));
            continue;
        case Part::Word::count:
            // A length has nothing below it, so "items.count.x" finds nothing.
            if (part + 1 != end)
                return {};
            return Hit{std::nullopt, double(count)};
        case Part::Word::sum:
        case Part::Word::avg:
        case Part::Word::min:
        case Part::Word::max: {
            // The aggregate takes all the remaining parts for itself, so the walk ends here.
            const auto n = aggregate(t, *current, part, end, keepAggregates);
            return n ? Hit{std::nullopt, n} : Hit{};
        }
        case Part::Word::none: break;
        }
        // Any other name on a list is looked up in its first element when that is an object:
        // "items.title" reads the same value as "items.0.title".
        if (count == 0 || t.at(v.span.first).type != Type::object)
            return {};
        current = member(t, t.at(v.span.first), *part);
    }
    if (!current || t.at(*current).type == Type::null)
        return {};
    return Hit{current, {}};
}

Hit lookup(const Tree& t, std::uint32_t start, const QString& path)
{
    // Held in a local so that the parts stay alive while the walk points into them, even for a
    // path the cache did not keep.
    const auto parsed = parsedPath(path);
    const Part* begin = parsed->parts.data();
    return walkParts(t, start, begin, begin + parsed->parts.size(), true);
}

std::optional<double> numberOfText(std::string_view text)
{
    // Texts over 400 characters are not tried as numbers; the test also makes `s[0]` below valid.
    if (text.empty() || text.size() > 400)
        return std::nullopt;
    std::string s(text);
    // A comma counts as the decimal sign, so "1,5" reads as 1.5 and a comma never groups
    // thousands.
    std::replace(s.begin(), s.end(), ',', '.');
    if (const auto n = CustomValue::readPlainNumber(QString::fromStdString(s)))
        return n;
    // Hexadecimal: an optional sign, "0x", hex digits with an optional fraction.
    std::size_t i = 0;
    const bool negative = s[0] == '-';
    if (s[0] == '+' || s[0] == '-')
        i = 1;
    // Needs at least one character after "0x", which also makes reading `*begin` valid. "0x1F"
    // gives 31, "-0x10" gives -16, and "0x" alone gives nothing.
    if (s.size() < i + 3 || s[i] != '0' || (s[i + 1] != 'x' && s[i + 1] != 'X'))
        return std::nullopt;
    const char* begin = s.data() + i + 2;
    const char* end = s.data() + s.size();
    // `from_chars` would take a minus itself, and "0x-5" would pass as a number.
    if (*begin == '+' || *begin == '-')
        return std::nullopt;
    double d = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, d, std::chars_format::hex);
    // The whole text must be used up. `from_chars` also reads "inf" and "nan", which is why the
    // result is tested for being finite.
    if (ec != std::errc() || ptr != end || !std::isfinite(d))
        return std::nullopt;
    return negative ? -d : d;
}

// Integers beyond 2^53 are rounded to the nearest double. Texts, containers and null give 0, so a
// caller that must tell them from a real zero checks the type first or uses `numberOfValue`.
double plainNumber(const Value& v)
{
    switch (v.type) {
    case Type::boolean:
    case Type::integer: return double(v.integer);
    case Type::unsignedInteger: return double(v.unsignedInteger);
    case Type::real: return v.real;
    default: return 0;
    }
}

// Unlike `plainNumber`, this also reads numbers out of texts, and it gives nothing for null,
// containers and non-finite values.
std::optional<double> numberOfValue(const Tree& t, const Value& v)
{
    switch (v.type) {
    case Type::boolean:
    case Type::integer:
    case Type::unsignedInteger:
    case Type::real: {
        const double d = plainNumber(v);
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    case Type::string: return numberOfText(t.text(v.span.first, v.span.count));
    default: return std::nullopt;
    }
}

// Whole numbers below 1e15 show no decimals, everything else two: 12 has none, 2.5 has two, and so
// has 2e15 although it is whole.
QString formatted(double x)
{
    const bool whole = x == std::round(x) && std::fabs(x) < 1e15;
    return CustomFilters::number(x, whole ? 0 : 2);
}

// Containers come out empty and without a sign that they had children; `toJSON` fills them in.
json scalarJSON(const Tree& t, const Value& v)
{
    switch (v.type) {
    case Type::null: return json();
    case Type::boolean: return json(v.integer != 0);
    case Type::integer: return json(v.integer);
    case Type::unsignedInteger: return json(v.unsignedInteger);
    case Type::real: return json(v.real);
    case Type::string: return json(std::string(t.text(v.span.first, v.span.count)));
    case Type::array: return json::array();
    case Type::object: return json::object();
    }
    return json();
}

} // namespace

// ---------------------------------------------------------------- nodes

Type CustomJSON::Node::type() const { return m_tree->at(m_index).type; }

bool CustomJSON::Node::isNumber() const
{
    const Type t = type();
    return t == Type::integer || t == Type::unsignedInteger || t == Type::real;
}

// The number of elements or members; 0 for any other type, whose union may hold a number or a
// text's span instead.
qsizetype CustomJSON::Node::size() const
{
    const Value& v = m_tree->at(m_index);
    return v.type == Type::array || v.type == Type::object ? qsizetype(v.span.count) : 0;
}

// The caller keeps `i` from 0 to `size()` - 1 on an array or object. Nothing is checked here, and
// outside that range it would name an unrelated value.
CustomJSON::Node CustomJSON::Node::operator[](qsizetype i) const
{
    return Node(m_tree, m_tree->at(m_index).span.first + std::uint32_t(i));
}

// The key of the i-th member in sorted order, with the same bounds as the index operator; empty
// for the elements of an array.
std::string_view CustomJSON::Node::key(qsizetype i) const
{
    const Value& member = m_tree->at(m_tree->at(m_index).span.first + std::uint32_t(i));
    return member.key == noKey ? std::string_view() : m_tree->keyText(member.key);
}

// Finds an exact key only, without the lower-case match that paths fall back on.
std::optional<CustomJSON::Node> CustomJSON::Node::member(std::string_view wanted) const
{
    const Value& v = m_tree->at(m_index);
    if (v.type != Type::object)
        return std::nullopt;
    const auto begin = m_tree->values.begin() + v.span.first, end = begin + v.span.count;
    const Tree* t = m_tree;
    const auto found = std::lower_bound(begin, end, wanted,
                                        [t](const Value& m, std::string_view k) { return t->keyText(m.key) < k; });
    if (found == end || m_tree->keyText(found->key) != wanted)
        return std::nullopt;
    return Node(m_tree, std::uint32_t(found - m_tree->values.begin()));
}

// Points into the tree's text store and copies nothing, so the view is good only as long as the
// tree. Empty for anything but a string.
std::string_view CustomJSON::Node::text() const
{
    const Value& v = m_tree->at(m_index);
    return v.type == Type::string ? m_tree->text(v.span.first, v.span.count) : std::string_view();
}

bool CustomJSON::Node::boolean() const
{
    const Value& v = m_tree->at(m_index);
    return v.type == Type::boolean && v.integer != 0;
}

double CustomJSON::Node::number() const { return plainNumber(m_tree->at(m_index)); }

// Unsigned values too large for qint64 become its largest value. Reals give 0 and are not rounded.
qint64 CustomJSON::Node::integer() const
{
    const Value& v = m_tree->at(m_index);
    if (v.type == Type::integer)
        return v.integer;
    if (v.type == Type::unsignedInteger)
        return v.unsignedInteger > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                                : qint64(v.unsignedInteger);
    return 0;
}

// Copies the value and all below it without recursion, so deep nesting costs heap and not call
// stack. Each frame keeps a pointer to a json already placed in its parent, which must not move
// while the frame is open: arrays get their full room before they are filled, and nlohmann's
// default object is a std::map, whose entries keep their address.
json CustomJSON::Node::toJSON() const
{
    json out = scalarJSON(*m_tree, m_tree->at(m_index));
    struct Frame {
        Node node;
        json* target;
        qsizetype next;
    };
    std::vector<Frame> stack;
    if (isStructured()) {
        if (isArray())
            out.get_ref<json::array_t&>().reserve(size_t(size()));
        stack.push_back({*this, &out, 0});
    }
    while (!stack.empty()) {
        // The push at the end of this round may move the frames, so `f` is not used after it.
        Frame& f = stack.back();
        if (f.next == f.node.size()) {
            stack.pop_back();
            continue;
        }
        const qsizetype i = f.next++;
        const Node child = f.node[i];
        json made = scalarJSON(*m_tree, m_tree->at(child.m_index));
        json* placed;
        if (f.node.isArray()) {
            f.target->push_back(std::move(made)); // room was reserved: earlier elements stay put
            placed = &f.target->back();
        } else {
            placed = &((*f.target)[std::string(f.node.key(i))] = std::move(made));
        }
        if (child.isStructured()) {
            if (child.isArray())
                placed->get_ref<json::array_t&>().reserve(size_t(child.size()));
            stack.push_back({child, placed, 0});
        }
    }
    return out;
}

// Compares two values in step, from the same or different trees. Object members can be compared by
// position because every tree sorts them by key: {"a":1,"b":2} equals {"b":2,"a":1}.
bool CustomJSON::Node::sameAs(const Node& other) const
{
    // Values of one shape so far: compares the two values, and opens a pair
    // of containers for their elements.
    struct Frame {
        Node a, b;
        qsizetype next;
    };
    // As deep as the values nest: a long list never lies here whole.
    std::vector<Frame> open;
    const auto same = [&open](const Node& a, const Node& b) {
        // The same value of the same tree needs no look at what lies below it.
        if (a.m_tree == b.m_tree && a.m_index == b.m_index)
            return true;
        const Value& x = a.m_tree->at(a.m_index);
        const Value& y = b.m_tree->at(b.m_index);
        // Tested before the types, as 1 and 1.0 are equal though stored as different types. Across
        // types both sides go through double, so very large integers are compared after rounding.
        if (a.isNumber() && b.isNumber()) {
            // Numbers of one kind compare exactly; of two kinds by value, as nlohmann compares them.
            if (x.type != y.type)
                return plainNumber(x) == plainNumber(y);
            if (x.type == Type::real)
                return x.real == y.real;
            return x.unsignedInteger == y.unsignedInteger;
        }
        if (x.type != y.type)
            return false;
        switch (x.type) {
        case Type::null: return true;
        case Type::boolean: return x.integer == y.integer;
        case Type::string: return a.text() == b.text();
        case Type::array:
        case Type::object:
            if (x.span.count != y.span.count)
                return false;
            // Only the counts are known to agree so far; the loop below compares the children one
            // pair at a time.
            open.push_back({a, b, 0});
            return true;
        default: return false;
        }
    };
    if (!same(*this, other))
        return false;
    while (!open.empty()) {
        Frame& f = open.back();
        if (f.next == f.a.size()) {
            open.pop_back();
            continue;
        }
        const qsizetype i = f.next++;
        // With equal counts, the first position whose keys differ proves that the objects differ.
        if (f.a.isObject() && f.a.key(i) != f.b.key(i))
            return false;
        const Node a = f.a[i], b = f.b[i]; // before `same` may move the frames
        if (!same(a, b))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- documents

CustomJSON::CustomJSON(const nlohmann::json& root)
{
    // Copies the json into a new tree; nothing refers to `root` afterwards.
    auto made = treeOf(root);
    m_tree = std::move(made.first);
    m_index = made.second;
}

CustomJSON::Node CustomJSON::root() const { return Node(m_tree.get(), m_index); }

// A document for one value inside this one. It shares the whole tree and keeps it alive, however
// small the part is.
CustomJSON CustomJSON::at(const Node& node) const
{
    // An index means something only in its own tree, so a node of another document must not be
    // passed here.
    Q_ASSERT(node.m_tree == m_tree.get());
    return CustomJSON(m_tree, node.m_index);
}

quint64 CustomJSON::aggregateWalks() { return s_aggregateWalks.load(std::memory_order_relaxed); }

// Documents that share their place in a tree are equal at once; others are compared value by
// value.
bool CustomJSON::operator==(const CustomJSON& other) const
{
    return isSameDocument(other) || root().sameAs(other.root());
}

// Counts the room the three arrays have reserved for the whole tree, also when this document is
// only a part of it. Kept aggregates are not included, and documents sharing a tree each report
// the full size.
qsizetype CustomJSON::heldBytes() const
{
    return qsizetype(m_tree->values.capacity() * sizeof(Value) + m_tree->chars.capacity()
                     + m_tree->keys.capacity() * sizeof(m_tree->keys[0]));
}

// Returns nothing for malformed or empty input, too deep nesting, and a tree too large for 32-bit
// indices.
std::optional<CustomJSON> CustomJSON::fromJSON(const QByteArray& data)
{
    ParseEvents events;
    // The last argument asks for strict reading: anything but blanks after the value refuses the
    // document.
    const bool ok =
        json::sax_parse(data.constBegin(), data.constEnd(), &events, nlohmann::detail::input_format_t::json, true);
    if (!ok)
        return std::nullopt;
    auto done = events.b.finish();
    if (!done)
        return std::nullopt;
    return CustomJSON(std::move(done->first), done->second);
}

// Counts open brackets in the raw bytes, so the question is answered without parsing. It checks no
// syntax: false means only that the depth never passes `maxDepth`, not that the data is JSON.
bool CustomJSON::nestsTooDeep(const QByteArray& data)
{
    qsizetype i = 0;
    const qsizetype n = data.size();
    while (i < n && (data[i] == ' ' || data[i] == '\t' || data[i] == '\n' || data[i] == '\r'))
        ++i;
    // Anything that does not begin with a container cannot nest.
    if (i == n || (data[i] != '{' && data[i] != '['))
        return false;
    int depth = 0;
    bool inString = false;
    for (; i < n; ++i) {
        const char c = data[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string and brackets
            // after it are still taken as text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth)
                return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

// Gives a feed the shape {title, count, items}, so that paths such as "items.0.title" work on it
// as on any JSON.
std::optional<CustomJSON> CustomJSON::fromFeed(const QByteArray& data)
{
    const auto feed = FeedParser::parse(data);
    if (!feed)
        return std::nullopt;
    json root = json::object();
    root["title"] = feed->title.toStdString();
    root["count"] = feed->items.size();
    json items = json::array();
    for (const FeedItem& item : feed->items) {
        json o = {{"title", item.title.toStdString()}, {"source", item.source.toStdString()}};
        // Optional fields are left out when the feed lacks them, so their paths find nothing
        // instead of an empty text.
        if (item.link)
            o["link"] = item.link->toStdString();
        // Turned to UTC first, so dates from feeds in different time zones come out in one form.
        if (item.date)
            o["date"] = item.date->toUTC().toString(Qt::ISODate).toStdString();
        if (item.summary)
            o["summary"] = item.summary->toStdString();
        if (item.image)
            o["image"] = item.image->toStdString();
        items.push_back(std::move(o));
    }
    root["items"] = std::move(items);
    return CustomJSON(root);
}

// Gives {text, count, lines}. Blank lines are dropped and the others trimmed, so `count` is the
// number of lines with content: "a", an empty line and "b" make 2.
std::optional<CustomJSON> CustomJSON::fromText(const QByteArray& data)
{
    const auto text = decodeText(data);
    if (!text)
        return std::nullopt;
    json lines = json::array();
    qsizetype start = 0;
    const auto addLine = [&](qsizetype end) {
        const QStringView line = CustomValue::trimBlanks(QStringView(*text).sliced(start, end - start));
        if (!line.isEmpty())
            lines.push_back(line.toString().toStdString());
    };
    for (qsizetype i = 0; i < text->size(); ++i) {
        if (!isBreak((*text)[i]))
            continue;
        addLine(i);
        // A carriage return with a line feed is one break, so both are stepped over together.
        if ((*text)[i] == u'\r' && i + 1 < text->size() && (*text)[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // The last line has no break after it and is added here.
    addLine(text->size());
    json root = json::object();
    root["text"] = text->trimmed().toStdString();
    root["count"] = lines.size();
    root["lines"] = std::move(lines);
    return CustomJSON(root);
}

// Gives {count, rows, columns}: the first row names the columns and each later row becomes an
// object under those names.
std::optional<CustomJSON> CustomJSON::fromCSV(const QByteArray& data)
{
    const auto text = decodeText(data);
    if (!text)
        return std::nullopt;
    const QList<QStringList> rows = CustomCSV::rows(*text);
    if (rows.isEmpty() || rows.first().isEmpty())
        return std::nullopt;
    const QStringList& header = rows.first();
    json columns = json::array();
    for (const QString& h : header)
        columns.push_back(h.toStdString());
    json objects = json::array();
    // Row 0 is the header, so up to `maxCSVRows` data rows are read; `count` below is the number
    // kept, not the number in the data.
    for (qsizetype r = 1; r < rows.size() && r <= maxCSVRows; ++r) {
        json o = json::object();
        const QStringList& row = rows[r];
        // A short row lacks its last fields and a long row loses the extra ones: under the header
        // a,b the row 1,2,3 becomes a=1, b=2. When two columns share a name, the later one wins.
        for (qsizetype i = 0; i < std::min(header.size(), row.size()); ++i) {
            const std::string field = row[i].toStdString();
            // Fields that read as numbers are stored as doubles, the rest as text.
            if (const auto n = numberOfText(field))
                o[header[i].toStdString()] = *n;
            else
                o[header[i].toStdString()] = field;
        }
        objects.push_back(std::move(o));
    }
    json root = json::object();
    root["count"] = objects.size();
    root["rows"] = std::move(objects);
    root["columns"] = std::move(columns);
    return CustomJSON(root);
}

// Writes this value as compact JSON, or gives nothing when it cannot be written or is longer than
// `limit` bytes. A negative limit means none.
std::optional<QByteArray> CustomJSON::compactData(qsizetype limit) const
{
    const Tree& t = *m_tree;
    // A whole tree writes each of its values in a byte at least, and each
    // text's bytes: one far over the limit is refused before anything is written.
    if (limit >= 0 && m_index + 1 == t.values.size()) {
        size_t least = 0;
        for (const Value& v : t.values)
            least += 1 + (v.type == Type::string ? v.span.count : 0);
        if (least > size_t(limit))
            return std::nullopt;
    }
    {
        // Checks everything before a byte is written. The root has depth 1, the same count the
        // parse uses, so nothing is written that `fromJSON` would refuse for its depth.
        std::vector<std::pair<std::uint32_t, int>> stack{{m_index, 1}};
        while (!stack.empty()) {
            const auto [index, depth] = stack.back();
            stack.pop_back();
            const Value& v = t.at(index);
            // nlohmann would write a non-finite number as null and change the value without
            // notice.
            if (v.type == Type::real && !std::isfinite(v.real))
                return std::nullopt;
            if (v.type == Type::array || v.type == Type::object) {
                if (depth > maxDepth)
                    return std::nullopt;
                for (std::uint32_t i = 0; i < v.span.count; ++i)
                    stack.emplace_back(v.span.first + i, depth + 1);
            }
        }
    }
    // Written as nlohmann writes compact JSON: texts and numbers by its own writer.
    std::string out;
    struct Frame {
        std::uint32_t index;
        std::uint32_t next;
    };
    std::vector<Frame> stack;
    const auto scalar = [&](const Value& v) { out += scalarJSON(t, v).dump(); };
    try {
        const auto open = [&](std::uint32_t index) {
            const Value& v = t.at(index);
            if (v.type == Type::array || v.type == Type::object) {
                out += v.type == Type::array ? '[' : '{';
                stack.push_back({index, 0});
            } else {
                scalar(v);
            }
        };
        open(m_index);
        while (!stack.empty()) {
            // Tested between values, so the output can pass the limit by little more than one
            // value before this stops it.
            if (limit >= 0 && qsizetype(out.size()) > limit)
                return std::nullopt;
            Frame& f = stack.back();
            const Value& v = t.at(f.index);
            if (f.next == v.span.count) {
                out += v.type == Type::array ? ']' : '}';
                stack.pop_back();
                continue;
            }
            const std::uint32_t child = v.span.first + f.next;
            // Stepped on before `open`, which may push a frame and move the one `f` refers to.
            if (f.next++ > 0)
                out += ',';
            if (v.type == Type::object) {
                out += json(std::string(t.keyText(t.at(child).key))).dump();
                out += ':';
            }
            open(child);
        }
    } catch (const json::exception&) {
        // nlohmann throws when a text or key is not valid UTF-8; the result is then nothing
        // instead of a partial document.
        return std::nullopt;
    }
    // The loop ends without testing what its last round wrote, and a lone scalar never enters it.
    if (limit >= 0 && qsizetype(out.size()) > limit)
        return std::nullopt;
    return QByteArray::fromStdString(out);
}

// Every format other than "rss", "text" and "csv", the empty one included, is read as JSON.
std::optional<CustomJSON> CustomJSON::fromData(const QByteArray& data, const QString& format)
{
    if (format == QLatin1String("rss"))
        return fromFeed(data);
    if (format == QLatin1String("text"))
        return fromText(data);
    if (format == QLatin1String("csv"))
        return fromCSV(data);
    return fromJSON(data);
}

std::optional<double> CustomJSON::numberOf(const Node& value) { return numberOfValue(*value.m_tree, value.m_tree->at(value.m_index)); }

// Follows the rules of `numberOfValue` for a json outside any tree: true is 1, false is 0, texts
// are read as numbers, and null and containers give nothing.
std::optional<double> CustomJSON::numberOf(const nlohmann::json& value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number()) {
        const double d = value.get<double>();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (!value.is_string())
        return std::nullopt;
    return numberOfText(value.get_ref<const std::string&>());
}

// A computed result is a double, so "items.count" over three elements gives 3.0 and not the
// integer 3. A null at the path gives nothing, the same as a missing one.
std::optional<nlohmann::json> CustomJSON::value(const QString& path) const
{
    const Hit h = lookup(*m_tree, m_index, path);
    if (h.value)
        return Node(m_tree.get(), *h.value).toJSON();
    if (h.computed)
        return json(*h.computed);
    return std::nullopt;
}

// A list gives nothing here, while `string` and `typedValue` answer with its length; ask for
// "items.count" to get that number.
std::optional<double> CustomJSON::number(const QString& path) const
{
    const Hit h = lookup(*m_tree, m_index, path);
    if (h.computed)
        return h.computed;
    return h.value ? numberOfValue(*m_tree, m_tree->at(*h.value)) : std::nullopt;
}

// The text for display: dates made readable, numbers formatted, booleans as localized words, a
// list as its length. Objects give nothing.
std::optional<QString> CustomJSON::string(const QString& path) const
{
    const Hit h = lookup(*m_tree, m_index, path);
    if (h.computed)
        return formatted(*h.computed);
    if (!h.value)
        return std::nullopt;
    const Value& v = m_tree->at(*h.value);
    switch (v.type) {
    case Type::string: return readable(qs(m_tree->text(v.span.first, v.span.count)));
    case Type::boolean:
        return v.integer ? L(QStringLiteral("custom.value.yes"), QStringLiteral("Yes"))
                         : L(QStringLiteral("custom.value.no"), QStringLiteral("No"));
    case Type::integer:
    case Type::unsignedInteger:
    case Type::real: return formatted(plainNumber(v));
    case Type::array: return CustomFilters::number(double(v.span.count), 0);
    default: return std::nullopt;
    }
}

// The same choices as `string`, but numbers stay numbers and a text is passed on raw, so a date
// can still be read from it later.
CustomValue CustomJSON::typedValue(const QString& path) const
{
    const Hit h = lookup(*m_tree, m_index, path);
    if (h.computed)
        return CustomValue::fromNumber(*h.computed);
    if (!h.value)
        return CustomValue::none();
    const Value& v = m_tree->at(*h.value);
    switch (v.type) {
    case Type::boolean:
        return CustomValue::fromText(v.integer ? L(QStringLiteral("custom.value.yes"), QStringLiteral("Yes"))
                                               : L(QStringLiteral("custom.value.no"), QStringLiteral("No")));
    case Type::integer:
    case Type::unsignedInteger:
    case Type::real: return CustomValue::fromNumber(plainNumber(v));
    case Type::string: return CustomValue::fromText(qs(m_tree->text(v.span.first, v.span.count)));
    case Type::array: return CustomValue::fromNumber(double(v.span.count));
    default: return CustomValue::none();
    }
}

// Each entry is a document that shares this tree, so nothing below it is copied. Null elements are
// included, and a path that does not lead to a list gives nothing instead of an empty list.
std::optional<QList<CustomJSON>> CustomJSON::entries(const QString& path) const
{
    const Hit h = lookup(*m_tree, m_index, path);
    if (!h.value || m_tree->at(*h.value).type != Type::array)
        return std::nullopt;
    const Value& v = m_tree->at(*h.value);
    QList<CustomJSON> out;
    out.reserve(qsizetype(v.span.count));
    for (std::uint32_t i = 0; i < v.span.count; ++i)
        out.append(CustomJSON(m_tree, v.span.first + i));
    return out;
}

std::optional<qsizetype> CustomJSON::entryCount(const QString& path) const
{
    const Hit h = lookup(*m_tree, m_index, path);
    if (!h.value || m_tree->at(*h.value).type != Type::array)
        return std::nullopt;
    return qsizetype(m_tree->at(*h.value).span.count);
}

// One window of the list. An empty result may mean no list, a window past its end or bad
// arguments; `entryCount` tells these apart.
QList<CustomJSON> CustomJSON::entries(const QString& path, qsizetype first, qsizetype count) const
{
    QList<CustomJSON> out;
    const Hit h = lookup(*m_tree, m_index, path);
    if (!h.value || m_tree->at(*h.value).type != Type::array || first < 0 || count <= 0)
        return out;
    const Value& v = m_tree->at(*h.value);
    const qsizetype size = qsizetype(v.span.count);
    // Bounded by the size of `out` and not by first + count, which could overflow for a very large
    // `count`.
    for (qsizetype i = first; i < size && out.size() < count; ++i)
        out.append(CustomJSON(m_tree, v.span.first + std::uint32_t(i)));
    return out;
}

// Reads a number from every element, or from `field` within it. Elements without one are skipped,
// so positions in the result need not match those in the list: [1, null, true] gives 1 and 1.
std::optional<QList<double>> CustomJSON::numbers(const QString& path, const QString& field) const
{
    const Hit h = lookup(*m_tree, m_index, path);
    if (!h.value || m_tree->at(*h.value).type != Type::array)
        return std::nullopt;
    const Value& v = m_tree->at(*h.value);
    const auto parsedField = field.isEmpty() ? nullptr : parsedPath(field);
    QList<double> out;
    for (std::uint32_t i = 0; i < v.span.count; ++i) {
        const std::uint32_t element = v.span.first + i;
        std::optional<double> n;
        if (!parsedField) {
            n = numberOfValue(*m_tree, m_tree->at(element));
        } else {
            const Part* begin = parsedField->parts.data();
            // Aggregates inside `field` are not kept, because each element would add an entry of
            // its own to the tree.
            const Hit f = walkParts(*m_tree, element, begin, begin + parsedField->parts.size(), false);
            n = f.computed ? f.computed : (f.value ? numberOfValue(*m_tree, m_tree->at(*f.value)) : std::nullopt);
        }
        if (n)
            out.append(*n);
    }
    return out;
}

// Collects the paths of the scalar values, depth first: {"b":1,"a":[5,6]} gives "a.0", "a.1", "b".
// Empty containers give no path, nulls do, and a lone scalar with an empty prefix adds nothing.
void CustomJSON::walk(const Node& start, const QString& startPrefix, QStringList& into, int limit)
{
    struct Frame {
        Node value;
        QString prefix;
    };
    std::vector<Frame> stack{{start, startPrefix}};
    const auto join = [](const QString& prefix, const QString& key) {
        return prefix.isEmpty() ? key : prefix + u'.' + key;
    };
    // The limit counts what `into` held before the call too.
    while (!stack.empty() && into.size() < limit) {
        const Frame f = std::move(stack.back());
        stack.pop_back();
        if (f.value.isObject()) {
            // Pushed last first: members come off in key order.
            for (qsizetype i = f.value.size(); i-- > 0;)
                stack.push_back({f.value[i], join(f.prefix, qs(f.value.key(i)))});
        } else if (f.value.isArray()) {
            // Elements after the tenth give no paths.
            const qsizetype n = std::min<qsizetype>(f.value.size(), 10);
            for (qsizetype i = n; i-- > 0;)
                stack.push_back({f.value[i], join(f.prefix, QString::number(i))});
        } else if (!f.prefix.isEmpty()) {
            into.append(f.prefix);
        }
    }
}

void CustomJSON::walk(const nlohmann::json& value, const QString& prefix, QStringList& into, int limit)
{
    // The nodes of the walk point into this document's tree, so it has to stay until the walk is
    // done.
    const CustomJSON made(value);
    walk(made.root(), prefix, into, limit);
}

// Turns JSONPath-like and slash-separated spellings into the dotted form: "$.items[0]['name']"
// becomes "items.0.name" and "data/items" becomes "data.items".
QString CustomJSON::plainPath(const QString& raw)
{
    const QString path = CustomValue::trimBlanks(raw).toString();
    // Most plain dotted paths return here unchanged. A slash counts as a separator only in a path
    // without dots, so the key in "a/b.c" keeps its slash.
    const bool convert = path.contains(u'[') || path.startsWith(u'$') || path.startsWith(u'.')
        || path.contains(QLatin1String("..")) || (path.contains(u'/') && !path.contains(u'.'));
    if (!convert)
        return path;
    QString out;
    qsizetype i = path.startsWith(u'$') ? 1 : 0;
    for (; i < path.size(); ++i) {
        const QChar c = path[i];
        if (c == u'[') {
            const qsizetype close = path.indexOf(u']', i + 1);
            // Without a closing bracket the rest of the path is dropped: "items[0" becomes
            // "items".
            if (close < 0)
                break;
            QString inner = path.mid(i + 1, close - i - 1);
            qsizetype b = 0, e = inner.size();
            const auto strip = [](QChar ch) { return ch == u'"' || ch == u'\'' || ch == u' '; };
            while (b < e && strip(inner[b]))
                ++b;
            while (e > b && strip(inner[e - 1]))
                --e;
            inner = inner.mid(b, e - b);
            // The wildcard stands for the first element, not for all of them.
            if (inner == QLatin1String("*"))
                inner = QStringLiteral("0");
            if (!out.isEmpty() && !out.endsWith(u'.'))
                out += u'.';
            out += inner;
            i = close;
        } else if (c == u'/') {
            out += u'.';
        } else {
            out += c;
        }
    }
    // Repeated because one pass over three dots still leaves two.
    while (out.contains(QLatin1String("..")))
        out.replace(QLatin1String(".."), QLatin1String("."));
    qsizetype b = 0, e = out.size();
    while (b < e && out[b] == u'.')
        ++b;
    while (e > b && out[e - 1] == u'.')
        --e;
    return out.mid(b, e - b);
}

// Shows a text that is an ISO-like date in the user's format and returns every other text
// unchanged.
QString CustomJSON::readable(const QString& text, const QDateTime& nowArg)
{
    const QByteArray bytes = text.toUtf8();
    const auto digit = [&](int i) { return bytes[i] >= '0' && bytes[i] <= '9'; };
    // A cheap test of length and shape before the costlier date reading. The length comes first,
    // as the positions read after it exist only in a text of at least 10 bytes.
    if (bytes.size() < 10 || bytes.size() > 35 || !digit(0) || !digit(9) || bytes[4] != '-' || bytes[7] != '-')
        return text;
    const auto date = CustomValue::fromText(text).dateReading();
    if (!date)
        return text;
    QString out;
    if (bytes.size() == 10) {
        out = Formatters::date(QStringLiteral("d MMM"))->format(*date);
    } else {
        if (bytes[10] != 'T' && bytes[10] != ' ')
            return text;
        const QDateTime now = nowArg.isValid() ? nowArg : QDateTime::currentDateTime();
        // Both days are taken in local time, so "today" is the user's day even when the text
        // carries another offset. A moment today shows its time only, any other its date as well.
        const bool today = date->toLocalTime().date() == now.toLocalTime().date();
        out = Formatters::date(today ? Formatters::DateStyle::none : Formatters::DateStyle::mediumStyle,
                               Formatters::DateStyle::shortStyle)
                  ->format(*date);
    }
    // A formatter that gives nothing must not hide the value, so the original text is shown.
    return out.isEmpty() ? text : out;
}

} // namespace qv
