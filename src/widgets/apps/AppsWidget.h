#pragma once

#include "platform/AppIconCache.h"

#include "model/WidgetDefinition.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

namespace platform {
class AppIconCache;
class DesktopEntryIndex;
} // namespace platform

enum class AppsStyle { grid, dock, list, tiles };

// How many apps a style shows at a size: columns × rows.
struct AppsGridShape {
    int columns = 1;
    int rows = 1;
    int capacity() const { return columns * rows; }
    static AppsGridShape of(AppsStyle style, WidgetSize size);
    friend bool operator==(const AppsGridShape&, const AppsGridShape&) = default;
};

// One launcher entry: a chosen .desktop file (or an example), its shown name,
// icon and card colour. A chosen path that is no application entry is kept,
// marked missing, and is never started.
struct AppsEntry {
    QString path;
    QString name;
    QImage icon;        // null: drawn from `symbol` (examples) or as the missing glyph
    QString symbol;     // examples only
    QColor tint = Qt::white;
    bool missing = false;
    QStringList programs; // what /proc shows of it when it runs
};

// The "apps" kind: applications the user chose, as a grid, dock, list or
// tiles, started with a click.
struct AppsWidget {
    AppsWidget() = delete;

    static const QString kind;
    static constexpr int listCapacity = 35;

    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // The ordered, unique paths of a stored "apps" value: split at line feeds,
    // each trimmed of spaces and tabs, blanks and repeats dropped.
    static QStringList parsePaths(const std::optional<QString>& text);
    static QString joinPaths(const QStringList& paths);
    // `list` with the new paths appended in order, skipping those it holds,
    // until it has 35.
    static QStringList appended(QStringList list, const QStringList& added);
    // Whether a dropped or chosen file may be an application entry.
    static bool looksLikeEntry(const QString& path);

    static std::optional<AppsStyle> styleFromRaw(const QString& raw);
    static QString raw(AppsStyle style);
    static QString label(AppsStyle style);
    static const QList<AppsStyle>& allStyles(); // grid, dock, list, tiles
    // The stored style, else grid; list is grid at small and tall.
    static AppsStyle resolveStyle(const std::optional<QString>& text, WidgetSize size);
    static QString styleNote(AppsStyle style);

    struct IconSizing {
        double factor = 1;
        double cap = 64;
    };
    static IconSizing iconSizing(const std::optional<QString>& text);
    static bool showsLabels(AppsStyle style, WidgetSize size, const std::optional<QString>& labels);
    static bool showsRunningDots(const std::optional<QString>& running);

    // The card colour of an icon: the mean of its opaque pixels in an 8 × 8
    // sample, saturated by 1.45 and its brightness kept within 0.42…0.82;
    // white when nothing is at least half opaque.
    static QColor tint(const QImage& icon);

    // The entries of stored paths, in order: a path where nothing exists is
    // left out; one that exists but is no application entry is kept missing;
    // at most 35 entries.
    static QList<AppsEntry> resolve(const QStringList& paths, platform::AppIconCache* icons);
    // The 35 example apps of pictures.
    static const QList<AppsEntry>& examples();
    // The desktop-file ids previews look for, in order (19).
    static const QStringList& previewIDs();
    // Any thread: the preview apps installed in `folders`, in the order of
    // previewIDs(), each entry's file once, their icons found by `icons`
    // (AppIconCache::loadAnyThread). Previews show them before the examples.
    static QList<AppsEntry> resolvePreview(const QStringList& folders, const platform::AppIconCache::Lookup& icons);
    static QList<AppsEntry> filled(const QList<AppsEntry>& found, const QList<AppsEntry>& examples);

    // The positions a "_running" seed lists.
    static QList<int> seededRunning(const std::optional<QString>& seed);
};

} // namespace qv
