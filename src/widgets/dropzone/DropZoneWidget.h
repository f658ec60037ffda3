#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace qv {

// One parked file: its name at the time of the drop and a reference to it.
struct DropZoneItem {
    QString name;
    QString bookmark;
    friend bool operator==(const DropZoneItem&, const DropZoneItem&) = default;

    // The file while something exists where the reference points; none else.
    std::optional<QString> filePath() const;
};

// The stored list in "items": a compact JSON array of {"name","bookmark"},
// oldest first, at most twelve.
namespace DropZoneStore {
inline constexpr int maxItems = 12;
QString encode(const QList<DropZoneItem>& items);
// A bad element is skipped; text that is no array, or past 1 MB, is empty.
QList<DropZoneItem> decode(const std::optional<QString>& text);
// The list after a drop: each file once, moved to the end when parked
// already, the twelve newest kept. URLs that name no existing local file are
// skipped.
QList<DropZoneItem> adding(const QList<QUrl>& urls, QList<DropZoneItem> list);
} // namespace DropZoneStore

// The "dropzone" kind: a shelf of up to twelve parked files, dropped on the
// tile and dragged out again; files are never copied, moved or deleted.
struct DropZoneWidget {
    DropZoneWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    static const QList<DropZoneItem>& mockItems();

    struct Plan {
        int columns = 4;
        int maxVisible = 12;
        double spacing = 8;
        double inset = 10;
        bool compact = false;
        bool countOnly = false; // the header's count without words
        double emptyGlyph = 24;
        bool emptySecondLine = true;
    };
    static Plan plan(WidgetSize size, int itemCount);
    // The symbol a sample cell draws for a name's extension.
    static QString previewSymbol(const QString& name);
};

} // namespace qv
