/*
 * Turns an instance's stored options into a list of lines, and a time plus a click count into a
 * position in that list. Nothing is kept between calls: collection() and cadence() read the
 * options, lines() gives the list, base() reduces the time to a number and index() wraps that
 * number plus the clicks into the list. The strings of rawValue() tie the enums to the stored
 * texts and to the option titles. Wherever a choice can't be read or has no lines, the stoic table
 * stands in.
 */
#include "widgets/quote/QuoteWidget.h"

#include "settings/Blanks.h"
#include "settings/Localization.h"
#include "widgets/quote/QuoteOptions.h"

#include <QTimeZone>

namespace qv {

namespace {

using Line = QuoteWidget::Line;

// Tried in this order; the first one a line holds cuts it.
constexpr QStringView kAuthorSeparators[] = {u" \u2014 ", u" - ", u" \u2013 "};

// Expects a trimmed, non-empty piece, as parseOwn() passes it. "A — B — C" gives the text "A — B"
// and the author "C"; "A - B — C" is cut at the long dash, since that is tried first.
Line ownLine(QStringView line)
{
    for (QStringView separator : kAuthorSeparators) {
        const qsizetype last = line.lastIndexOf(separator);
        if (last < 0)
            continue;
        // Cut at every occurrence: the last piece is the author and the
        // others, joined again by the same separator, are the text.
        const QStringView text = Blanks::trimmed(line.left(last));
        const QStringView author = Blanks::trimmed(line.mid(last + separator.size()));
        // With nothing before the separator the loop ends and the whole line becomes the text, so
        // that Line::text is never empty.
        if (text.isEmpty())
            break;
        return {text.toString(), author.toString()};
    }
    return {line.toString(), QString()};
}

} // namespace

const QString QuoteWidget::kind = QStringLiteral("quote");

const QList<QuoteWidget::Line>& QuoteWidget::table(Collection collection)
{
    switch (collection) {
    case Collection::focus: return focus();
    case Collection::wonder: return wonder();
    case Collection::stoic:
    case Collection::own: break;
    }
    return stoic();
}

QList<QuoteWidget::Line> QuoteWidget::parseOwn(const QString& text)
{
    QList<Line> out;
    const QStringView all(text);
    qsizetype start = 0;
    // The bound includes size() itself, so empty text runs the loop once and adds nothing. For
    // "a\n\nb" the pieces are "a", an empty one that is dropped, and "b"; start then becomes 5,
    // past the size of 4. A carriage return with a line feed also only leaves an empty piece
    // between them.
    while (start <= all.size()) {
        // A carriage return ends a line as a line feed does, so lines
        // written elsewhere keep no stray control character.
        qsizetype end = start;
        while (end < all.size() && all[end] != u'\n' && all[end] != u'\r')
            ++end;
        const QStringView piece = Blanks::trimmed(all.mid(start, end - start));
        if (!piece.isEmpty())
            out.append(ownLine(piece));
        start = end + 1;
    }
    return out;
}

// collection() compares the stored text with these strings, so changing one makes instances that
// stored the old one read as stoic.
QString QuoteWidget::rawValue(Collection collection)
{
    switch (collection) {
    case Collection::stoic: return QStringLiteral("stoic");
    case Collection::focus: return QStringLiteral("focus");
    case Collection::wonder: return QStringLiteral("wonder");
    case Collection::own: return QStringLiteral("own");
    }
    return QStringLiteral("stoic");
}

QString QuoteWidget::rawValue(Cadence cadence)
{
    switch (cadence) {
    case Cadence::daily: return QStringLiteral("daily");
    case Cadence::hourly: return QStringLiteral("hourly");
    case Cadence::launch: return QStringLiteral("launch");
    }
    return QStringLiteral("daily");
}

namespace {

// A raw value the option does not list is returned as its own title.
QString quoteOptionTitle(const WidgetOption& option, const QString& raw)
{
    for (const WidgetOptionValue& v : option.values)
        if (v.value == raw)
            return L(v.labelKey, v.label);
    return raw;
}

} // namespace

QString QuoteWidget::title(Collection collection)
{
    return quoteOptionTitle(QuoteOptions::collection(), rawValue(collection));
}

QString QuoteWidget::title(Cadence cadence)
{
    return quoteOptionTitle(QuoteOptions::cadence(), rawValue(cadence));
}

QuoteWidget::Collection QuoteWidget::collection(const WidgetInstance* instance)
{
    const QString stored = QuoteOptions::collection().text(instance);
    for (Collection c : {Collection::stoic, Collection::focus, Collection::wonder, Collection::own})
        if (stored == rawValue(c))
            return c;
    return Collection::stoic;
}

QuoteWidget::Cadence QuoteWidget::cadence(const WidgetInstance* instance)
{
    const QString stored = QuoteOptions::cadence().text(instance);
    for (Cadence c : {Cadence::daily, Cadence::hourly, Cadence::launch})
        if (stored == rawValue(c))
            return c;
    return Cadence::daily;
}

QList<QuoteWidget::Line> QuoteWidget::lines(Collection collection, const QList<Line>& own)
{
    if (collection == Collection::own && !own.isEmpty())
        return own;
    return table(collection);
}

QList<QuoteWidget::Line> QuoteWidget::lines(const WidgetInstance* instance)
{
    const Collection c = collection(instance);
    // The own text is parsed only when that collection is chosen; the other collections pass an
    // empty list, which the overload ignores.
    return lines(c, c == Collection::own ? parseOwn(QuoteOptions::own().text(instance)) : QList<Line>());
}

qint64 QuoteWidget::base(Cadence cadence, const QDateTime& now, const QTimeZone& zone)
{
    if (!now.isValid())
        return 0;
    switch (cadence) {
    // Counting from the start of the local day keeps the number the same until local midnight. Two
    // hours ahead of UTC, 3 January 1970 starts at second 165,600, which gives 1.
    case Cadence::daily: return now.toTimeZone(zone).date().startOfDay(zone).toSecsSinceEpoch() / 86400;
    // The zone plays no part here: second 7,199 gives 1 and second 7,200 gives 2.
    case Cadence::hourly: return now.toSecsSinceEpoch() / 3600;
    case Cadence::launch: return 0;
    }
    return 0;
}

qint64 QuoteWidget::base(Cadence cadence, const QDateTime& now)
{
    return base(cadence, now, QTimeZone::systemTimeZone());
}

int QuoteWidget::index(qint64 nudge, qint64 base, qsizetype count)
{
    if (count <= 0)
        return 0;
    // Each remainder first, so that no sum of two large numbers overflows.
    const qint64 n = count;
    // With nudge 5, base 19,700 and 12 lines the remainders are 5 and 8, and 13 % 12 gives 1. A
    // negative nudge leaves k negative, as -3 does for 10 lines; adding n below turns that into 7.
    const qint64 k = ((nudge % n) + (base % n)) % n;
    return int((n + k) % n);
}

QString QuoteWidget::tooltip(const Line& line)
{
    QStringList parts;
    if (!line.text.isEmpty())
        parts << line.text;
    if (!line.author.isEmpty())
        parts << line.author;
    return parts.join(QStringLiteral(" \u2014 "));
}

} // namespace qv
