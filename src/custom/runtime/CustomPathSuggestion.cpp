#include "CustomPathSuggestion.h"

#include "custom/values/CustomJSON.h"

#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace qv::CustomPathSuggestion {

namespace {

const QStringList& wrappers()
{
    static const QStringList w{QStringLiteral("data"),    QStringLiteral("response"), QStringLiteral("result"),
                               QStringLiteral("results"), QStringLiteral("json"),     QStringLiteral("body"),
                               QStringLiteral("payload"), QStringLiteral("root")};
    return w;
}

QString flat(const QString& s) { return squash(s).remove(QLatin1Char('.')); }

bool named(const QString& piece)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    return !integer.match(piece).hasMatch();
}

QStringList namedParts(const QStringList& ps)
{
    QStringList out;
    for (const QString& p : ps)
        if (named(p))
            out << p;
    return out;
}

QString lastSegment(const QString& path)
{
    const QStringList ps = path.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return ps.isEmpty() ? QString() : ps.last();
}

bool readsAsNumber(const nlohmann::json& v)
{
    if (v.is_number() || v.is_boolean())
        return true;
    if (!v.is_string())
        return false;
    bool ok = false;
    QString::fromStdString(v.get<std::string>()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

const nlohmann::json* at(const nlohmann::json& root, const QString& path)
{
    const nlohmann::json* cur = &root;
    for (const QString& p : path.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        if (cur->is_object()) {
            const auto it = cur->find(p.toStdString());
            if (it == cur->end())
                return nullptr;
            cur = &*it;
        } else if (cur->is_array()) {
            bool ok = false;
            const int i = p.toInt(&ok);
            if (!ok || i < 0 || size_t(i) >= cur->size())
                return nullptr;
            cur = &(*cur)[size_t(i)];
        } else {
            return nullptr;
        }
    }
    return cur;
}

int graphemes(const QString& s, std::vector<QString>& out)
{
    out.clear();
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    qsizetype prev = 0;
    while (f.toNextBoundary() != -1) {
        out.push_back(s.mid(prev, f.position() - prev));
        prev = f.position();
    }
    return int(out.size());
}

int characters(const QString& s)
{
    std::vector<QString> g;
    return graphemes(s, g);
}

void walkArrays(const nlohmann::json& v, const QString& path, int depth, int limit, QStringList& into)
{
    if (into.size() >= limit || depth >= 6)
        return;
    if (v.is_array()) {
        into << (path.isEmpty() ? QStringLiteral(".") : path);
        if (!v.empty())
            walkArrays(v.front(), path.isEmpty() ? QStringLiteral("0") : path + QStringLiteral(".0"), depth + 1, limit, into);
    } else if (v.is_object()) {
        std::vector<std::string> keys;
        for (auto it = v.begin(); it != v.end(); ++it)
            keys.push_back(it.key());
        std::sort(keys.begin(), keys.end());
        for (const std::string& k : keys) {
            if (into.size() >= limit)
                return;
            const QString key = QString::fromStdString(k);
            walkArrays(v.at(k), path.isEmpty() ? key : path + QLatin1Char('.') + key, depth + 1, limit, into);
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

int distance(const QString& a, const QString& b)
{
    std::vector<QString> x, y;
    const int n = graphemes(a, x), m = graphemes(b, y);
    if (n == 0)
        return m;
    if (m == 0)
        return n;
    std::vector<int> row(size_t(m) + 1);
    for (int j = 0; j <= m; ++j)
        row[size_t(j)] = j;
    for (int i = 1; i <= n; ++i) {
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

std::optional<Suggestion> suggestion(const CustomWidgetDoctor::Reference& ref, const CustomJSON& document)
{
    using CustomWidgetDoctor::Need;
    const nlohmann::json* scope = &document.root();
    if (ref.listPath) {
        const nlohmann::json* list = at(document.root(), CustomJSON::plainPath(*ref.listPath));
        if (!list || !list->is_array() || list->empty())
            return std::nullopt;
        scope = &list->front();
    }
    QStringList candidates;
    if (ref.need == Need::array) {
        const QStringList lists = arrayPaths(CustomJSON(*scope), maxListPaths);
        QStringList kept;
        for (const QString& p : lists) {
            const nlohmann::json* l = p == QLatin1String(".") ? scope : at(*scope, p);
            if (!l || !l->is_array() || l->empty())
                continue;
            bool ok = true;
            if (!ref.itemFields.isEmpty()) {
                for (const QString& f : ref.itemFields)
                    ok = ok && at(l->front(), f);
            } else {
                ok = std::any_of(l->begin(), l->end(), [](const nlohmann::json& e) { return readsAsNumber(e); });
            }
            if (ok)
                kept << p;
        }
        if (kept.size() == 1)
            return Suggestion{kept.first(), true};
        candidates = kept.isEmpty() ? lists : kept;
    } else {
        QStringList leaves;
        CustomJSON::walk(*scope, QString(), leaves, maxLeafPaths);
        for (const QString& p : leaves) {
            if (ref.need == Need::number) {
                const nlohmann::json* v = at(*scope, p);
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
    if (wanted.isEmpty()) {
        if (ref.need == Need::array && candidates.size() == 1)
            return Suggestion{candidates.first(), true};
        return std::nullopt;
    }
    const QString last = wanted.last();
    const auto only = [](const QStringList& l) -> std::optional<Suggestion> {
        if (l.size() == 1)
            return Suggestion{l.first(), true};
        return std::nullopt;
    };

    // 2. The same path, loosely.
    QStringList hit;
    for (const QString& c : candidates)
        if (squash(c) == squash(plain))
            hit << c;
    if (auto s = only(hit))
        return s;
    // 3. Without dots and without a wrapper.
    QSet<QString> targets{flat(plain)};
    if (wanted.size() > 1 && wrappers().contains(wanted.first()))
        targets.insert(flat(wanted.mid(1).join(QLatin1Char('.'))));
    hit.clear();
    for (const QString& c : candidates)
        if (targets.contains(flat(c)))
            hit << c;
    if (auto s = only(hit))
        return s;
    // 4. One is the tail of the other.
    hit.clear();
    for (const QString& c : candidates) {
        const QStringList cp = parts(c);
        if (cp.size() == wanted.size())
            continue;
        const bool endsWithWanted = cp.size() > wanted.size() && cp.mid(cp.size() - wanted.size()) == wanted;
        const bool isTail = cp.size() < wanted.size() && wanted.mid(wanted.size() - cp.size()) == cp;
        if (endsWithWanted || isTail)
            hit << c;
    }
    if (auto s = only(hit))
        return s;
    // 5. The same names at other list positions.
    hit.clear();
    const QStringList wantedNames = namedParts(wanted);
    for (const QString& c : candidates)
        if (namedParts(parts(c)) == wantedNames)
            hit << c;
    if (!hit.isEmpty() && std::all_of(hit.begin(), hit.end(), [](const QString& c) {
            const QStringList ps = parts(c);
            return std::any_of(ps.begin(), ps.end(), [](const QString& p) { return !named(p); });
        }))
        return Suggestion{hit.first(), true};
    // 6. The same last name.
    hit.clear();
    for (const QString& c : candidates) {
        const QStringList cp = parts(c);
        if (!cp.isEmpty() && squash(cp.last()) == squash(last))
            hit << c;
    }
    if (hit.size() == 1)
        return Suggestion{hit.first(), true};
    if (hit.size() > 1) {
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
    for (const QString& c : candidates) {
        const QStringList cp = parts(c);
        if (cp.isEmpty())
            continue;
        const int d = distance(squash(cp.last()), sl);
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
