/*
 * Compares two texts line by line and shapes the result for display or as a patch. compare()
 * checks the size limits, splits both texts, reduces lines to equality keys and has matchedLines()
 * pair the equal ones; what lies between pairs becomes removed and added lines, where partners()
 * picks likely rewrites and wordSpans() marks their changed words. Both levels rest on
 * commonPairs(), which searches integer ids handed out by intern(). rows(), changeStarts(),
 * condensed() and unified() work on finished results. The functions share no state, and a
 * cancelled comparison ends in nullopt instead of a partial result.
 */
#include "services/textdiff/TextDiff.h"

#include "settings/Graphemes.h"

#include <QHash>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace qv::TextDiff {

namespace {

using Pairs = QList<std::pair<int, int>>;

bool cancelled(const CancelCheck& isCancelled) { return isCancelled && isCancelled(); }

bool isBreak(QChar c)
{
    // The same five characters that lines() treats as breaks. Change both together, or lineCount()
    // and lines() disagree.
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029 || u == 0x0085;
}

// The equality key of a line or token: what the options ignore taken out, then
// canonically composed, so that equivalent spellings compare equal.
QString keyOf(QStringView text, const Options& options, bool trims)
{
    QString key = text.toString();
    // Tokens come with `trims` false: trimming would turn every blank run into an empty key, and
    // one space would equal four.
    if (trims && options.ignoreTrailingSpaces)
        key = withoutTrailingSpaces(key);
    if (options.ignoreCase)
        key = key.toLower();
    // Composition comes last, so it also covers what lowercasing produced: "e" followed by U+0301
    // and the single character "é" end as the same key.
    return key.normalized(QString::NormalizationForm_C);
}

// More than `n` user-perceived characters, counting no further than it takes to tell.
bool longerThan(QStringView text, qsizetype n)
{
    // A grapheme takes at least one UTF-16 unit, so a text of at most `n` units needs no boundary
    // search.
    if (text.size() <= n)
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype seen = 0;
    while (finder.toNextBoundary() != -1)
        if (++seen > n)
            return true;
    return false;
}

// The id of a key: the next free one when it is new.
int intern(QHash<QString, int>& ids, const QString& key)
{
    auto it = ids.find(key);
    // Ids run from 0 without holes, so ids.size() is enough room for a table indexed by id;
    // matchedLines() relies on that.
    if (it == ids.end())
        it = ids.insert(key, int(ids.size()));
    return it.value();
}

bool isBlank(QStringView token)
{
    return !token.isEmpty() && (token.front() == u' ' || token.front() == u'\t');
}

// Needs a cluster that is not empty. Joining the surrogate pair matters for ideographs above
// U+FFFF, which isIdeographOrKana() could not recognise by half a pair.
char32_t firstScalar(QStringView cluster)
{
    if (cluster.size() >= 2 && cluster.at(0).isHighSurrogate() && cluster.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(cluster.at(0), cluster.at(1));
    return cluster.at(0).unicode();
}

// tokens() makes each of these characters a token of its own, since such text has no spaces to
// part its words. Hangul is outside the ranges and is grouped into words like other letters.
bool isIdeographOrKana(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// The greedy search's way back through its trace: the matched pairs of the path it found.
Pairs walkBack(const std::vector<std::vector<std::int32_t>>& trace, int edits, int n, int m)
{
    Pairs pairs;
    int x = n, y = m;
    for (int d = edits; d >= 0; --d) {
        // trace[d] holds the furthest x values as they were before round d, for the diagonals -(d
        // + 1) to d + 1 only, hence the offset d + 1.
        const std::vector<std::int32_t>& v = trace[size_t(d)];
        const auto at = [&](int k) { return v[size_t(k + d + 1)]; };
        const int k = x - y;
        // This must stay the same choice, ties included, as the forward step in commonPairs();
        // otherwise the walk leaves the path that was found.
        const int previous = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? k + 1 : k - 1;
        const int prevX = at(previous);
        const int prevY = prevX - previous;
        // Diagonal steps are the matches of this round. They are collected from the end, which is
        // why the list is reversed afterwards.
        while (x > prevX && y > prevY) {
            pairs.append({x - 1, y - 1});
            --x;
            --y;
        }
        x = prevX;
        y = prevY;
    }
    std::reverse(pairs.begin(), pairs.end());
    return pairs;
}

// The matched line positions of two key lists: common prefix and suffix, then
// the search over the middle's lines that occur on both sides.
std::optional<Pairs> matchedLines(const QStringList& a, const QStringList& b, const CancelCheck& isCancelled)
{
    const int n = int(a.size()), m = int(b.size());
    int p = 0;
    while (p < n && p < m && a[p] == b[p])
        ++p;
    // The suffix stops where the prefix ended, so no line is matched twice: for "x" against "x",
    // "x" the prefix takes one line and the suffix none.
    int s = 0;
    while (s < n - p && s < m - p && a[n - 1 - s] == b[m - 1 - s])
        ++s;

    QHash<QString, int> ids;
    QList<int> idsA, idsB;
    idsA.reserve(n - p - s);
    idsB.reserve(m - p - s);
    for (int i = p; i < n - s; ++i)
        idsA.append(intern(ids, a[i]));
    for (int i = p; i < m - s; ++i)
        idsB.append(intern(ids, b[i]));
    if (cancelled(isCancelled))
        return std::nullopt;

    // Lines found on one side only can never match: leaving them out keeps the search small.
    std::vector<char> inA(size_t(ids.size()), 0), inB(size_t(ids.size()), 0);
    for (int id : idsA)
        inA[size_t(id)] = 1;
    for (int id : idsB)
        inB[size_t(id)] = 1;
    QList<int> keptA, keptB, listA, listB;
    for (int i = 0; i < idsA.size(); ++i)
        if (inB[size_t(idsA[i])]) {
            keptA.append(i);
            listA.append(idsA[i]);
        }
    for (int i = 0; i < idsB.size(); ++i)
        if (inA[size_t(idsB[i])]) {
            keptB.append(i);
            listB.append(idsB[i]);
        }
    // The search gives nullopt both when cancelled and when it needs more than maxLineEdits edits.
    // Asking again tells them apart: cancelling gives up, while an exhausted search only leaves
    // the whole middle unmatched.
    const std::optional<Pairs> middle = commonPairs(listA, listB, maxLineEdits, isCancelled);
    if (cancelled(isCancelled))
        return std::nullopt;

    Pairs pairs;
    pairs.reserve(p + s + (middle ? middle->size() : 0));
    for (int k = 0; k < p; ++k)
        pairs.append({k, k});
    // Search positions count only kept lines, so they go back through keptA and keptB. With k A B
    // z against k B C z, p is 1 and only B is kept, at 1 and 0 in the middles; the pair (0, 0)
    // becomes lines (2, 1).
    if (middle)
        for (const auto& [x, y] : *middle)
            pairs.append({p + keptA[x], p + keptB[y]});
    for (int k = 0; k < s; ++k)
        pairs.append({n - s + k, m - s + k});
    return pairs;
}

// The words of a line with their number of occurrences; `total` counts repeats too. Order is not
// kept, so moved words still count as common.
struct Bag {
    QHash<QString, int> words;
    int total = 0;
};

Bag wordBag(const QString& line, const Options& options)
{
    Bag bag;
    // An empty bag has similarity 0 to every other, so an overlong line gets no partner by
    // likeness.
    if (longerThan(line, maxWordLine))
        return bag;
    for (QStringView token : tokens(line)) {
        if (isBlank(token))
            continue;
        ++bag.words[keyOf(token, options, false)];
        ++bag.total;
    }
    return bag;
}

double similarity(const Bag& r, const Bag& a)
{
    if (r.total == 0 || a.total == 0)
        return 0;
    int common = 0;
    // Repeats count as often as both sides have them: "a a b" and "a c" share one word.
    for (auto it = r.words.cbegin(); it != r.words.cend(); ++it)
        common += std::min(it.value(), a.words.value(it.key()));
    const int larger = std::max(r.total, a.total);
    // Below two fifths in common the lines count as unrelated. Whole numbers keep the limit exact:
    // 2 common of 5 gives 10 against 10 and passes, 1 of 5 gives 5 against 10 and fails.
    if (common * 5 < larger * 2)
        return 0;
    return double(common) / double(larger);
}

Spans spansOf(const QList<QStringView>& toks, const std::vector<char>& kept, QStringView tail)
{
    const qsizetype count = toks.size();
    std::vector<char> marked(static_cast<size_t>(count), 0);
    for (qsizetype k = 0; k < count; ++k)
        marked[size_t(k)] = !kept[size_t(k)];
    // A blank between two changed words joins them into one changed piece.
    for (qsizetype k = 1; k + 1 < count; ++k)
        if (isBlank(toks[k]) && !marked[size_t(k)] && marked[size_t(k - 1)] && marked[size_t(k + 1)])
            marked[size_t(k)] = 1;
    Spans spans;
    for (qsizetype k = 0; k < count; ++k) {
        const bool mark = marked[size_t(k)];
        // Neighbours with the same mark merge, so marks alternate along the spans, and their texts
        // joined give the line back.
        if (!spans.isEmpty() && spans.last().marked == mark)
            spans.last().text += toks[k];
        else
            spans.append(Span{toks[k].toString(), mark});
    }
    // The tail is the trailing space the options ignore: it stays in the text but is never marked.
    if (!tail.isEmpty()) {
        if (spans.isEmpty() || spans.last().marked)
            spans.append(Span{tail.toString(), false});
        else
            spans.last().text += tail;
    }
    return spans;
}

// One stretch of removed lines followed by added lines, with the word pieces of paired lines.
bool emitStretch(const QStringList& original, int oldFrom, int oldTo, const QStringList& changed, int newFrom,
                 int newTo, const Options& options, const CancelCheck& isCancelled, Result& result)
{
    const QStringList removedTexts = original.mid(oldFrom, oldTo - oldFrom);
    const QStringList addedTexts = changed.mid(newFrom, newTo - newFrom);
    const QList<std::optional<int>> partner = partners(removedTexts, addedTexts, options);
    QList<std::optional<Spans>> oldSpans(removedTexts.size()), newSpans(addedTexts.size());
    for (int r = 0; r < removedTexts.size(); ++r) {
        // Short stretches never ask: the first check comes at the 64th removed line.
        if (r % 64 == 63 && cancelled(isCancelled))
            return false;
        if (!partner[r])
            continue;
        if (auto pieces = wordSpans(removedTexts[r], addedTexts[*partner[r]], options)) {
            oldSpans[r] = std::move(pieces->first);
            // partners() hands out an added line at most once, so no spans are overwritten here.
            newSpans[*partner[r]] = std::move(pieces->second);
        }
    }
    // All removed lines go out before the added ones, even when paired. A line's first field is
    // its index in the result; line numbers count from 1, and the side that lacks the line gets
    // none.
    for (int r = 0; r < removedTexts.size(); ++r)
        result.lines.append(Line{int(result.lines.size()), Line::Kind::removed, removedTexts[r], oldFrom + r + 1,
                                 std::nullopt, std::move(oldSpans[r])});
    for (int a = 0; a < addedTexts.size(); ++a)
        result.lines.append(Line{int(result.lines.size()), Line::Kind::added, addedTexts[a], std::nullopt,
                                 newFrom + a + 1, std::move(newSpans[a])});
    result.removed += int(removedTexts.size());
    result.added += int(addedTexts.size());
    return true;
}

} // namespace

QString rawValue(Side side) { return side == Side::original ? QStringLiteral("original") : QStringLiteral("changed"); }

QStringList lines(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString t = text;
    // CR LF has to go first. Replacing the lone CR before it would turn "a\r\nb" into three lines
    // instead of two.
    if (t.contains(QLatin1String("\r\n")))
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QChar c : {QChar(u'\r'), QChar(0x2028), QChar(0x2029), QChar(0x0085)})
        if (t.contains(c))
            t.replace(c, QLatin1Char('\n'));
    // A final break ends the last line and does not open another: "a\n" splits into "a" and "",
    // and the empty piece goes. So "a" and "a\n" give the same lines, while "\n" alone is one
    // empty line.
    QStringList pieces = t.split(QLatin1Char('\n'));
    if (pieces.last().isEmpty())
        pieces.removeLast();
    return pieces;
}

int lineCount(const QString& text)
{
    if (text.isEmpty())
        return 0;
    int breaks = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (!isBreak(c))
            continue;
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        ++breaks;
    }
    // Text after the last break is one more line; a break at the very end adds none. "a\r\nb\n"
    // has two breaks and counts 2, as lines() would give.
    return breaks + 1 - (isBreak(text.back()) ? 1 : 0);
}

QString withoutTrailingSpaces(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    return end == text.size() ? text : text.left(end);
}

std::optional<QList<std::pair<int, int>>> commonPairs(const QList<int>& a, const QList<int>& b, int limit,
                                                      const CancelCheck& isCancelled)
{
    const int n = int(a.size()), m = int(b.size());
    if (n == 0 || m == 0)
        return Pairs{};
    // n + m edits are always enough, as they drop all of `a` and take all of `b`, so nullopt for
    // want of edits needs a smaller `limit`.
    const int D = std::clamp(limit, 0, n + m);
    // Indexed by the diagonal k = x - y from -(D + 1) to D + 1.
    std::vector<std::int32_t> v(size_t(2 * D + 3), 0);
    const auto V = [&](int k) -> std::int32_t& { return v[size_t(k + D + 1)]; };
    std::vector<std::vector<std::int32_t>> trace;
    trace.reserve(size_t(std::min(D + 1, 64)));
    for (int d = 0; d <= D; ++d) {
        if (cancelled(isCancelled))
            return std::nullopt;
        // Round d can only touch 2d + 3 entries, so only those are saved for walkBack(). Over all
        // rounds that is (D + 1)(D + 3) numbers, so memory grows with the square of the limit.
        trace.emplace_back(v.begin() + (D + 1 - (d + 1)), v.begin() + (D + 1 + d + 2));
        // Each edit moves to a neighbouring diagonal, so round d reaches only every second one.
        // The entries it reads are therefore still those of round d - 1, and one array serves
        // both.
        for (int k = -d; k <= d; k += 2) {
            // Coming from k + 1 takes an element of `b`, coming from k - 1 skips one of `a`; the
            // further one wins, and a tie goes to k - 1. For 1 2 3 against 1 3, round 0 matches up
            // to x = 1; round 1 skips the 2 on diagonal 1, matches the 3 and reaches the end,
            // giving the pairs (0, 0) and (2, 1).
            int x = (k == -d || (k != d && V(k - 1) < V(k + 1))) ? V(k + 1) : V(k - 1) + 1;
            int y = x - k;
            while (x < n && y < m && y >= 0 && a[x] == b[y]) {
                ++x;
                ++y;
            }
            V(k) = x;
            if (x >= n && y >= m)
                return walkBack(trace, d, n, m);
        }
    }
    return std::nullopt;
}

QList<QStringView> tokens(QStringView text)
{
    // `none` stands for clusters that are tokens by themselves, such as punctuation: "a_1  x=2"
    // becomes "a_1", two spaces, "x", "=" and "2". The tokens are views into `text`, which must
    // outlive them, and together they cover all of it.
    enum class Run { none, word, blank };
    QList<QStringView> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0, runStart = 0;
    Run run = Run::none;
    const auto endRun = [&](qsizetype at) {
        if (run != Run::none && at > runStart)
            out.append(text.mid(runStart, at - runStart));
        run = Run::none;
    };
    for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        const QStringView cluster = text.mid(start, next - start);
        const char32_t first = firstScalar(cluster);
        Run kind = Run::none;
        if (isIdeographOrKana(first))
            kind = Run::none;
        else if (QChar::isLetterOrNumber(first) || first == U'_')
            kind = Run::word;
        else if (cluster.size() == 1 && (first == U' ' || first == U'\t'))
            kind = Run::blank;
        if (kind == Run::none) {
            endRun(start);
            out.append(cluster);
        } else if (kind != run) {
            endRun(start);
            run = kind;
            runStart = start;
        }
        start = next;
    }
    // The last run has no following cluster to close it.
    endRun(start);
    return out;
}

QList<std::optional<int>> partners(const QStringList& removed, const QStringList& added, const Options& options)
{
    const int nR = int(removed.size()), nA = int(added.size());
    QList<std::optional<int>> out(nR);
    if (nR == 0 || nA == 0)
        return out;
    // A single line against a single line is paired without measuring; wordSpans() still refuses
    // the pair when too little is common.
    if (nR == 1 && nA == 1) {
        out[0] = 0;
        return out;
    }
    // The tables below grow with the product of both counts, so large stretches are paired by
    // position, and surplus lines stay alone.
    if (nR > maxSimilarityLines || nA > maxSimilarityLines) {
        for (int k = 0; k < std::min(nR, nA); ++k)
            out[k] = k;
        return out;
    }
    const Options caseOnly{options.ignoreCase, false};
    std::vector<Bag> bagsR, bagsA;
    for (const QString& line : removed)
        bagsR.push_back(wordBag(line, caseOnly));
    for (const QString& line : added)
        bagsA.push_back(wordBag(line, caseOnly));
    const auto at = [](int r, int a, int width) { return size_t(r) * size_t(width) + size_t(a); };
    std::vector<double> sim(size_t(nR) * size_t(nA));
    for (int r = 0; r < nR; ++r)
        for (int a = 0; a < nA; ++a)
            sim[at(r, a, nA)] = similarity(bagsR[size_t(r)], bagsA[size_t(a)]);
    // best[r, a] is the highest sum of similarities that removed lines from r on and added lines
    // from a on can reach without crossing pairs. The extra row and column of zeros stand for a
    // side used up, which is why the width is nA + 1 here but nA in `sim`.
    std::vector<double> best(size_t(nR + 1) * size_t(nA + 1), 0.0);
    const int w = nA + 1;
    for (int r = nR - 1; r >= 0; --r)
        for (int a = nA - 1; a >= 0; --a) {
            double b = std::max(best[at(r + 1, a, w)], best[at(r, a + 1, w)]);
            const double s = sim[at(r, a, nA)];
            if (s > 0 && s + best[at(r + 1, a + 1, w)] > b)
                b = s + best[at(r + 1, a + 1, w)];
            best[at(r, a, w)] = b;
        }
    int r = 0, a = 0;
    while (r < nR && a < nA) {
        const double s = sim[at(r, a, nA)];
        // This repeats the sum stored above, so comparing doubles for equality works. With
        // similarities 0 and 0.8 of two removed lines to one added line, best is 0.8 at both; the
        // walk skips the first and pairs the second.
        if (s > 0 && best[at(r, a, w)] == s + best[at(r + 1, a + 1, w)]) {
            out[r] = a;
            ++r;
            ++a;
        } else if (best[at(r, a, w)] == best[at(r + 1, a, w)]) {
            ++r;
        } else {
            ++a;
        }
    }
    return out;
}

std::optional<std::pair<Spans, Spans>> wordSpans(const QString& oldLine, const QString& newLine, const Options& options)
{
    if (longerThan(oldLine, maxWordLine) || longerThan(newLine, maxWordLine))
        return std::nullopt;
    QStringView oldBody = oldLine, newBody = newLine, oldTail, newTail;
    // Cut before the tokens are made, so ignored trailing spaces can neither be marked nor use up
    // edits.
    if (options.ignoreTrailingSpaces) {
        oldBody = QStringView(oldLine).left(withoutTrailingSpaces(oldLine).size());
        newBody = QStringView(newLine).left(withoutTrailingSpaces(newLine).size());
        oldTail = QStringView(oldLine).mid(oldBody.size());
        newTail = QStringView(newLine).mid(newBody.size());
    }
    const QList<QStringView> oldTokens = tokens(oldBody), newTokens = tokens(newBody);
    if (oldTokens.isEmpty() || newTokens.isEmpty())
        return std::nullopt;
    QHash<QString, int> ids;
    QList<int> idsOld, idsNew;
    for (QStringView t : oldTokens)
        idsOld.append(intern(ids, keyOf(t, options, false)));
    for (QStringView t : newTokens)
        idsNew.append(intern(ids, keyOf(t, options, false)));
    const std::optional<Pairs> pairs = commonPairs(idsOld, idsNew, maxWordEdits);
    if (!pairs)
        return std::nullopt;
    int common = 0;
    for (const auto& [o, n] : *pairs)
        common += isBlank(oldTokens[o]) ? 0 : 1;
    const auto words = [](const QList<QStringView>& toks) {
        return int(std::count_if(toks.begin(), toks.end(), [](QStringView t) { return !isBlank(t); }));
    };
    const int larger = std::max(words(oldTokens), words(newTokens));
    // The same two-fifths limit as in similarity(), but on words matched in order. "a b c d e" and
    // "e d c b a" are alike as bags, yet at most one word matches in order, so no pieces are
    // given. `larger` is 0 when both lines hold only blanks.
    if (larger == 0 || common * 5 < larger * 2)
        return std::nullopt;
    std::vector<char> keptOld(size_t(oldTokens.size()), 0), keptNew(size_t(newTokens.size()), 0);
    for (const auto& [o, n] : *pairs) {
        keptOld[size_t(o)] = 1;
        keptNew[size_t(n)] = 1;
    }
    // "the red fox" against "the blue fox" keeps 2 of 3 words, and the old side becomes "the ",
    // "red" marked, " fox".
    return std::pair{spansOf(oldTokens, keptOld, oldTail), spansOf(newTokens, keptNew, newTail)};
}

std::optional<Outcome> compare(const QString& original, const QString& changed, const Options& options,
                               const CancelCheck& isCancelled)
{
    // Lengths are checked before the texts are split, so an oversized one costs nothing more. When
    // both are too large, the original is the one named.
    if (original.size() > maxUnits)
        return Outcome{Side::original, {}};
    if (changed.size() > maxUnits)
        return Outcome{Side::changed, {}};
    const QStringList oldLines = lines(original), newLines = lines(changed);
    if (oldLines.size() > maxLines)
        return Outcome{Side::original, {}};
    if (newLines.size() > maxLines)
        return Outcome{Side::changed, {}};
    if (cancelled(isCancelled))
        return std::nullopt;

    // Keys serve only to find equal lines; the result carries the lines as they were written.
    QStringList oldKeys, newKeys;
    oldKeys.reserve(oldLines.size());
    newKeys.reserve(newLines.size());
    for (const QString& line : oldLines)
        oldKeys.append(keyOf(line, options, true));
    for (const QString& line : newLines)
        newKeys.append(keyOf(line, options, true));
    const std::optional<Pairs> pairs = matchedLines(oldKeys, newKeys, isCancelled);
    if (!pairs)
        return std::nullopt;

    Result result;
    result.lines.reserve(std::max(oldLines.size(), newLines.size()));
    int i = 0, j = 0;
    for (qsizetype index = 0; index < pairs->size(); ++index) {
        if (index % 256 == 0 && cancelled(isCancelled))
            return std::nullopt;
        // Pairs rise on both sides, so the lines from i to o and from j to u are what this pair
        // leaves unmatched. For k A B z against k B C z the pairs (0, 0), (2, 1), (3, 3) give k,
        // removed A, B, added C, z.
        const auto [o, u] = pairs->at(index);
        if (!emitStretch(oldLines, i, o, newLines, j, u, options, isCancelled, result))
            return std::nullopt;
        // Equal keys may hide different spelling, case or trailing spaces; the text shown is that
        // of the changed side.
        result.lines.append(Line{int(result.lines.size()), Line::Kind::same, newLines[u], o + 1, u + 1, std::nullopt});
        i = o + 1;
        j = u + 1;
    }
    // What follows the last pair, or both whole texts when nothing matched.
    if (!emitStretch(oldLines, i, int(oldLines.size()), newLines, j, int(newLines.size()), options, isCancelled, result))
        return std::nullopt;
    return Outcome{std::nullopt, std::move(result)};
}

QList<Row> rows(const Result& result, bool onlyChanges)
{
    QList<Row> out;
    out.reserve(result.lines.size());
    if (!onlyChanges) {
        for (const Line& line : result.lines)
            out.append(Row::ofLine(line));
        return out;
    }
    int same = 0, gaps = 0;
    for (const Line& line : result.lines) {
        if (line.kind == Line::Kind::same) {
            ++same;
            continue;
        }
        // Unchanged lines before a change fold into one gap with their count: 3 same, 1 removed
        // and 2 same lines give a gap of 3, the line, and a gap of 2, numbered 0 and 1.
        if (same > 0)
            out.append(Row::ofGap(gaps++, same));
        same = 0;
        out.append(Row::ofLine(line));
    }
    // `out` is empty here only when no line changed; then the answer is no rows, not one gap for
    // the whole text.
    if (same > 0 && !out.isEmpty())
        out.append(Row::ofGap(gaps, same));
    return out;
}

QList<int> changeStarts(const QList<Row>& rows)
{
    QList<int> starts;
    for (int k = 0; k < rows.size(); ++k) {
        if (!rows[k].isChange())
            continue;
        // Only the first row of each run counts: with changes at rows 2, 3 and 7 the starts are 2
        // and 7.
        if (k == 0 || !rows[k - 1].isChange())
            starts.append(k);
    }
    return starts;
}

Spans condensed(const Spans& spans, int context, int longerThanLimit)
{
    if (std::none_of(spans.begin(), spans.end(), [](const Span& s) { return s.marked; }))
        return spans;
    qsizetype total = 0;
    QList<qsizetype> counts;
    for (const Span& s : spans) {
        counts.append(Graphemes::count(s.text));
        total += counts.last();
    }
    // Only unmarked pieces are shortened below, so a line with long changes can stay over the
    // limit.
    if (total <= longerThanLimit)
        return spans;
    const QString ellipsis(QChar(0x2026));
    Spans out = spans;
    const qsizetype last = out.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        Span& s = out[i];
        if (s.marked)
            continue;
        const qsizetype n = counts[i];
        // The text before the first change keeps its end and the text after the last keeps its
        // start, the sides that touch a change.
        if (i == 0 && last > 0) {
            if (n > context)
                s.text = ellipsis + Graphemes::suffix(s.text, context);
        } else if (i == last && last > 0) {
            if (n > context)
                s.text = Graphemes::prefix(s.text, context) + ellipsis;
        } else if (i > 0 && i < last && n > 2 * context + 3) {
            // The shortened form takes twice the context plus 3 characters, so a piece between
            // changes is cut only when that makes it shorter: with a context of 10, from 24
            // characters on.
            s.text = Graphemes::prefix(s.text, context) + QLatin1Char(' ') + ellipsis + QLatin1Char(' ')
                + Graphemes::suffix(s.text, context);
        }
    }
    return out;
}

QString unified(const Result& result, const QString& originalName, const QString& changedName, int context)
{
    if (!result.hasChanges())
        return {};
    const QList<Line>& all = result.lines;
    const int count = int(all.size());
    // Entry k is the number of old or new lines among the first k, so a hunk's counts are a
    // difference of two entries.
    std::vector<int> oldBefore(size_t(count) + 1, 0), newBefore(size_t(count) + 1, 0);
    for (int k = 0; k < count; ++k) {
        oldBefore[size_t(k) + 1] = oldBefore[size_t(k)] + (all[k].kind != Line::Kind::added ? 1 : 0);
        newBefore[size_t(k) + 1] = newBefore[size_t(k)] + (all[k].kind != Line::Kind::removed ? 1 : 0);
    }
    std::vector<std::pair<int, int>> hunks;
    for (int j = 0; j < count; ++j) {
        if (all[j].kind == Line::Kind::same)
            continue;
        const int from = std::max(j - context, 0), to = std::min(j + context + 1, count);
        // Windows that overlap or just touch become one hunk. With a context of 3, changes at 5
        // and 12 give 2 to 9 and 9 to 16 and merge; a change at 13 would start its own.
        if (!hunks.empty() && hunks.back().second >= from)
            hunks.back().second = std::max(hunks.back().second, to);
        else
            hunks.emplace_back(from, to);
    }
    QString out = QStringLiteral("--- ") + originalName + QStringLiteral("\n+++ ") + changedName + QLatin1Char('\n');
    for (const auto& [from, to] : hunks) {
        const int oldCount = oldBefore[size_t(to)] - oldBefore[size_t(from)];
        const int newCount = newBefore[size_t(to)] - newBefore[size_t(from)];
        // A side without lines in the hunk names the line before it, as the unified format wants.
        // Two lines added to an empty text give "@@ -0,0 +1,2 @@".
        const int oldStart = oldBefore[size_t(from)] + (oldCount > 0 ? 1 : 0);
        const int newStart = newBefore[size_t(from)] + (newCount > 0 ? 1 : 0);
        out += QStringLiteral("@@ -%1,%2 +%3,%4 @@\n").arg(oldStart).arg(oldCount).arg(newStart).arg(newCount);
        for (int k = from; k < to; ++k) {
            const Line& line = all[k];
            out += line.kind == Line::Kind::same ? QLatin1Char(' ') : line.kind == Line::Kind::removed ? QLatin1Char('-') : QLatin1Char('+');
            out += line.text;
            out += QLatin1Char('\n');
        }
    }
    return out;
}

} // namespace qv::TextDiff
