/*
 * Reads and edits notes held as strings in a settings map, one key per page beside a page count
 * and an active index. Readers clamp the numbers they find, so a missing or odd value still
 * selects a usable page. Page 0 may live only under an older key: text falls back to it, add and
 * remove first copy it to the page key, and write and remove keep both in step.
 */
#include "StickyNotes.h"

#include "settings/Graphemes.h"
#include "settings/Localization.h"
#include "settings/Numbers.h"

#include <algorithm>

namespace qv::StickyNotes {

namespace {

const QString kCount = QStringLiteral("noteCount");
const QString kActive = QStringLiteral("activeNote");
const QString kLegacy = QStringLiteral("text");

std::optional<int> wholeSetting(const std::optional<WidgetSettings>& settings, const QString& key)
{
    if (!settings)
        return std::nullopt;
    const auto it = settings->constFind(key);
    if (it == settings->constEnd())
        return std::nullopt;
    const std::optional<qint64> value = Numbers::clampedWhole(*it, -1'000'000, 1'000'000);
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

} // namespace

int count(const std::optional<WidgetSettings>& settings)
{
    return std::clamp(wholeSetting(settings, kCount).value_or(1), 1, maxNotes);
}

int activeIndex(const std::optional<WidgetSettings>& settings)
{
    // count is at least 1, so the upper bound never falls below 0, as std::clamp requires. With 3
    // pages a stored 7 gives 2.
    return std::clamp(wholeSetting(settings, kActive).value_or(0), 0, count(settings) - 1);
}

QString key(int index)
{
    return QStringLiteral("note") + QString::number(index);
}

QString text(const std::optional<WidgetSettings>& settings, int index)
{
    if (!settings)
        return {};
    // Presence decides, not content: a page 0 that was cleared stays empty instead of bringing
    // back the older text.
    if (const auto it = settings->constFind(key(index)); it != settings->constEnd())
        return *it;
    if (index == 0)
        return settings->value(kLegacy);
    return {};
}

void add(WidgetSettings& settings)
{
    const int n = count(settings);
    if (n >= maxNotes)
        return;
    // An older single-note instance keeps its text as page 0.
    if (!settings.contains(key(0)))
        settings.insert(key(0), settings.value(kLegacy));
    // The old count is also the new page's index: with 2 pages, note2 is written, the count
    // becomes 3 and page 2 active.
    settings.insert(key(n), QString());
    settings.insert(kCount, QString::number(n + 1));
    settings.insert(kActive, QString::number(n));
}

void remove(int index, WidgetSettings& settings)
{
    const int n = count(settings);
    if (n <= 1 || index < 0 || index >= n)
        return;
    // Page 0 may still live only under the older key: make it a page first,
    // so that removing another page never loses it.
    if (!settings.contains(key(0)))
        settings.insert(key(0), settings.value(kLegacy));
    // Runs upward so that each page is read before it is overwritten. Removing page 1 of 4 moves
    // note2 to note1 and note3 to note2, then drops note3.
    for (int j = index + 1; j < n; ++j)
        settings.insert(key(j - 1), settings.value(key(j)));
    settings.remove(key(n - 1));
    settings.insert(kCount, QString::number(n - 1));
    settings.insert(kLegacy, settings.value(key(0)));
    // The page that moved into the gap becomes active, or the new last page when the last was
    // removed: index 3 of 4 gives 2.
    settings.insert(kActive, QString::number(std::min(index, n - 2)));
}

QString title(const std::optional<WidgetSettings>& settings, int index)
{
    // Trimming the whole text first drops leading blank lines, so the first part holds visible
    // text.
    const QStringList lines = text(settings, index).trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        return Graphemes::prefix(lines.first(), 18);
    return L(QStringLiteral("sticky.untitled"), QStringLiteral("Note %d"), index + 1);
}

QString capped(const QString& text)
{
    if (text.size() <= maxCharacters)
        return text;
    qsizetype end = maxCharacters;
    // A high surrogate as the last kept unit would lose its other half, so the cut moves back by
    // one.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

void write(WidgetSettings& settings, int index, const QString& text)
{
    const QString kept = capped(text);
    settings.insert(key(index), kept);
    if (index == 0)
        settings.insert(kLegacy, kept);
}

std::optional<QString> appended(const std::optional<WidgetSettings>& settings, const QString& input)
{
    const QString addition = input.trimmed();
    if (addition.isEmpty())
        return std::nullopt;
    const QString current = text(settings, activeIndex(settings));
    return current.trimmed().isEmpty() ? addition : current + QLatin1Char('\n') + addition;
}

} // namespace qv::StickyNotes
