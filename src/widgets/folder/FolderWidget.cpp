/*
 * Turns the folder tile's stored settings and a folder's listing into what the tile draws: paths,
 * ordered entries, texts, symbol names and layout numbers. The functions are static and share no
 * state beyond constant tables built on first use. A listing is read in two ways: visible()
 * filters, sorts and then cuts the entries to draw, while matching() counts the uncut listing and
 * countText() words that number. The definition ties this to the rest of the program, since it
 * holds the factories that create the tile and its settings view.
 */
#include "widgets/folder/FolderWidget.h"

#include "kit/IsolatedText.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "widgets/folder/FolderSettingsView.h"
#include "widgets/folder/FolderView.h"

#include <QDir>
#include <QStandardPaths>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace qv {

const WidgetDefinition& FolderWidget::definition()
{
    // Built on the first call and shared from then on. The tile factory passes no parent, so
    // whoever calls it takes ownership of the view.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new FolderView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new FolderSettingsView(instance, chrome); },
    };
    return definition;
}

// Walks the stored text line by line, from one newline to the next. With "a\n\nb" the spans are
// 0-1, 2-2 and 3-4; the middle one is empty and skipped, which leaves "a" and "b". Duplicates are
// kept, and skipped lines do not count towards the limit.
QStringList FolderWidget::pinnedFolders(const WidgetSettings* settings)
{
    if (!settings)
        return {};
    const QString stored = settings->value(QStringLiteral("folders"));
    QStringList out;
    // Only the first twelve count, so a huge value is never split whole.
    qsizetype from = 0;
    // The test is <= so that an empty last line is still visited and dropped; from = to + 1 then
    // steps past the end and stops the loop.
    while (from <= stored.size() && out.size() < maxPins) {
        qsizetype to = stored.indexOf(QLatin1Char('\n'), from);
        if (to < 0)
            to = stored.size();
        if (to > from)
            out << stored.mid(from, to - from);
        from = to + 1;
    }
    return out;
}

// Null settings and any mode other than this exact text give false.
bool FolderWidget::isFolderMode(const WidgetSettings* settings)
{
    return settings && settings->value(QStringLiteral("mode")) == QLatin1String("folders");
}

QString FolderWidget::desktopFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// Null settings and an empty path both fall back to the Desktop. A leading "~" comes back
// unexpanded; expandedHome() is the separate step for that.
QString FolderWidget::path(const WidgetSettings* settings)
{
    if (settings) {
        const QString stored = settings->value(QStringLiteral("path"));
        if (!stored.isEmpty())
            return stored;
    }
    return desktopFolder();
}

QList<FolderEntry> FolderWidget::visible(const QList<FolderEntry>& entries, std::optional<FolderKind> filter, FolderSort sort)
{
    QList<FolderEntry> kept;
    if (filter) {
        for (const FolderEntry& e : entries)
            if (FolderKinds::of(e) == *filter)
                kept << e;
    } else {
        kept = entries;
    }
    // Sorted and filtered over the whole listing before the cut, so that
    // "Newest" and a kind filter never miss what lies past the first 240.
    QList<FolderEntry> out = FolderWatcher::sorted(std::move(kept), sort);
    // The test matters because resize would also lengthen a shorter list, padding it with blank
    // entries.
    if (out.size() > maxShown)
        out.resize(maxShown);
    return out;
}

const QList<FolderEntry>& FolderWidget::demo()
{
    // The lambda runs once, on the first call. Names, sizes and UTC times are fixed, so the
    // samples are the same on every run and need no such files on disk.
    static const QList<FolderEntry> list = [] {
        struct Row {
            const char* name;
            bool dir;
            qint64 size;
            const char* modified;
        };
        const Row rows[] = {
            {"Screenshots", true, 0, "2026-09-16T15:12:00Z"},
            {"Invoice 2026-09.pdf", false, 184320, "2026-09-16T08:00:00Z"},
            {"Keynote deck.key", false, 24117248, "2026-09-15T20:00:00Z"},
            {"logo-final.png", false, 512000, "2026-09-15T10:24:00Z"},
            {"recording.mov", false, 331350016, "2026-09-14T20:00:00Z"},
            {"backup.zip", false, 1073741824, "2026-09-13T20:00:00Z"},
            {"notes.md", false, 4096, "2026-09-12T20:00:00Z"},
        };
        QList<FolderEntry> out;
        for (const Row& r : rows) {
            const QString name = QString::fromUtf8(r.name);
            out.append({QUrl::fromLocalFile(QStringLiteral("/Users/demo/Desktop/") + name), name, r.dir, r.size,
                        QDateTime::fromString(QString::fromLatin1(r.modified), Qt::ISODate)});
        }
        return out;
    }();
    return list;
}

const QStringList& FolderWidget::demoPins()
{
    static const QStringList pins = [] {
        QStringList out;
        for (const char* n : {"Desktop", "Documents", "Downloads", "Pictures", "Projects", "Music"})
            out << QStringLiteral("/Users/demo/") + QString::fromLatin1(n);
        return out;
    }();
    return pins;
}

// Units are powers of ten, not of 1024: 184320 bytes is 184.32 thousand and rounds to 184 KB. The
// lower bound of 1 keeps a tiny file from reading as 0 KB, so a single byte shows as 1 KB.
QString FolderWidget::sizeText(const FolderEntry& e)
{
    if (e.isDirectory || e.size < 1)
        return {};
    const double b = double(e.size);
    if (b < 1e6)
        return Formatters::trimmed(std::max(1.0, std::round(b / 1e3)), 0) + QStringLiteral(" KB");
    if (b < 1e9)
        return Formatters::trimmed(b / 1e6, 1) + QStringLiteral(" MB");
    return Formatters::trimmed(b / 1e9, 2) + QStringLiteral(" GB");
}

// Counts the listing before any cut to maxShown: with 300 matching images this gives 300, while
// visible() returns 240 of them.
qsizetype FolderWidget::matching(const QList<FolderEntry>& entries, std::optional<FolderKind> filter)
{
    if (!filter)
        return entries.size();
    return std::count_if(entries.begin(), entries.end(), [&](const FolderEntry& e) { return FolderKinds::of(e) == *filter; });
}

// An uncut listing gives the plain number. In a cut one, a filtered count is a lower bound, as
// further matches may lie past the limit; without a filter, count is ignored and the listing limit
// itself is shown. The compact form drops the words and adds a plus sign.
QString FolderWidget::countText(qsizetype count, bool cut, bool filtered, bool compact)
{
    if (!cut)
        return QString::number(count);
    // Past the limit the listing knows only that there is more.
    const qsizetype known = filtered ? count : qsizetype(FolderWatcher::listingLimit);
    const QString number = Formatters::decimal(double(known), 0);
    if (compact)
        return number + QLatin1Char('+');
    return filtered ? L(QStringLiteral("folder.count.atLeast"), QStringLiteral("at least %@"), number)
                    : L(QStringLiteral("folder.count.more"), QStringLiteral("more than %@"), number);
}

QString FolderWidget::displayName(const QString& name)
{
    return kit::isolatedName(name);
}

// Trailing slashes go first, but one character is left, so "/" ends up giving an empty text. A
// path without a slash is returned whole.
QString FolderWidget::lastComponent(const QString& path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? p : p.mid(slash + 1);
}

// Only "~" alone or before a slash is expanded. For "~/Docs", mid(1) keeps the slash, giving the
// home path followed by "/Docs"; "~name" is returned unchanged.
QString FolderWidget::expandedHome(const QString& path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

// The summary flag matters only without a kind, where it selects the filled folder.
QString FolderWidget::kindSymbol(std::optional<FolderKind> kind, bool summary)
{
    if (!kind)
        return summary ? QStringLiteral("folder.fill") : QStringLiteral("folder");
    switch (*kind) {
    case FolderKind::folder: return QStringLiteral("folder");
    case FolderKind::image: return QStringLiteral("photo");
    case FolderKind::document: return QStringLiteral("doc.text");
    case FolderKind::video: return QStringLiteral("film");
    case FolderKind::audio: return QStringLiteral("music.note");
    case FolderKind::archive: return QStringLiteral("shippingbox");
    case FolderKind::other: return QStringLiteral("doc");
    }
    // Reached only by a value outside the enumerators; it keeps every path returning a symbol.
    return QStringLiteral("doc");
}

FolderWidget::Plan FolderWidget::plan(WidgetSize size)
{
    using S = WidgetSize;
    // The braces below fill the fields by position, in the order Plan declares them, so reordering
    // the struct changes every row here. The small size has no grid columns, so its zero must not
    // be used as a divisor.
    Plan p;
    switch (size) {
    case S::small: p = {1, 1, true, 0, false, false}; break;
    case S::tall: p = {1, 3, false, 2, false, false}; break;
    case S::wide: p = {2, 1, false, 5, true, true}; break;
    case S::large: p = {2, 2, false, 3, true, true}; break;
    case S::banner: p = {4, 1, false, 5, true, true}; break;
    case S::wideTall: p = {3, 2, false, 4, true, true}; break;
    case S::huge: p = {3, 3, false, 4, true, true}; break;
    case S::panorama: p = {4, 2, false, 5, true, true}; break;
    // Sizes not named above get 4 × 3 pins, which is exactly maxPins; the smaller plans have room
    // for fewer.
    default: p = {4, 3, false, 5, true, true}; break;
    }
    return p;
}

// Takes the 8-point gaps out of each direction, divides by the cells, reserves 6 across and 20
// down per cell, and keeps the smaller result. For 300 × 140 with 4 columns and 2 rows that is
// min(63, 46) = 46. Columns and rows must be at least 1. The lower bound of 24 can exceed what a
// very small area holds.
double FolderWidget::pinSide(double width, double height, int columns, int rows)
{
    const double s = std::min((width - 8.0 * (columns - 1)) / columns - 6, (height - 8.0 * (rows - 1)) / rows - 20);
    return std::clamp(s, 24.0, 64.0);
}

} // namespace qv
