#include "widgets/apps/AppsWidget.h"

#include "platform/AppIconCache.h"
#include "platform/DesktopEntries.h"
#include "platform/DesktopEntryIndex.h"
#include "platform/RunningApplications.h"
#include "settings/Localization.h"
#include "widgets/apps/AppsSettingsView.h"
#include "widgets/apps/AppsView.h"
#include "widgets/common/LauncherExamples.h"

#include <QFileInfo>
#include <QPainter>
#include <QSet>
#include <algorithm>

namespace qv {

const WidgetDefinition& AppsWidget::definition()
{
    // Built once, on the first call, and shared afterwards, so the returned reference stays valid.
    // The tile factory passes no parent: whoever calls it takes ownership of the new view.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new AppsView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new AppsSettingsView(instance, chrome); },
    };
    return definition;
}

// Accepts one path per line and keeps the first of any duplicates, in order: " /a ", "", "/b",
// "/a" become /a, /b. Unset text gives an empty list. Length is not capped here; appended and
// resolve apply listCapacity.
QStringList AppsWidget::parsePaths(const std::optional<QString>& text)
{
    QStringList out;
    QSet<QString> seen;
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    for (QStringView piece : QStringView(text.value_or(QString())).split(QLatin1Char('\n'))) {
        // Narrows the range from both ends, so blanks inside a path survive and a line of blanks
        // ends up empty and is dropped.
        qsizetype from = 0, to = piece.size();
        while (from < to && isBlank(piece.at(from)))
            ++from;
        while (to > from && isBlank(piece.at(to - 1)))
            --to;
        const QString path = piece.mid(from, to - from).toString();
        if (path.isEmpty() || seen.contains(path))
            continue;
        seen.insert(path);
        out << path;
    }
    return out;
}

// parsePaths reads this back unchanged as long as the paths are distinct, not empty, free of
// newlines and without blanks at either end.
QString AppsWidget::joinPaths(const QStringList& paths) { return paths.join(QLatin1Char('\n')); }

// Works on its own copy of the list. Paths already present keep their position, additions stop
// once listCapacity is reached, and a list that is already longer comes back whole rather than
// cut.
QStringList AppsWidget::appended(QStringList list, const QStringList& added)
{
    for (const QString& path : added) {
        if (list.size() >= listCapacity)
            break;
        if (!path.isEmpty() && !list.contains(path))
            list << path;
    }
    return list;
}

// Judges the text alone and does not touch the disk, so a path that passes may still not exist;
// resolve checks that.
bool AppsWidget::looksLikeEntry(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) && path.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive);
}

const QList<AppsStyle>& AppsWidget::allStyles()
{
    static const QList<AppsStyle> list = {AppsStyle::grid, AppsStyle::dock, AppsStyle::list, AppsStyle::tiles};
    return list;
}

std::optional<AppsStyle> AppsWidget::styleFromRaw(const QString& raw)
{
    // The parameter hides the function of the same name, hence the qualified call. Matching is
    // exact and case-sensitive, and unknown text yields nullopt so that the caller picks the
    // default.
    for (AppsStyle s : allStyles())
        if (AppsWidget::raw(s) == raw)
            return s;
    return std::nullopt;
}

QString AppsWidget::raw(AppsStyle style)
{
    // These strings are what styleFromRaw matches: changing one makes text stored earlier resolve
    // to grid. Without a default label the compiler can warn when a new style is not handled.
    switch (style) {
    case AppsStyle::dock: return QStringLiteral("dock");
    case AppsStyle::list: return QStringLiteral("list");
    case AppsStyle::tiles: return QStringLiteral("tiles");
    case AppsStyle::grid: break;
    }
    return QStringLiteral("grid");
}

QString AppsWidget::label(AppsStyle style)
{
    switch (style) {
    case AppsStyle::dock: return L(QStringLiteral("apps.style.dock"), QStringLiteral("Dock"));
    case AppsStyle::list: return L(QStringLiteral("apps.style.list"), QStringLiteral("List"));
    case AppsStyle::tiles: return L(QStringLiteral("apps.style.tiles"), QStringLiteral("Tiles"));
    case AppsStyle::grid: break;
    }
    return L(QStringLiteral("apps.style.grid"), QStringLiteral("Grid"));
}

QString AppsWidget::styleNote(AppsStyle style)
{
    switch (style) {
    case AppsStyle::dock:
        return L(QStringLiteral("apps.style.dock.note"), QStringLiteral("A row of large icons on a shelf that grow under the pointer."));
    case AppsStyle::list:
        return L(QStringLiteral("apps.style.list.note"), QStringLiteral("One line per app. The easiest to hit, and it reads long names."));
    case AppsStyle::tiles:
        return L(QStringLiteral("apps.style.tiles.note"), QStringLiteral("Each app on a card tinted with its own icon colour."));
    case AppsStyle::grid: break;
    }
    return L(QStringLiteral("apps.style.grid.note"), QStringLiteral("Icons in a grid, names underneath. Holds the most."));
}

// Unset or unknown text means grid. A stored list style is replaced by grid on small and tall
// tiles, while the stored text itself stays as it is.
AppsStyle AppsWidget::resolveStyle(const std::optional<QString>& text, WidgetSize size)
{
    const AppsStyle style = styleFromRaw(text.value_or(QString())).value_or(AppsStyle::grid);
    if (style == AppsStyle::list && (size == WidgetSize::small || size == WidgetSize::tall))
        return AppsStyle::grid;
    return style;
}

AppsGridShape AppsGridShape::of(AppsStyle style, WidgetSize size)
{
    struct Row {
        AppsGridShape grid, dock, tiles;
    };
    // Picks the row for the size first, then the style's column below: dock at wideTall gives {6,
    // 2}. The two sizes that break out share the last row, and list has no column of its own, so
    // it takes the grid one.
    const auto row = [&]() -> Row {
        switch (size) {
        case WidgetSize::small: return {{2, 2}, {2, 2}, {1, 1}};
        case WidgetSize::tall: return {{1, 4}, {1, 4}, {1, 3}};
        case WidgetSize::wide: return {{4, 1}, {4, 1}, {2, 1}};
        case WidgetSize::large: return {{3, 3}, {4, 2}, {2, 2}};
        case WidgetSize::banner: return {{6, 1}, {6, 1}, {4, 1}};
        case WidgetSize::wideTall: return {{5, 3}, {6, 2}, {3, 2}};
        case WidgetSize::huge: return {{5, 5}, {6, 3}, {3, 3}};
        case WidgetSize::panorama: return {{7, 3}, {8, 2}, {4, 2}};
        case WidgetSize::grand:
        case WidgetSize::extraLarge: break;
        }
        return {{7, 5}, {8, 3}, {4, 3}};
    }();
    switch (style) {
    case AppsStyle::dock: return row.dock;
    case AppsStyle::tiles: return row.tiles;
    case AppsStyle::grid:
    case AppsStyle::list: break;
    }
    return row.grid;
}

AppsWidget::IconSizing AppsWidget::iconSizing(const std::optional<QString>& text)
{
    // Relative to the fallback {1.0, 64}, "s" and "m" lower only the first number and "l" raises
    // only the second. Unset or unknown text gets the fallback.
    const QString t = text.value_or(QString());
    if (t == QLatin1String("s"))
        return {0.7, 64};
    if (t == QLatin1String("m"))
        return {0.85, 64};
    if (t == QLatin1String("l"))
        return {1.0, 88};
    return {1.0, 64};
}

bool AppsWidget::showsLabels(AppsStyle style, WidgetSize size, const std::optional<QString>& labels)
{
    // Checked before the stored choice, so "show" has no effect for dock and list. Without an
    // explicit choice, labels appear everywhere except for grid on a tall tile.
    if (style == AppsStyle::dock || style == AppsStyle::list)
        return false;
    if (labels == QStringLiteral("hide"))
        return false;
    if (labels == QStringLiteral("show"))
        return true;
    return !(style == AppsStyle::grid && size == WidgetSize::tall);
}

// Dots are on unless the text is exactly "hide"; unset or unknown text shows them.
bool AppsWidget::showsRunningDots(const std::optional<QString>& running) { return running != QStringLiteral("hide"); }

// Derives a card colour by averaging the icon's mostly opaque pixels at 8 by 8, then strengthening
// the saturation and limiting the brightness. A null icon, or one with no pixel opaque enough,
// gives plain white, which skips those limits.
QColor AppsWidget::tint(const QImage& icon)
{
    if (icon.isNull())
        return Qt::white;
    QImage sample(8, 8, QImage::Format_RGBA8888_Premultiplied);
    sample.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels of the image it draws on are read.
        QPainter p(&sample);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QImage source = icon;
        // Set on a local copy, so the caller's image keeps its own ratio.
        source.setDevicePixelRatio(1);
        p.drawImage(QRectF(0, 0, 8, 8), source, QRectF(QPointF(0, 0), QSizeF(source.size())));
    }
    double r = 0, g = 0, b = 0;
    int counted = 0;
    for (int y = 0; y < 8; ++y) {
        const uchar* line = sample.constScanLine(y);
        for (int x = 0; x < 8; ++x) {
            const uchar* px = line + 4 * x;
            // Faint pixels such as shadows and soft edges would skew the mean. Skipping them also
            // keeps the division by alpha below away from zero.
            if (px[3] < 128)
                continue;
            // Channels are stored multiplied by alpha, so dividing restores the real colour: a
            // channel of 64 at alpha 128 counts as 0.5, not 0.25.
            const double a = px[3] / 255.0;
            r += px[0] / 255.0 / a;
            g += px[1] / 255.0 / a;
            b += px[2] / 255.0 / a;
            ++counted;
        }
    }
    if (counted == 0)
        return Qt::white;
    const QColor mean = QColor::fromRgbF(float(std::min(r / counted, 1.0)), float(std::min(g / counted, 1.0)),
                                         float(std::min(b / counted, 1.0)));
    // A grey mean has no hue and reports -1, which fromHsvF accepts. Saturation 0.8 times 1.45 is
    // capped at 1, and a brightness of 0.95 comes down to 0.82.
    const float h = mean.hsvHueF();
    const float s = std::min(1.45f * mean.hsvSaturationF(), 1.0f);
    const float v = std::clamp(mean.valueF(), 0.42f, 0.82f);
    return QColor::fromHsvF(h, s, v);
}

// Order follows the paths, and duplicates are not removed here. The icon cache may be null:
// entries then have no icon and a white tint.
QList<AppsEntry> AppsWidget::resolve(const QStringList& paths, platform::AppIconCache* icons)
{
    QList<AppsEntry> out;
    for (const QString& path : paths) {
        // No style shows more than the list holds: a longer list (written
        // by other means) is read whole but only its first entries resolved.
        if (out.size() >= listCapacity)
            break;
        // Relative paths and files that are gone are dropped without using up capacity, since the
        // limit counts results rather than paths.
        const QFileInfo info(path);
        if (!info.isAbsolute() || !info.exists())
            continue;
        AppsEntry e;
        e.path = path;
        const std::optional<platform::DesktopEntries::Entry> entry = platform::DesktopEntries::entryAtPath(path);
        // The file exists but gives no entry: it keeps its place under its file name, marked
        // missing, without icon, computed tint or programs.
        if (!entry) {
            e.missing = true;
            e.name = info.fileName();
            out << e;
            continue;
        }
        e.name = entry->name;
        if (icons)
            e.icon = icons->entryIcon(*entry).value_or(QImage());
        e.tint = tint(e.icon);
        e.programs = platform::RunningApplications::programsOf(*entry);
        out << e;
    }
    return out;
}

// Built once. The example icon is loaded just to compute the tint; the entry itself carries the
// symbol instead of the image.
const QList<AppsEntry>& AppsWidget::examples()
{
    static const QList<AppsEntry> list = [] {
        QList<AppsEntry> out;
        for (const AppShortcut& s : LauncherExamples::shortcuts()) {
            AppsEntry e;
            e.path = s.path;
            e.name = s.name;
            e.symbol = s.symbol;
            e.tint = tint(LauncherExamples::icon(s.path, 16));
            out << e;
        }
        return out;
    }();
    return list;
}

// Order matters: resolvePreview keeps it, so earlier ids win when filled cuts the list.
const QStringList& AppsWidget::previewIDs()
{
    static const QStringList ids = {
        QStringLiteral("firefox-esr"),          QStringLiteral("thunderbird"),         QStringLiteral("org.gnome.Calendar"),
        QStringLiteral("rhythmbox"),            QStringLiteral("org.gnome.Shotwell"),  QStringLiteral("org.gnome.TextEditor"),
        QStringLiteral("org.gnome.Polari"),     QStringLiteral("org.gnome.Maps"),      QStringLiteral("org.gnome.Todo"),
        QStringLiteral("org.gnome.Cheese"),     QStringLiteral("org.gnome.Software"),  QStringLiteral("org.gnome.Settings"),
        QStringLiteral("org.gnome.Podcasts"),   QStringLiteral("org.gnome.Totem"),     QStringLiteral("com.github.johnfactotum.Foliate"),
        QStringLiteral("org.gnome.Weather"),    QStringLiteral("org.gnome.clocks"),    QStringLiteral("org.gnome.Calculator"),
        QStringLiteral("org.gnome.eog"),
    };
    return ids;
}

// Found apps come first and examples fill the rest up to listCapacity. An app present in both
// lists appears twice.
QList<AppsEntry> AppsWidget::filled(const QList<AppsEntry>& found, const QList<AppsEntry>& examples)
{
    return (found + examples).mid(0, listCapacity);
}

// Looks up the preview ids in the given folders and skips those not installed. Icons load through
// the passed lookup instead of a cache object, and programs stay unset.
QList<AppsEntry> AppsWidget::resolvePreview(const QStringList& folders, const platform::AppIconCache::Lookup& icons)
{
    const platform::DesktopEntries entries(folders);
    QList<AppsEntry> found;
    QSet<QString> seen;
    for (const QString& id : previewIDs()) {
        const auto entry = entries.entry(id);
        // Two ids can lead to the same file, so duplicates are detected by path rather than by id.
        if (!entry || seen.contains(entry->path))
            continue;
        seen.insert(entry->path);
        AppsEntry e;
        e.path = entry->path;
        e.name = entry->name.isEmpty() ? id : entry->name;
        e.icon = platform::AppIconCache::loadAnyThread(*entry, icons);
        e.tint = tint(e.icon);
        found << e;
    }
    return found;
}

QList<int> AppsWidget::seededRunning(const std::optional<QString>& seed)
{
    QList<int> out;
    for (const QString& part : seed.value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int i = part.toInt(&ok);
        // Converting back to text rejects loose spellings: "1,03, 4,x,7" gives 1 and 7. Negative
        // numbers and repeats pass, so checking the range is left to the caller.
        if (ok && part == QString::number(i))
            out << i;
    }
    return out;
}

} // namespace qv
