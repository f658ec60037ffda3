/*
 * Defines the clipboard tile's kind and works out what its rows show. The definition hands out
 * factories for the tile and settings views, while the sample entries stand in where the user's
 * own copies must not appear. A copied text goes through displayText() first, and its flattened
 * result is what linkText() tests and rowText() cuts to the room that rows() allows for the size.
 */
#include "widgets/clipboard/ClipboardWidget.h"

#include "widgets/clipboard/ClipboardSettingsView.h"
#include "widgets/clipboard/ClipboardView.h"
#include "settings/Graphemes.h"

#include <QTimeZone>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace qv {

const WidgetDefinition& ClipboardWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new ClipboardView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new ClipboardSettingsView(instance, chrome); },
    };
    return definition;
}

const QList<ClipboardEntry>& ClipboardWidget::mockEntries()
{
    // The ids are random, but the static list is filled once, so a sample keeps its id for the
    // life of the process.
    static const QList<ClipboardEntry> entries = [] {
        const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc());
        QList<ClipboardEntry> out;
        for (const QString& text : {QStringLiteral("Ship the build \U0001F680"), QStringLiteral("https://example.org/releases/notes"),
                                    QStringLiteral("git switch -c fix/wake-positions"), QStringLiteral("#5B6CFF")})
            out.append({QUuid::createUuid(), text, epoch});
        return out;
    }();
    return entries;
}

QList<ClipboardEntry> ClipboardWidget::mockEntries(std::optional<qint64> top)
{
    QList<ClipboardEntry> out = mockEntries();
    // An index outside the list leaves the order alone. With top = 2 the samples come out as 2, 0,
    // 1, 3.
    if (top && *top >= 0 && *top < out.size())
        out.move(int(*top), 0);
    return out;
}

int ClipboardWidget::maxShown(WidgetSize size)
{
    switch (size) {
    case WidgetSize::tall: return 5;
    case WidgetSize::wide:
    case WidgetSize::small: return 2;
    default: return 6;
    }
}

ClipboardWidget::Rows ClipboardWidget::rows(WidgetSize size, int count)
{
    Rows r;
    r.compact = size == WidgetSize::small || size == WidgetSize::tall || size == WidgetSize::wide;
    r.large = !r.compact && count < 5;
    // A non-compact size showing 4 entries gets two lines each at 12.5; a fifth entry drops it to
    // one line at 11.
    r.lines = size == WidgetSize::small ? 3 : (size == WidgetSize::tall || r.large) ? 2 : 1;
    r.textSize = r.compact ? 10.5 : r.large ? 12.5 : 11;
    r.outerPadding = size == WidgetSize::small || size == WidgetSize::tall ? 2 : 3;
    r.title = size != WidgetSize::small && size != WidgetSize::tall;
    return r;
}

QString ClipboardWidget::displayText(const QString& text)
{
    QString out = text;
    // Every line break reads as a space, carriage returns and the Unicode
    // separators too, so a row never breaks where the copy did.
    for (QChar& c : out)
        if (c == u'\n' || c == u'\t' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    out = out.trimmed();
    return out.isEmpty() ? QStringLiteral("(blank)") : out;
}

QString ClipboardWidget::rowText(const QString& display, int lines, double width, double textSize)
{
    // At width 200 and text size 10.5 a line counts as 200 / 1.05, rounded up to 191, so two lines
    // keep at most 382 graphemes. The lower bounds of 1 keep one grapheme even for a zero width or
    // line count.
    const double perLine = std::ceil(std::max(width, 0.0) / (0.1 * textSize));
    const qsizetype most = qsizetype(std::max(lines, 1) * std::max(perLine, 1.0));
    // No more UTF-16 units than that: no more graphemes either.
    if (display.size() <= most)
        return display;
    return Graphemes::atMost(display, most).text;
}

std::optional<QString> ClipboardWidget::linkText(const QString& display)
{
    qsizetype prefix = 0;
    if (display.startsWith(QLatin1String("https://")))
        prefix = 8;
    else if (display.startsWith(QLatin1String("http://")))
        prefix = 7;
    else
        return std::nullopt;
    // displayText() has already turned line breaks into spaces, so a link followed by a second
    // line fails here.
    if (std::any_of(display.cbegin(), display.cend(), [](QChar c) { return c.isSpace(); }))
        return std::nullopt;
    const QUrl url(display, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return display.mid(prefix);
}

} // namespace qv
