/*
 * Turns feed bytes into notices and decides which of them to show, without keeping any state.
 * read() checks the document and drops bad entries; notices() then filters by placement and
 * isEligible() and sorts what remains. The caller passes in the clock, the audience facts, the
 * stored record and the ids shown this session, so equal input gives equal output. NoticeVersion
 * supplies the version comparison for the audience limits.
 */
#include "ui/notices/NoticeEngine.h"

#include "settings/JsonFile.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace qv {

namespace NoticeEngine {

std::optional<QList<Notice>> read(const QByteArray& bytes)
{
    if (bytes.size() > MaxFeedBytes)
        return std::nullopt;
    nlohmann::ordered_json doc;
    if (!JsonFile::parse(bytes, doc) || !doc.is_object())
        return std::nullopt;
    const auto disabled = doc.find("noticesDisabled");
    // An explicit null counts as absent, here and for "notices". A value of another type rejects
    // the document, and both types are checked before the switch is obeyed: {"noticesDisabled":
    // true, "notices": 5} gives nullopt, not an empty list.
    if (disabled != doc.end() && !disabled->is_null() && !disabled->is_boolean())
        return std::nullopt;
    const auto list = doc.find("notices");
    if (list != doc.end() && !list->is_null() && !list->is_array())
        return std::nullopt;
    if ((disabled != doc.end() && disabled->is_boolean() && disabled->get<bool>()) || list == doc.end() || list->is_null())
        return QList<Notice>{};

    QList<Notice> out;
    QSet<QString> seen;
    for (const auto& element : *list) {
        const Lossy<Notice> lossy{Notice::read(element)};
        if (!lossy.value || seen.contains(lossy.value->id))
            continue;
        // Only readable notices claim their id, so a broken entry does not shut out a later good
        // one with the same id.
        seen.insert(lossy.value->id);
        out << *lossy.value;
    }
    return out;
}

QList<Notice> decode(const QByteArray& bytes)
{
    return read(bytes).value_or(QList<Notice>{});
}

bool isEligible(const Notice& n, const NoticeContext& c, const NoticeState& state, const QSet<QString>& shownThisSession)
{
    const Notice::Audience& a = n.audience;
    if (!c.userAllows)
        return false;
    if (n.startsAt && c.now < *n.startsAt)
        return false;
    // The period includes its start and excludes its end: at exactly endsAt the notice is already
    // over.
    if (n.endsAt && !(c.now < *n.endsAt))
        return false;
    if (n.placements.isEmpty())
        return false;
    if (!a.channels.isEmpty() && !a.channels.contains(c.channel))
        return false;
    // Both limits are inclusive. With a maxVersion of "1.2", version "1.2.0" passes and "1.2.1"
    // does not.
    if (a.minVersion && NoticeVersion::compare(c.version, *a.minVersion) < 0)
        return false;
    if (a.maxVersion && NoticeVersion::compare(c.version, *a.maxVersion) > 0)
        return false;
    if (!a.languages.isEmpty() && !a.languages.contains(c.language)
        && !a.languages.contains(noticeLanguageBase(c.language)))
        return false;
    if (a.minDaysInstalled && c.daysInstalled < *a.minDaysInstalled)
        return false;
    if (a.maxDaysInstalled && c.daysInstalled > *a.maxDaysInstalled)
        return false;
    // Every kind in hasWidgets must be present, while a single kind from lacksWidgets is enough to
    // rule the notice out.
    for (const QString& kind : a.hasWidgets)
        if (!c.widgetKinds.contains(kind))
            return false;
    for (const QString& kind : a.lacksWidgets)
        if (c.widgetKinds.contains(kind))
            return false;
    if (a.minWidgets && c.widgetCount < *a.minWidgets)
        return false;
    if (a.maxWidgets && c.widgetCount > *a.maxWidgets)
        return false;
    if (a.updatedOnly && !c.updated)
        return false;
    // Testing skips the dismissal and frequency rules below, but the dates and the audience above
    // still apply.
    if (c.testing)
        return true;

    const auto it = state.records.constFind(n.id);
    const NoticeState::Record record = it != state.records.constEnd() ? *it : NoticeState::Record{};
    if (record.dismissed)
        return false;
    // Showing a notice raises its count, so without this a "once" notice would vanish at the next
    // listing in the session that first showed it. A dismissal is checked earlier and still wins.
    if (shownThisSession.contains(n.id))
        return true;
    if (n.frequency.maxImpressions && record.count >= *n.frequency.maxImpressions)
        return false;
    switch (n.frequency.mode) {
    case Notice::Mode::once:
        return record.count == 0;
    case Notice::Mode::everyDays:
        // Measured from the moment of the last showing, not by calendar day: with days = 2,
        // 172,800,000 ms must have passed. A notice without a last showing is due at once.
        return !record.last || record.last->msecsTo(c.now) >= n.frequency.days * 86400 * 1000;
    case Notice::Mode::everyLaunch:
    case Notice::Mode::always:
        return true;
    }
    return true;
}

namespace {

// Code point order (UTF-16 order differs above the surrogates).
bool codePointLess(const QString& a, const QString& b)
{
    // Surrogates stand for code points above U+FFFF but have lower unit values than U+E000 to
    // U+FFFF. Raising them corrects that: U+1F600 starts with 0xD83D, which becomes 0x1D83D and so
    // sorts after U+FF5E.
    const auto key = [](QChar c) { return c.isSurrogate() ? uint(c.unicode()) + 0x10000 : uint(c.unicode()); };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return key(a[i]) < key(b[i]);
    return a.size() < b.size();
}

} // namespace

QList<Notice> notices(const QList<Notice>& feed, Notice::Placement placement, const NoticeContext& context,
                      const NoticeState& state, const QSet<QString>& shownThisSession)
{
    // Sorting pointers avoids moving whole notices; they point into `feed`, which outlives this
    // call.
    QList<const Notice*> picked;
    for (const Notice& n : feed)
        if (n.hasPlacement(placement) && isEligible(n, context, state, shownThisSession))
            picked << &n;
    std::stable_sort(picked.begin(), picked.end(), [](const Notice* a, const Notice* b) {
        if (a->priority != b->priority)
            return a->priority > b->priority;
        if (a->startsAt != b->startsAt) {
            // Of two notices with equal priority, the one with a start date comes before the one
            // without.
            if (!a->startsAt || !b->startsAt)
                return bool(a->startsAt);
            return *a->startsAt > *b->startsAt;
        }
        return codePointLess(a->id, b->id);
    });
    QList<Notice> out;
    out.reserve(picked.size());
    for (const Notice* n : picked)
        out << *n;
    return out;
}

} // namespace NoticeEngine

namespace NoticeVersion {

QList<qint64> parts(const QString& version)
{
    QList<qint64> out;
    qsizetype start = 0;
    const qsizetype n = version.size();
    while (start <= n) {
        qsizetype end = version.indexOf(QLatin1Char('.'), start);
        if (end < 0)
            end = n;
        // Empty pieces add no part, so "1..2" gives 1 and 2, the same as "1.2".
        if (end > start) {
            // The numerals of the piece, in order; only plain 0-9 give a value.
            qint64 value = 0;
            bool kept = false, plain = true, overflow = false;
            const QStringView piece = QStringView(version).mid(start, end - start);
            for (qsizetype i = 0; i < piece.size(); ++i) {
                char32_t cp = piece[i].unicode();
                if (QChar::isHighSurrogate(cp) && i + 1 < piece.size() && piece[i + 1].isLowSurrogate()) {
                    cp = QChar::surrogateToUcs4(piece[i], piece[i + 1]);
                    ++i;
                }
                if (cp >= U'0' && cp <= U'9') {
                    kept = true;
                    // Tests before multiplying, as signed overflow is undefined.
                    // 9223372036854775807 still fits; with a final 8 the limit is
                    // 922337203685477579, which the value so far, 922337203685477580, exceeds.
                    if (value > (std::numeric_limits<qint64>::max() - qint64(cp - U'0')) / 10)
                        overflow = true;
                    else
                        value = value * 10 + (cp - U'0');
                    continue;
                }
                // Other ASCII characters are passed over without ending the number: "4-beta2"
                // gives 42.
                if (cp < 0x80)
                    continue;
                const auto category = QChar::category(cp);
                if (category == QChar::Number_DecimalDigit || category == QChar::Number_Letter || category == QChar::Number_Other) {
                    kept = true;
                    plain = false;
                }
            }
            // A piece without digits, with numerals other than 0-9, or too large counts as 0 but
            // keeps its place, so the parts after it still line up.
            out << (kept && plain && !overflow ? value : 0);
        }
        start = end + 1;
    }
    return out;
}

int compare(const QString& a, const QString& b)
{
    const QList<qint64> pa = parts(a), pb = parts(b);
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        // The shorter version is filled up with zeros: "1.2" against "1.2.1" compares 0 with 1 and
        // gives -1.
        const qint64 x = i < pa.size() ? pa[i] : 0, y = i < pb.size() ? pb[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace NoticeVersion

} // namespace qv
