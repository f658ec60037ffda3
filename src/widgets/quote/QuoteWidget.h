#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetInstance.h"
#include "model/WidgetTraits.h"

#include <QDateTime>
#include <QList>
#include <QString>

class QTimeZone;

namespace qv {

// The "quote" kind: one short saying with its author, from a built-in
// collection or the user's own lines, changing by day, by hour or only when
// the tile is clicked (a click always steps to the next line).
struct QuoteWidget {
    QuoteWidget() = delete;

    struct Line {
        QString text;   // never empty
        QString author; // empty when the line names none
        friend bool operator==(const Line&, const Line&) = default;
    };

    // In this order: the view picks the built-in table by position.
    enum class Collection { stoic, focus, wonder, own };
    enum class Cadence { daily, hourly, launch };

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    static const QList<Line>& stoic();
    static const QList<Line>& focus();
    static const QList<Line>& wonder();
    // The built-in table of a collection; own gives the stoic table.
    static const QList<Line>& table(Collection collection);

    // The user's own lines, one a line: blanks trimmed, empty lines dropped,
    // the author after the last " — ", else " - ", else " – ".
    static QList<Line> parseOwn(const QString& text);

    static QString rawValue(Collection collection);
    static QString rawValue(Cadence cadence);
    static QString title(Collection collection);
    static QString title(Cadence cadence);
    // Stored texts read by raw value; anything else gives stoic and daily.
    static Collection collection(const WidgetInstance* instance);
    static Cadence cadence(const WidgetInstance* instance);
    // The lines an instance chooses from, never empty: own lines that parse to
    // none show the stoic table.
    static QList<Line> lines(const WidgetInstance* instance);
    static QList<Line> lines(Collection collection, const QList<Line>& own);

    // The calendar number a cadence counts from at `now`: the local start of
    // the day in `zone` over 86,400 (daily), the hours since 1970 (hourly), 0
    // (launch).
    static qint64 base(Cadence cadence, const QDateTime& now, const QTimeZone& zone);
    static qint64 base(Cadence cadence, const QDateTime& now);
    // ((nudge + base) mod n + n) mod n; 0 for no lines.
    static int index(qint64 nudge, qint64 base, qsizetype count);

    // The tooltip: text and author, those not empty, joined by " — ".
    static QString tooltip(const Line& line);
};

} // namespace qv
