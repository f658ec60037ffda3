#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"
#include "services/files/FolderWatcher.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace qv {

// The "folder" kind: pinned folders as icons, or the live contents of one
// folder as a list or a grid; a click opens what was clicked through the
// desktop. The tile never moves, copies or deletes anything.
struct FolderWidget {
    FolderWidget() = delete;

    static const QString kind;
    static constexpr int maxPins = 12;
    // The most entries a tile draws, after sorting and filtering.
    static constexpr int maxShown = 240;

    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    enum class Style { list, grid };

    // The pinned paths: empty lines dropped, the first twelve, as stored.
    static QStringList pinnedFolders(const WidgetSettings* settings);
    static bool isFolderMode(const WidgetSettings* settings);
    // The stored "path" as it stands, else the user's Desktop folder.
    static QString path(const WidgetSettings* settings);
    static QString desktopFolder();
    // The entries of one kind (all without one), in the order given, the
    // first `maxShown` of them.
    static QList<FolderEntry> visible(const QList<FolderEntry>& entries, std::optional<FolderKind> filter, FolderSort sort);

    static const QList<FolderEntry>& demo();
    static const QStringList& demoPins();

    // A file size in decimal units, KB, MB or GB; empty for a folder or nothing.
    static QString sizeText(const FolderEntry& entry);
    // The number of entries of one kind (all without one) in a listing.
    static qsizetype matching(const QList<FolderEntry>& entries, std::optional<FolderKind> filter);
    // The count a tile shows: the number, or, when the listing stopped at its
    // limit, that there are more ("more than 20,000"; "at least 12" of one
    // kind); `compact` for the small tile's summary ("20,000+").
    static QString countText(qsizetype count, bool cut, bool filtered, bool compact = false);
    // A name drawn on one line and isolated from what stands beside it.
    static QString displayName(const QString& name);
    // The last path component of a path ("/a/b/" gives "b").
    static QString lastComponent(const QString& path);
    // A leading "~" as the home folder.
    static QString expandedHome(const QString& path);
    static QString kindSymbol(std::optional<FolderKind> kind, bool summary = false);

    struct Plan {
        int pinColumns = 3, pinRows = 2;
        bool summary = false;  // small: one summary button
        int gridColumns = 4;
        bool counts = true;    // the title bar's count and the rows' sizes
        bool middleCut = true; // names cut in the middle, else at the end
    };
    static Plan plan(WidgetSize size);
    // A pinned folder's icon side in an area of W × H for `columns` × `rows`.
    static double pinSide(double width, double height, int columns, int rows);
};

} // namespace qv
