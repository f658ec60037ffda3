/*
 * Weighs the paths that exist in a document against the one written in a reference and returns the
 * first convincing match. suggestion() is the entry: it picks the scope, gathers candidates of the
 * needed kind, then tries its rungs from strict to loose and leaves at the first that answers. A
 * strict rung with several hits usually answers nothing and passes on, so the order of the rungs
 * decides both the path and its certainty. The other functions supply path splitting, normal
 * forms, word sets, edit distance and the walk for lists. Nothing lasts between calls except a
 * constant table and scratch buffers.
 */
#include "CustomPathSuggestion.h"

#include "custom/values/CustomJSON.h"

#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace qv::CustomPathSuggestion {

namespace {

// Envelope names that the third rung may drop from the front of the written path. They are lower
// case because they are compared with the output of parts().
const QStringList& wrappers()
{
    static const QStringList w{QStringLiteral("data"),    QStringLiteral("response"), QStringLiteral("result"),
                               QStringLiteral("results"), QStringLiteral("json"),     QStringLiteral("body"),
                               QStringLiteral("payload"), QStringLiteral("root")};
    return w;
}

// squash() keeps the dots. Without them wind.speed and wind_speed both become windspeed, so a
// difference in nesting no longer counts.
QString flat(const QString& s) { return squash(s).remove(QLatin1Char('.')); }

// False only for a list position, meaning digits with an optional sign, such as 0 or -1. An empty
// piece or a lone sign counts as a name.
bool named(const QString& piece)
{
    qsizetype i = piece.startsWith(QLatin1Char('+')) || piece.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (i >= piece.size())
        return true;
    for (; i < piece.size(); ++i)
        if (piece[i] < QLatin1Char('0') || piece[i] > QLatin1Char('9'))
            return true;
    return false;
}

QStringList namedParts(const QStringList& ps)
{
    QStringList out;
    for (const QString& p : ps)
        if (named(p))
            out << p;
    return out;
}

// Keeps letter case, unlike parts(), because words() needs the capital to split windSpeed.
QString lastSegment(const QString& path)
{
    const QStringList ps = path.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return ps.isEmpty() ? QString() : ps.last();
}

// Booleans pass, and so does text such as "21,5", whose comma is read as a decimal point. Text
// with both separators, such as "1,234.5", turns into 1.234.5 and fails.
bool readsAsNumber(const CustomJSON::Node& v)
{
    if (v.isNumber() || v.isBoolean())
        return true;
    if (!v.isString())
        return false;
    bool ok = false;
    const std::string_view text = v.text();
    QString::fromUtf8(text.data(), qsizetype(text.size())).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

// Yields nothing at the first segment that does not fit. A number is a member name on an object
// but a position on a list, and an empty path or "." gives the root itself.
std::optional<CustomJSON::Node> at(const CustomJSON::Node& root, const QString& path)
{
    CustomJSON::Node cur = root;
    for (const QString& p : path.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        if (cur.isObject()) {
            const auto member = cur.member(p.toStdString());
            if (!member)
                return std::nullopt;
            cur = *member;
        } else if (cur.isArray()) {
            bool ok = false;
            const int i = p.toInt(&ok);
            if (!ok || i < 0 || i >= cur.size())
                return std::nullopt;
            cur = cur[i];
        } else {
            return std::nullopt;
        }
    }
    return cur;
}

// Below U+0300 there are no combining marks or surrogates: each unit is one character.
bool plainUnits(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x300; });
}

// The characters of a text as numbers: a unit's code below U+0300, else an
// id shared by equal clusters of the two texts compared.
void clusters(const QString& s, std::vector<uint>& out, QHash<QString, uint>& ids)
{
    out.clear();
    if (plainUnits(s)) {
        for (QChar c : s)
            out.push_back(c.unicode());
        return;
    }
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    qsizetype prev = 0;
    while (f.toNextBoundary() != -1) {
        const QString g = s.mid(prev, f.position() - prev);
        prev = f.position();
        // Plain characters inside a mixed text keep their code, so they still match those of a
        // text that took the short way above.
        if (g.size() == 1 && g.front().unicode() < 0x300) {
            out.push_back(g.front().unicode());
            continue;
        }
        // Ids start above U+10FFFF, the last code point, so none can equal a unit's own code. Both
        // texts must share one table, or equal clusters would get different numbers.
        auto it = ids.constFind(g);
        if (it == ids.constEnd())
            it = ids.insert(g, 0x110000u + uint(ids.size()));
        out.push_back(*it);
    }
}

int characters(const QString& s)
{
    if (plainUnits(s))
        return int(s.size());
    std::vector<uint> g;
    QHash<QString, uint> ids;
    clusters(s, g, ids);
    return int(g.size());
}

// Only the first entry of a list is entered, standing for the rest: {"a":[[1],[2]]} gives a and
// a.0 but not a.1. The root is level 0, so six levels are visited and a list's path has at most
// five steps.
void walkArrays(const CustomJSON::Node& v, const QString& path, int depth, int limit, QStringList& into)
{
    if (into.size() >= limit || depth >= 6)
        return;
    if (v.isArray()) {
        // The root has no path of its own and is listed as ".", which parts() turns into an empty
        // list; the rungs that read a last segment check for that.
        into << (path.isEmpty() ? QStringLiteral(".") : path);
        if (v.size() > 0)
            walkArrays(v[0], path.isEmpty() ? QStringLiteral("0") : path + QStringLiteral(".0"), depth + 1, limit, into);
    } else if (v.isObject()) {
        // Members come in key order.
        for (qsizetype i = 0; i < v.size(); ++i) {
            if (into.size() >= limit)
                return;
            const std::string_view k = v.key(i);
            const QString key = QString::fromUtf8(k.data(), qsizetype(k.size()));
            walkArrays(v[i], path.isEmpty() ? key : path + QLatin1Char('.') + key, depth + 1, limit, into);
        }
    }
}

} // namespace

QStringList parts(const QString& path)
{
    QStringList out;
    for (const QString& p : path.split(QLatin1Char('.'), Qt::SkipEmptyParts))
        out << p.toLower();
    return out;
}

QString squash(const QString& s)
{
    QString out = s.toLower();
    out.remove(QLatin1Char('_'));
    out.remove(QLatin1Char('-'));
    return out;
}

// Splits at underscores, hyphens and where a capital follows a lower-case letter: windSpeed_max
// gives max, speed, wind. A run of capitals stays joined to what follows, so maxUVIndex gives max
// and uvindex. Duplicates fall away, and sorting makes the result independent of hash order.
QStringList words(const QString& s)
{
    QSet<QString> set;
    QString cur;
    QChar prev;
    const auto flush = [&] {
        if (!cur.isEmpty())
            set.insert(cur.toLower());
        cur.clear();
    };
    for (const QChar c : s) {
        if (c == QLatin1Char('_') || c == QLatin1Char('-')) {
            flush();
        } else {
            if (c.isUpper() && prev.isLower())
                flush();
            cur += c;
        }
        prev = c;
    }
    flush();
    QStringList out(set.begin(), set.end());
    out.sort();
    return out;
}

// Levenshtein distance that keeps one row of the table instead of all of it. tmp against temp
// needs one insertion and gives 1.
int distance(const QString& a, const QString& b)
{
    // The buffers are reused within a thread because the spelling rung calls this once for each
    // candidate.
    thread_local std::vector<uint> x, y;
    QHash<QString, uint> ids;
    clusters(a, x, ids);
    clusters(b, y, ids);
    const int n = int(x.size()), m = int(y.size());
    if (n == 0)
        return m;
    if (m == 0)
        return n;
    thread_local std::vector<int> row;
    row.assign(size_t(m) + 1, 0);
    for (int j = 0; j <= m; ++j)
        row[size_t(j)] = j;
    for (int i = 1; i <= n; ++i) {
        // diag is the upper-left cell, saved before its place in row is overwritten.
        int diag = row[0];
        row[0] = i;
        for (int j = 1; j <= m; ++j) {
            const int up = row[size_t(j)];
            row[size_t(j)] = std::min({up + 1, row[size_t(j - 1)] + 1, diag + (x[size_t(i - 1)] == y[size_t(j - 1)] ? 0 : 1)});
            diag = up;
        }
    }
    return row[size_t(m)];
}

QStringList arrayPaths(const CustomJSON& document, int limit)
{
    QStringList out;
    walkArrays(document.root(), QString(), 0, limit, out);
    return out;
}

// The path returned is relative to the scope, which is the root or, for a reference inside a list,
// that list's first entry. Near spelling, containment and a pick by length are never certain.
std::optional<Suggestion> suggestion(const CustomWidgetDoctor::Reference& ref, const CustomJSON& document)
{
    using CustomWidgetDoctor::Need;
    CustomJSON::Node scope = document.root();
    // The list as the reader finds it, letter case forgiven: a list path
    // repaired in the same pass still leads to its entries.
    if (ref.listPath) {
        const auto list = document.entries(*ref.listPath);
        if (!list || list->isEmpty())
            return std::nullopt;
        scope = list->first().root();
    }
    QStringList candidates;
    if (ref.need == Need::array) {
        const QStringList lists = arrayPaths(document.at(scope), maxListPaths);
        QStringList kept;
        for (const QString& p : lists) {
            const auto l = p == QLatin1String(".") ? std::optional(scope) : at(scope, p);
            if (!l || !l->isArray() || l->size() == 0)
                continue;
            // A list fits when its first entry has all the item fields or, with no fields asked
            // for, when at least one entry reads as a number.
            bool ok = true;
            if (!ref.itemFields.isEmpty()) {
                for (const QString& f : ref.itemFields)
                    ok = ok && at((*l)[0], f);
            } else {
                ok = false;
                for (qsizetype i = 0; i < l->size() && !ok; ++i)
                    ok = readsAsNumber((*l)[i]);
            }
            if (ok)
                kept << p;
        }
        // A single fitting list is taken whatever path was written.
        if (kept.size() == 1)
            return Suggestion{kept.first(), true};
        // If no list fits, all of them stay in the running, empty ones included, and the names
        // decide.
        candidates = kept.isEmpty() ? lists : kept;
    } else {
        QStringList leaves;
        CustomJSON::walk(scope, QString(), leaves, maxLeafPaths);
        for (const QString& p : leaves) {
            // Leaves of the wrong kind are dropped here, so no later rung can offer them however
            // well the name matches.
            if (ref.need == Need::number) {
                const auto v = at(scope, p);
                if (!v || !readsAsNumber(*v))
                    continue;
            }
            candidates << p;
        }
    }
    if (candidates.isEmpty())
        return std::nullopt;

    const QString plain = CustomJSON::plainPath(ref.path);
    const QStringList wanted = parts(plain);
    // An empty written path gives nothing to compare, so only a lone list can be the answer.
    if (wanted.isEmpty()) {
        if (ref.need == Need::array && candidates.size() == 1)
            return Suggestion{candidates.first(), true};
        return std::nullopt;
    }
    const QString last = wanted.last();
    // No hit and several hits look the same to the caller: both send the search on to the next
    // rung.
    const auto only = [](const QStringList& l) -> std::optional<Suggestion> {
        if (l.size() == 1)
            return Suggestion{l.first(), true};
        return std::nullopt;
    };
    // Each candidate's forms, worked out once for every rung.
    struct Form {
        QStringList parts;
        QString squashed, flat, lastSquashed;
    };
    std::vector<Form> forms;
    forms.reserve(size_t(candidates.size()));
    // forms runs parallel to candidates, so one index serves both.
    for (const QString& c : candidates) {
        Form f;
        f.parts = parts(c);
        f.squashed = squash(c);
        f.flat = QString(f.squashed).remove(QLatin1Char('.'));
        f.lastSquashed = f.parts.isEmpty() ? QString() : squash(f.parts.last());
        forms.push_back(std::move(f));
    }
    const qsizetype count = candidates.size();

    // 2. The same path, loosely.
    QStringList hit;
    const QString plainSquashed = squash(plain);
    for (qsizetype i = 0; i < count; ++i)
        if (forms[size_t(i)].squashed == plainSquashed)
            hit << candidates[i];
    if (auto s = only(hit))
        return s;
    // 3. Without dots and without a wrapper.
    QSet<QString> targets{flat(plain)};
    // data.current.temp also tries currenttemp, which finds current.temp. The size check keeps a
    // path that consists only of data from becoming empty.
    if (wanted.size() > 1 && wrappers().contains(wanted.first()))
        targets.insert(flat(wanted.mid(1).join(QLatin1Char('.'))));
    hit.clear();
    for (qsizetype i = 0; i < count; ++i)
        if (targets.contains(forms[size_t(i)].flat))
            hit << candidates[i];
    if (auto s = only(hit))
        return s;
    // 4. One is the tail of the other.
    hit.clear();
    for (qsizetype i = 0; i < count; ++i) {
        const QStringList& cp = forms[size_t(i)].parts;
        // Paths of equal length cannot be a proper tail of each other. temp finds current.temp,
        // and so does api.current.temp; if day.temp and night.temp both end in temp, the rung
        // gives no answer.
        if (cp.size() == wanted.size())
            continue;
        const bool endsWithWanted = cp.size() > wanted.size() && cp.mid(cp.size() - wanted.size()) == wanted;
        const bool isTail = cp.size() < wanted.size() && wanted.mid(wanted.size() - cp.size()) == cp;
        if (endsWithWanted || isTail)
            hit << candidates[i];
    }
    if (auto s = only(hit))
        return s;
    // 5. The same names at other list positions.
    hit.clear();
    // Points into forms, which no longer grows at this stage, so the pointers stay valid.
    QList<const QStringList*> hitParts;
    const QStringList wantedNames = namedParts(wanted);
    for (qsizetype i = 0; i < count; ++i)
        if (namedParts(forms[size_t(i)].parts) == wantedNames) {
            hit << candidates[i];
            hitParts << &forms[size_t(i)].parts;
        }
    // hourly.3.temp and hourly.0.temp share the names hourly and temp. Several hits are acceptable
    // here because they differ only in their positions, so the first is taken; a single hit
    // without any position blocks the rung.
    if (!hit.isEmpty() && std::all_of(hitParts.begin(), hitParts.end(), [](const QStringList* ps) {
            return std::any_of(ps->begin(), ps->end(), [](const QString& p) { return !named(p); });
        }))
        return Suggestion{hit.first(), true};
    // 6. The same last name.
    hit.clear();
    const QString lastSquashed = squash(last);
    for (qsizetype i = 0; i < count; ++i)
        if (!forms[size_t(i)].parts.isEmpty() && forms[size_t(i)].lastSquashed == lastSquashed)
            hit << candidates[i];
    if (hit.size() == 1)
        return Suggestion{hit.first(), true};
    if (hit.size() > 1) {
        // now.temp with today.temp and daily.0.temp on offer gives today.temp, the shorter one. On
        // equal length the earlier candidate stays.
        QString best = hit.first();
        for (const QString& c : hit)
            if (characters(c) < characters(best))
                best = c;
        return Suggestion{best, false};
    }
    // 7.
    if (ref.need == Need::array && candidates.size() == 1)
        return Suggestion{candidates.first(), true};
    // 8. Shared words.
    const QStringList W = words(lastSegment(plain));
    // A single word is left to the later rungs; otherwise temp would score one half against
    // temp_max and pass.
    if (W.size() > 1) {
        const QSet<QString> w(W.begin(), W.end());
        double bestScore = 0;
        int bestCount = 0;
        QString best;
        for (const QString& c : candidates) {
            const QStringList V = words(lastSegment(c));
            const QSet<QString> v(V.begin(), V.end());
            const int common = int((w & v).size());
            if (common == 0)
                continue;
            // Shared words over all distinct words: wind_speed_max against max_wind shares 2 of 3,
            // about 0.67, enough for an uncertain answer. speed_wind for wind_speed scores 1 and
            // is certain unless another candidate ties.
            const double score = double(common) / double((w | v).size());
            if (score > bestScore) {
                bestScore = score;
                best = c;
                bestCount = 1;
            } else if (score == bestScore) {
                ++bestCount;
            }
        }
        if (bestScore >= 0.5)
            return Suggestion{best, bestScore == 1 && bestCount == 1};
    }
    // 9. Near spelling.
    const QString sl = squash(last);
    const int lastLength = characters(last);
    std::optional<QString> near;
    int nearest = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const QString& c = candidates[i];
        if (forms[size_t(i)].parts.isEmpty())
            continue;
        const int d = distance(forms[size_t(i)].lastSquashed, sl);
        // Below 6 characters 2 edits are allowed, from there a third of the length: temprature has
        // 10, may be 3 off, and finds temperature at distance 1. The length still counts
        // separators, while the distance is taken between squashed forms.
        const bool qualifies = lastLength < 6 ? d <= 2 : d <= lastLength / 3;
        if (qualifies && (!near || d < nearest)) {
            near = c;
            nearest = d;
        }
    }
    if (near)
        return Suggestion{*near, false};
    // 10. Containment.
    if (lastLength >= 3) {
        // temp gets this far for temp_max, since tempmax is 3 edits away and only 2 are allowed.
        // The contained piece needs three characters in either direction, so a short one like id
        // is not matched inside longer names.
        for (const QString& c : candidates) {
            const QStringList cp = parts(c);
            if (cp.isEmpty())
                continue;
            const QString seg = cp.last();
            if (seg.contains(last) || (characters(seg) >= 3 && last.contains(seg)))
                return Suggestion{c, false};
        }
    }
    return std::nullopt;
}

} // namespace qv::CustomPathSuggestion
