/*
 * Supplies what the tile and its settings share: the factories for both, the text form of the
 * parked list, and the plan of columns and spacing for each size. A drop passes through decode,
 * adding and encode in that order. Unreadable text becomes an empty list and not an error, so
 * callers need no failure path.
 */
#include "widgets/dropzone/DropZoneWidget.h"

#include "services/files/FileReference.h"
#include "widgets/dropzone/DropZoneSettingsView.h"
#include "widgets/dropzone/DropZoneView.h"

#include <QDir>
#include <QFileInfo>
#include <nlohmann/json.hpp>

namespace qv {

const WidgetDefinition& DropZoneWidget::definition()
{
    // Built on the first call and shared. Both factories return a new widget without a parent, so
    // the caller must take ownership.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new DropZoneView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new DropZoneSettingsView(instance, chrome); },
    };
    return definition;
}

std::optional<QString> DropZoneItem::filePath() const
{
    return FileReference::resolve(bookmark);
}

QString DropZoneStore::encode(const QList<DropZoneItem>& items)
{
    // The ordered kind keeps "name" ahead of "bookmark"; the plain one would sort the keys.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const DropZoneItem& i : items)
        array.push_back({{"name", i.name.toStdString()}, {"bookmark", i.bookmark.toStdString()}});
    // An indent of -1 keeps the text on one line, and replace swaps invalid UTF-8 for a substitute
    // character where the default would throw.
    return QString::fromStdString(array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

QList<DropZoneItem> DropZoneStore::decode(const std::optional<QString>& text)
{
    QList<DropZoneItem> out;
    if (!text || text->isEmpty() || text->size() > 1024 * 1024)
        return out;
    const QByteArray bytes = text->toUtf8();
    // With exceptions turned off, malformed text gives a discarded value, which the array check
    // then turns away.
    const nlohmann::json j = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!j.is_array())
        return out;
    for (const nlohmann::json& e : j) {
        // One bad element costs itself, not the list.
        if (!e.is_object() || !e.contains("name") || !e.contains("bookmark") || !e["name"].is_string() || !e["bookmark"].is_string())
            continue;
        out.append({QString::fromStdString(e["name"].get<std::string>()), QString::fromStdString(e["bookmark"].get<std::string>())});
    }
    return out;
}

QList<DropZoneItem> DropZoneStore::adding(const QList<QUrl>& urls, QList<DropZoneItem> list)
{
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        // Also strips a trailing slash. Without that a folder such as "/a/Photos/" would get an
        // empty file name.
        const QString path = QDir::cleanPath(url.toLocalFile());
        const std::optional<QString> bookmark = FileReference::make(path);
        if (!bookmark)
            continue;
        const DropZoneItem item{QFileInfo(path).fileName(), *bookmark};
        // An accented letter can be one code point or two; both spellings must compare equal. The
        // item itself keeps the name as it came.
        const QString name = item.name.normalized(QString::NormalizationForm_C);
        list.removeIf([&](const DropZoneItem& old) {
            return old.bookmark == item.bookmark && old.name.normalized(QString::NormalizationForm_C) == name;
        });
        list.append(item);
    }
    // Trimmed from the front, where the oldest are: twelve parked and three new make 15, so the
    // first 3 go.
    if (list.size() > maxItems)
        list.remove(0, list.size() - maxItems);
    return list;
}

const QList<DropZoneItem>& DropZoneWidget::mockItems()
{
    // The bookmarks must differ from one another, as the demo's fades are keyed by them.
    static const QList<DropZoneItem> items{{QStringLiteral("Invoice.pdf"), QStringLiteral("mock-1")},
                                           {QStringLiteral("Screenshot.png"), QStringLiteral("mock-2")},
                                           {QStringLiteral("Notes.md"), QStringLiteral("mock-3")}};
    return items;
}

DropZoneWidget::Plan DropZoneWidget::plan(WidgetSize size, int count)
{
    Plan p;
    switch (size) {
    case WidgetSize::small: return {2, 2, 4, 6, true, true, 18, false};
    case WidgetSize::wide: {
        // Up to three files get wide cells with names. From the fourth on there are five narrow
        // columns without names, so four files leave one column blank.
        const int c = count <= 3 ? 3 : 5;
        return {c, c, 4, 6, count > 3, false, 24, true};
    }
    case WidgetSize::tall: return {3, 6, 8, 10, false, false, 24, true};
    default: return p;
    }
}

QString DropZoneWidget::previewSymbol(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts no extension, so ".png" gets the plain document, while "Photo.JPG" is
    // lowered to "jpg" and gets the photo.
    const QString ext = dot > 0 ? name.mid(dot + 1).toLower() : QString();
    if (ext == QLatin1String("pdf"))
        return QStringLiteral("doc.richtext");
    if (ext == QLatin1String("png") || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("heic"))
        return QStringLiteral("photo");
    if (ext == QLatin1String("md") || ext == QLatin1String("txt"))
        return QStringLiteral("text.alignleft");
    return QStringLiteral("doc");
}

} // namespace qv
