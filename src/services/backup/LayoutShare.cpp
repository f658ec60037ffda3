/*
 * Turns the widgets of a desktop into a JSON board that can be shared, and places a received board
 * on the desktop. Going out, makeBoard measures each qualifying widget from the leftmost and
 * topmost corners, sanitize strips its settings, and write saves what encode produces. Coming in,
 * offer reads and decodes the file, asks the user, and only then calls importBoard, which
 * sanitizes again because a file can hold anything. A malformed item refuses the whole document,
 * while a well-formed one that cannot be placed is only counted. Changes go to the GridStore and
 * ThemeStore passed in.
 */
#include "services/backup/LayoutShare.h"

#include "services/BuildWebsite.h"
#include "services/network/WebAddress.h"

#include "look/GlassStyle.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/RetiredKind.h"
#include "model/WidgetDefinition.h"
#include "model/WidgetRegistry.h"
#include "settings/Graphemes.h"
#include "settings/JsonFile.h"
#include "settings/Localization.h"
#include "settings/Numbers.h"
#include "settings/StoredFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>
#include <cmath>
#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcLayoutShare, "quorvane.share")

namespace qv::LayoutShare {

namespace {

using SortedJson = nlohmann::json; // std::map keys: written in sorted order

// Falls back from the given screen to the main screen, then to a fixed 1440 by 900 area, so that
// making and importing a board still have an area to measure against when no screen is known.
QRectF shareArea(const std::optional<ScreenInfo>& screen)
{
    if (screen)
        return screen->visibleFrame;
    if (const auto main = ScreenProvider::current().mainScreen())
        return main->visibleFrame;
    return QRectF(0, 0, 1440, 900);
}

// Left edge and top edge (y up) of an instance on the desktop.
QPointF desktopCorner(const WidgetInstance& instance, const QRectF& area)
{
    // With y pointing up, the top edge is the origin plus the height, and rows are subtracted from
    // it.
    const double top = area.y() + area.height();
    // One negative index is enough to drop the cell on both axes. The instance then takes a
    // diagonal cascade that repeats after eight steps: order 10 gives spread 2, so it sits 48 + 2
    // * 28 = 104 in from the left and from the top of the area.
    const bool noCell = instance.col < 0 || instance.row < 0;
    const int spread = instance.order % 8; // keeps the sign of order
    double x = 0;
    double y = 0;
    // A stored position wins over the cell, separately for each axis, so an instance with only
    // posX still takes its y from the row or the cascade.
    if (instance.posX)
        x = *instance.posX;
    else
        x = area.x() + 48 + (noCell ? spread * 28.0 : instance.col * cellPitch);
    if (instance.posY)
        y = *instance.posY;
    else
        y = top - 48 - (noCell ? spread * 28.0 : instance.row * cellPitch);
    return {x, y};
}

// Judges by the text alone and never touches the disk. The home folder is searched for anywhere in
// the value, so a path inside a longer text is caught too.
bool looksLikeFile(const QString& value)
{
    if (value.startsWith(QLatin1Char('/')) || value.startsWith(QLatin1Char('~'))
        || value.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return true;
    const QString home = QDir::homePath();
    // The length test matters when the home folder is "/": every value with a slash in it, web
    // addresses included, would otherwise count as a file.
    return home.size() > 1 && value.contains(home);
}

// An allow list: "none" passes whatever the target is, "url" passes with one of three schemes, and
// any other action is refused. A target without a scheme, such as "example", gives an empty scheme
// and fails. A new action therefore does not travel until it is added here.
bool safeClickAction(const WidgetSettings& settings)
{
    const QString action = settings.value(QStringLiteral("clickAction"));
    if (action == QLatin1String("none"))
        return true;
    if (action != QLatin1String("url"))
        return false;
    const QString scheme = QUrl(settings.value(QStringLiteral("clickTarget")).trimmed()).scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http")
           || scheme == QLatin1String("quorvane");
}

// The conversion to UTC has to come first, because the Z is a quoted literal and would otherwise
// label a local time as UTC. The form has whole seconds, which is what dateFromIso demands.
QString isoDate(const QDateTime& date) { return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'")); }

std::optional<QDateTime> dateFromIso(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    // The pattern only fixes the shape. "2024-02-30T10:00:00Z" matches it and is refused here,
    // because that day does not exist.
    QDateTime date = QDateTime::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

// Each reader answers none for a missing key or a wrong type.
std::optional<QString> textAt(const nlohmann::ordered_json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<double> numberAt(const nlohmann::ordered_json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    return Numbers::stored(*it);
}

// Checks form only. An unknown kind passes and is counted later by importBoard, whereas an unknown
// size or a setting that is not a string gives none, which makes decode refuse the whole document.
// Members with other names are ignored.
std::optional<Board::Item> itemFrom(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        return std::nullopt;
    Board::Item item;
    const auto kind = textAt(json, "kind");
    const auto sizeText = textAt(json, "size");
    const auto dx = numberAt(json, "dx");
    const auto dy = numberAt(json, "dy");
    if (!kind || !sizeText || !dx || !dy)
        return std::nullopt;
    const auto size = widgetSizeFromRaw(*sizeText);
    if (!size)
        return std::nullopt;
    item.kind = *kind;
    item.size = *size;
    item.dx = *dx;
    item.dy = *dy;
    // Settings may be absent, which leaves them unset, but if the member is there it must be an
    // object; even null is refused.
    if (const auto it = json.find("settings"); it != json.end()) {
        if (!it->is_object())
            return std::nullopt;
        WidgetSettings settings;
        for (const auto& [key, value] : it->items()) {
            if (!value.is_string())
                return std::nullopt;
            settings.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
        }
        item.settings = settings;
    }
    return item;
}

// Each member is optional, but one that is present must have the right type. The assignments
// inside the conditions store the value and test it in one step, so a null palette refuses the
// look instead of passing as a missing one.
std::optional<Board::Look> lookFrom(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        return std::nullopt;
    Board::Look look;
    if (json.contains("palette")) {
        if (!(look.palette = textAt(json, "palette")))
            return std::nullopt;
    }
    if (json.contains("glassStyle")) {
        if (!(look.glassStyle = textAt(json, "glassStyle")))
            return std::nullopt;
    }
    if (json.contains("glassStrength")) {
        if (!(look.glassStrength = numberAt(json, "glassStrength")))
            return std::nullopt;
    }
    return look;
}

bool finite(double value) { return std::isfinite(value); }

// "host (Kind)" for each address on this computer's own network that a tile of
// the board would read, as it would be placed; the host in its ASCII form, so
// that no look-alike letters or direction marks reach the dialog.
QStringList ownNetworkReads(const Board& board)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\R"));
    QStringList out;
    // Stops at the same maxItems as importBoard, so that tiles the import never reaches are not
    // named in the dialog.
    for (qsizetype i = 0; i < board.items.size() && i < maxItems; ++i) {
        const Board::Item& item = board.items[i];
        const auto definition = WidgetRegistry::definition(item.kind);
        // Uses the same cleaning as the import, so an address in a setting that sanitize removes
        // is not reported. A custom widget gets no settings from it and is passed over.
        const auto settings = sanitize(item.kind, item.settings);
        if (!definition || !settings)
            continue;
        for (const QString& key : WidgetRegistry::traits(item.kind).fetchedAddressKeys) {
            for (const QString& line : settings->value(key).split(lineBreak)) {
                const auto url = WebAddress::resolve(line);
                if (!url || !WebAddress::isLocalHost(url->host()))
                    continue;
                const QString entry =
                    QStringLiteral("%1 (%2)").arg(url->host(QUrl::EncodeUnicode), definition->metadata.displayName);
                // Two addresses on one host read by the same kind of widget give the same entry,
                // which is listed once.
                if (!out.contains(entry))
                    out << entry;
            }
        }
    }
    return out;
}

} // namespace

QString description(ShareError error)
{
    // Without a default branch the compiler can warn when a new ShareError has no sentence. The
    // empty text after the switch is reached only by a value outside the enumeration.
    switch (error) {
    case ShareError::unreadable: return L(QStringLiteral("share.error.unreadable"), QStringLiteral("The file could not be read."));
    case ShareError::wrongFormat: return L(QStringLiteral("share.error.wrong"), QStringLiteral("This is not a Quorvane board."));
    case ShareError::newer:
        return L(QStringLiteral("share.error.newer"),
                 QStringLiteral("This board was made with a newer version. Update the app first."));
    case ShareError::empty:
        return L(QStringLiteral("share.error.empty"), QStringLiteral("There is nothing on the desktop to share yet."));
    }
    return {};
}

// Setting names removed from every kind of widget, both when a board is made and when it is
// imported. The match is exact and case-sensitive, so a new setting with personal content needs
// its own entry here, or a place in the content keys of its kind.
const QSet<QString>& personalKeys()
{
    static const QSet<QString> keys{
        QStringLiteral("loc"),      QStringLiteral("locName"), QStringLiteral("locLat"), QStringLiteral("locLon"),
        QStringLiteral("calendars"), QStringLiteral("calendar"), QStringLiteral("list"),  QStringLiteral("lists"),
        QStringLiteral("listID"),   QStringLiteral("devices"), QStringLiteral("hidden"), QStringLiteral("uuid"),
        QStringLiteral("email"),    QStringLiteral("token"),   QStringLiteral("key"),    QStringLiteral("repo"),
    };
    return keys;
}

QString website()
{
    return QStringLiteral(QV_WEBSITE);
}

// Works on a copy and answers none when nothing is left, so callers need not tell empty settings
// from absent ones. It runs on the way out and again on the way in, and for the network list of
// the dialog; a rule added here holds for all three.
std::optional<WidgetSettings> sanitize(const QString& kind, const std::optional<WidgetSettings>& settings)
{
    if (!settings)
        return std::nullopt;
    // A custom widget's settings are its maker's own; none of them travel.
    if (kind.startsWith(QLatin1String("custom.")))
        return std::nullopt;
    WidgetSettings out = *settings;
    for (const QString& key : WidgetRegistry::contentKeys(kind))
        out.remove(key);
    // Nothing that arrives on a board runs a command.
    for (const QString& key : WidgetRegistry::traits(kind).commandKeys)
        out.remove(key);
    // The held mark goes together with the commands, so a board cannot bring its own value for it.
    out.remove(WidgetTraits::commandHeldKey);
    for (const QString& key : personalKeys())
        out.remove(key);
    // A received click action may only open a web address or the app's own links.
    if (out.contains(QStringLiteral("clickAction")) && !safeClickAction(out)) {
        // Action and target leave together; a target left behind would have no action to belong
        // to.
        out.remove(QStringLiteral("clickAction"));
        out.remove(QStringLiteral("clickTarget"));
    }
    // Showing on the lock screen is the receiver's choice where it may reveal something.
    if (out.value(QStringLiteral("lockScreen")) == QLatin1String("show")
        && WidgetRegistry::traits(kind).lockScreenNote)
        out.remove(QStringLiteral("lockScreen"));
    // Runs over whatever the key rules left, so a path or an overlong text is caught under a key
    // no list names. erase already returns the next entry, which is why only the other branch
    // advances the iterator.
    for (auto it = out.begin(); it != out.end();) {
        if (looksLikeFile(it.value()) || Graphemes::count(it.value()) > maxValueCharacters)
            it = out.erase(it);
        else
            ++it;
    }
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

std::variant<Board, ShareError> makeBoard(const QString& name, const GridStore& grid, const ThemeStore& theme,
                                          const std::optional<ScreenInfo>& screen)
{
    return makeBoard(name, grid.layout(), theme, screen);
}

std::variant<Board, ShareError> makeBoard(const QString& name, const GridLayout& layout, const ThemeStore& theme,
                                          const std::optional<ScreenInfo>& screen)
{
    QList<WidgetInstance> qualifying;
    for (const WidgetInstance& instance : layout.instances) {
        // Of a stack only the instance at index 0 is shared; an instance without an index counts
        // as 0.
        if (instance.stackIndex.value_or(0) != 0)
            continue;
        if (!WidgetRegistry::definition(instance.kind))
            continue;
        qualifying.append(instance);
    }
    if (qualifying.isEmpty())
        return ShareError::empty;

    const QRectF area = shareArea(screen);
    QList<QPointF> corners;
    corners.reserve(qualifying.size());
    // The infinities let the first corner set both limits. With y pointing up, the topmost corner
    // has the largest y, hence the maximum for top.
    double left = std::numeric_limits<double>::infinity();
    double top = -std::numeric_limits<double>::infinity();
    for (const WidgetInstance& instance : qualifying) {
        const QPointF corner = desktopCorner(instance, area);
        corners.append(corner);
        left = std::min(left, corner.x());
        top = std::max(top, corner.y());
    }

    Board board;
    board.format = currentFormat;
    board.app = appName;
    const QString version = QCoreApplication::applicationVersion();
    board.appVersion = version.isEmpty() ? QStringLiteral("dev") : version;
    board.name = name.trimmed();
    board.createdAt = QDateTime::currentDateTimeUtc();
    // corners runs parallel to qualifying, so one index serves both lists; filtering one without
    // the other would give widgets the wrong offsets.
    for (qsizetype i = 0; i < qualifying.size() && i < maxItems; ++i) {
        const WidgetInstance& instance = qualifying[i];
        // Offsets count right and down from the common corner. Corners (48, 852) and (208, 692)
        // give left 48 and top 852, so the items get (0, 0) and (160, 160). The sender's screen
        // position is not carried, only the arrangement.
        const double x = corners[i].x() - left;
        const double y = top - corners[i].y();
        const QSizeF pixels = instance.pixelSize();
        board.items.append({instance.kind, instance.size, std::round(x), std::round(y),
                            sanitize(instance.kind, instance.settings)});
        // The extent grows from the offsets before rounding plus the pixel size, to the farthest
        // right and bottom edge of the items taken. importBoard uses it to centre the board.
        board.width = std::max(board.width, x + pixels.width());
        board.height = std::max(board.height, y + pixels.height());
    }
    board.look = Board::Look{theme.current().id, GlassStyles::rawValue(theme.glassStyle()), theme.glassStrength()};
    return board;
}

// Answers none instead of writing a document with a value JSON cannot express: infinity and NaN
// have no JSON form, and the library would write them as null.
std::optional<QByteArray> encode(const Board& board)
{
    if (!finite(board.width) || !finite(board.height))
        return std::nullopt;
    SortedJson doc;
    doc["format"] = board.format;
    doc["app"] = board.app.toStdString();
    doc["appVersion"] = board.appVersion.toStdString();
    doc["name"] = board.name.toStdString();
    doc["createdAt"] = isoDate(board.createdAt).toStdString();
    doc["width"] = board.width;
    doc["height"] = board.height;
    // Created as an array so that a board without items is written as [], not null, which decode
    // would refuse. The settings object below is created explicitly for the same reason.
    SortedJson items = SortedJson::array();
    for (const Board::Item& item : board.items) {
        if (!finite(item.dx) || !finite(item.dy))
            return std::nullopt;
        SortedJson json;
        json["kind"] = item.kind.toStdString();
        json["size"] = rawValue(item.size).toStdString();
        json["dx"] = item.dx;
        json["dy"] = item.dy;
        if (item.settings) {
            SortedJson settings = SortedJson::object();
            for (auto it = item.settings->begin(); it != item.settings->end(); ++it)
                settings[it.key().toStdString()] = it.value().toStdString();
            json["settings"] = settings;
        }
        items.push_back(std::move(json));
    }
    doc["items"] = std::move(items);
    if (board.look) {
        SortedJson look = SortedJson::object();
        if (board.look->palette)
            look["palette"] = board.look->palette->toStdString();
        if (board.look->glassStyle)
            look["glassStyle"] = board.look->glassStyle->toStdString();
        if (board.look->glassStrength) {
            if (!finite(*board.look->glassStrength))
                return std::nullopt;
            look["glassStrength"] = *board.look->glassStrength;
        }
        doc["look"] = std::move(look);
    }
    // dump throws on a string that is not valid UTF-8; the exception becomes the same empty answer
    // as a number that is not finite.
    try {
        return QByteArray::fromStdString(doc.dump(2));
    } catch (const nlohmann::json::exception&) {
        return std::nullopt; // text that is not UTF-8
    }
}

// Checks the size before parsing, then the members, then the application name, and the format
// number last. A document is therefore called newer only if it otherwise has the shape of a board;
// one whose required members differ gets wrongFormat.
std::variant<Board, ShareError> decode(const QByteArray& bytes)
{
    if (bytes.size() > maxBytes)
        return ShareError::wrongFormat;
    nlohmann::ordered_json doc;
    if (!JsonFile::parse(bytes, doc) || !doc.is_object())
        return ShareError::wrongFormat;

    Board board;
    const auto formatIt = doc.find("format");
    // A number written as 1.0 is a floating-point value to the parser and is refused.
    if (formatIt == doc.end() || !formatIt->is_number_integer())
        return ShareError::wrongFormat;
    const auto app = textAt(doc, "app");
    const auto version = textAt(doc, "appVersion");
    const auto name = textAt(doc, "name");
    const auto created = textAt(doc, "createdAt");
    const auto width = numberAt(doc, "width");
    const auto height = numberAt(doc, "height");
    const auto itemsIt = doc.find("items");
    if (!app || !version || !name || !created || !width || !height || itemsIt == doc.end() || !itemsIt->is_array())
        return ShareError::wrongFormat;
    const auto createdAt = dateFromIso(*created);
    if (!createdAt || *width < 0 || *height < 0)
        return ShareError::wrongFormat;
    for (const auto& json : *itemsIt) {
        const auto item = itemFrom(json);
        if (!item)
            return ShareError::wrongFormat;
        board.items.append(*item);
    }
    if (const auto lookIt = doc.find("look"); lookIt != doc.end()) {
        board.look = lookFrom(*lookIt);
        if (!board.look)
            return ShareError::wrongFormat;
    }
    // The name must match exactly, which tells a board from other JSON that happens to have the
    // same members.
    if (*app != appName)
        return ShareError::wrongFormat;
    // Stored as a 64-bit number; anything from 2 up is newer.
    const auto format = formatIt->is_number_unsigned() ? std::int64_t(std::min<std::uint64_t>(
                                                             formatIt->get<std::uint64_t>(), 1u << 30))
                                                       : formatIt->get<std::int64_t>();
    // The cap above keeps huge unsigned numbers from turning negative in the conversion:
    // 18446744073709551615 becomes 1073741824 and is still reported as newer. Zero and negative
    // formats pass this test.
    if (format >= 2)
        return ShareError::newer;
    // Only the lower end needs a limit, as the value is below 2 here: -5000000000 becomes the
    // smallest int instead of wrapping.
    board.format = int(std::max<std::int64_t>(format, std::numeric_limits<int>::min()));
    board.app = *app;
    board.appVersion = *version;
    board.name = *name;
    board.createdAt = *createdAt;
    board.width = *width;
    board.height = *height;
    return board;
}

std::variant<Board, ShareError> read(const QString& path)
{
    const StoredFile::ReadBytes file = StoredFile::read(path, maxBytes);
    // Tested ahead of the status, so a file over the limit is described as not being a board, the
    // same answer decode gives for too many bytes.
    if (file.tooLarge)
        return ShareError::wrongFormat;
    if (file.status != StoredFile::ReadStatus::Ok)
        return ShareError::unreadable;
    return decode(file.bytes);
}

bool write(const Board& board, const QString& path, QString* error)
{
    // Encoding comes first, so a board that cannot be encoded leaves a file already at the path
    // untouched.
    const auto bytes = encode(board);
    if (!bytes) {
        if (error)
            *error = QStringLiteral("The board holds a value a board file cannot carry.");
        return false;
    }
    return StoredFile::writeAtomic(path, *bytes, error);
}

QString proposedFileName(const Board& board)
{
    // The name is the user's text: no folder separators, no hidden file, no
    // control characters, and a length every file system takes.
    QString name;
    for (const QChar c : board.name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            continue;
        name += c;
    }
    // Has to follow the removal of separators, which can bring a dot to the front: "../My/Board"
    // becomes "..MyBoard" and then "MyBoard".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // Cuts before trimming, so that a cut just after a space leaves no blank before the extension.
    name = name.left(100).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Quorvane Board");
    return name + QLatin1Char('.') + fileExtension;
}

// Returns the path only after a successful write. None covers both a cancelled dialog and a
// failure, but only the failure shows a warning, so the caller has no need to report it again.
std::optional<QString> saveInteractively(const Board& board, BoardDialogs& dialogs)
{
    const auto path = dialogs.chooseSavePath(
        proposedFileName(board),
        L(QStringLiteral("share.save.message"),
          QStringLiteral("Saves the widgets, their arrangement and settings, and the look. Notes, folders, places "
                         "and other personal content are left out.")));
    if (!path || path->isEmpty())
        return std::nullopt;
    QString error;
    if (!write(board, *path, &error)) {
        dialogs.warn(L(QStringLiteral("share.save.failed"), QStringLiteral("The board could not be saved.")), error);
        return std::nullopt;
    }
    return path;
}

QString caption(const QString& name)
{
    // A name of blanks alone counts as no name and gets the general sentence.
    const QString trimmed = name.trimmed();
    QString text = trimmed.isEmpty()
                       ? L(QStringLiteral("share.caption"), QStringLiteral("My desktop, made with Quorvane"))
                       : L(QStringLiteral("share.captionNamed"), QStringLiteral("\"%@\": my desktop, made with Quorvane"),
                           trimmed);
    text += QStringLiteral("\n\n#Quorvane #linux #desktop #widgets #setup");
    const QString site = website();
    if (!site.isEmpty())
        text += QLatin1Char('\n') + site;
    return text;
}

ImportResult importBoard(const Board& board, GridStore& grid, ThemeStore& theme, bool replacing, bool applyLook,
                         const std::optional<ScreenInfo>& screen)
{
    const QRectF area = shareArea(screen);
    const double areaTop = area.y() + area.height();
    // Centres the board but keeps its left and top edges 24 inside the area. On 1440 by 900, a 600
    // by 400 board gets left 420 and top 650; one 2000 wide would start at -280 and is moved to
    // 24. A board too large for the area runs over the right or bottom edge.
    const double left = std::max(area.x() + 24, area.center().x() - board.width * 0.5);
    const double top = std::min(area.center().y() + board.height * 0.5, areaTop - 24);

    ImportResult result;
    QList<WidgetInstance> added;
    for (qsizetype i = 0; i < board.items.size() && i < maxItems; ++i) {
        const Board::Item& item = board.items[i];
        const auto definition = WidgetRegistry::definition(item.kind);
        // Offsets no desktop could have would give no sensible cell or position.
        const bool placeable = finite(item.dx) && finite(item.dy) && std::abs(item.dx) <= maxOffset
                               && std::abs(item.dy) <= maxOffset;
        if (!definition || !placeable) {
            ++result.unavailable;
            continue;
        }
        // The nearest cell, never negative. The offset limit above is needed before this line,
        // since converting a double beyond the range of int is undefined.
        const int col = std::max(0, int(std::round(item.dx / cellPitch)));
        const int row = std::max(0, int(std::round(item.dy / cellPitch)));
        // The instance applies the retired-kind rule ("weatherdashboard" → weather, extraLarge).
        WidgetInstance instance(QUuid::createUuid(), item.kind, item.size, 0, 0, col, row, left + item.dx,
                                top - item.dy, sanitize(item.kind, item.settings));
        // Tests the size of the instance, not of the item, because the constructor may have
        // changed it.
        if (!definition->metadata.allowedSizes.contains(instance.size)) {
            ++result.unavailable;
            continue;
        }
        added.append(instance);
    }
    // Replacing is passed on only when there is something to add. Otherwise a board whose items
    // are all unavailable would clear the desktop and put nothing in its place.
    const GridStore::AppendResult appended = grid.append(added, replacing && !added.isEmpty());
    result.placed = appended.placed;
    result.refused = appended.refused;

    // The look follows the widgets: if none was placed, the user's theme stays as it is.
    if (applyLook && board.look && result.placed > 0) {
        if (const auto& palette = board.look->palette) {
            // Only the id of a built-in palette is selected. Any other id, such as that of a
            // palette the sender made, matches nothing and the current one stays.
            for (const Theme& builtIn : theme.builtIns()) {
                if (builtIn.id == *palette) {
                    theme.selectPalette(*palette);
                    break;
                }
            }
        }
        // The strength comes from the file and may be any number, so it is limited: 1.7 sets 1.0.
        if (const auto strength = board.look->glassStrength; strength && finite(*strength))
            theme.setGlassStrength(std::clamp(*strength, 0.0, 1.0));
        if (board.look->glassStyle) {
            if (const auto style = GlassStyles::fromRaw(*board.look->glassStyle))
                theme.setGlassStyle(*style);
        }
    }
    qCInfo(lcLayoutShare, "A board was imported: %d widgets placed.", result.placed);
    return result;
}

QString summary(const ImportResult& result)
{
    QStringList parts;
    // The first sentence is there even for 0, which takes the plural form; the other two appear
    // only when their count is above zero. One widget has its own text key, so a translation can
    // word it separately.
    parts << (result.placed == 1
                  ? L(QStringLiteral("share.imported.one"), QStringLiteral("%d widget added to your desktop."), 1)
                  : L(QStringLiteral("share.imported"), QStringLiteral("%d widgets added to your desktop."),
                      result.placed));
    if (result.refused > 0)
        parts << (result.refused == 1
                      ? L(QStringLiteral("share.refused.one"),
                          QStringLiteral("%d was skipped because you already have the most of that widget."), 1)
                      : L(QStringLiteral("share.refused"),
                          QStringLiteral("%d were skipped because you already have the most of that widget."),
                          result.refused));
    if (result.unavailable > 0)
        parts << (result.unavailable == 1
                      ? L(QStringLiteral("share.unknown.one"), QStringLiteral("%d is not available in this version."), 1)
                      : L(QStringLiteral("share.unknown"), QStringLiteral("%d are not available in this version."),
                          result.unavailable));
    return parts.join(QLatin1Char(' '));
}

// Nothing changes until the user has answered: the file is read, the question shown, and both
// stores are touched only by importBoard after add or replace. Cancelling leaves the desktop and
// the theme alone.
void offer(const QString& path, GridStore& grid, ThemeStore& theme, BoardDialogs& dialogs)
{
    const auto read = LayoutShare::read(path);
    if (const auto* error = std::get_if<ShareError>(&read)) {
        dialogs.warn(L(QStringLiteral("share.open.failed"), QStringLiteral("The board could not be opened.")),
                     description(*error));
        return;
    }
    const Board& board = std::get<Board>(read);
    const QString message =
        board.name.isEmpty()
            ? L(QStringLiteral("share.offer.title"), QStringLiteral("Add this board?"))
            : L(QStringLiteral("share.offer.titleNamed"), QStringLiteral("Add the board \"%@\"?"), board.name);
    QString body = L(QStringLiteral("share.offer.body"),
                     QStringLiteral("%d widgets. Your own widgets stay unless you choose to replace them."),
                     int(board.items.size()));
    if (QStringList reads = ownNetworkReads(board); !reads.isEmpty()) {
        constexpr int shown = 8;
        // Counted before the list is cut, or the remainder would be lost: 11 entries show the
        // first 8 and then "3 more".
        const qsizetype more = reads.size() - shown;
        if (more > 0) {
            reads = reads.mid(0, shown);
            reads << L(QStringLiteral("share.offer.ownNetwork.more"), QStringLiteral("%d more"), int(more));
        }
        body += QStringLiteral("\n\n")
                + L(QStringLiteral("share.offer.ownNetwork"),
                    QStringLiteral("Its tiles read from this computer's own network: %@. Add it only if you trust "
                                   "whoever made it."),
                    reads.join(QStringLiteral(", ")));
    }
    const QStringList buttons{L(QStringLiteral("share.offer.add"), QStringLiteral("Add to Desktop")),
                              L(QStringLiteral("share.offer.replace"), QStringLiteral("Replace Desktop")),
                              L(QStringLiteral("common.cancel"), QStringLiteral("Cancel"))};
    const BoardDialogs::Answer answer = dialogs.ask(message, body, buttons);
    if (answer == BoardDialogs::Answer::cancel)
        return;
    // Adding and replacing both take over the look; the answer decides only whether the present
    // widgets stay.
    const ImportResult result = importBoard(board, grid, theme, answer == BoardDialogs::Answer::replace, true);
    dialogs.inform(L(QStringLiteral("share.done.title"), QStringLiteral("Board added")), summary(result));
}

void openInteractively(GridStore& grid, ThemeStore& theme, BoardDialogs& dialogs)
{
    const auto path =
        dialogs.chooseOpenPath(L(QStringLiteral("share.open.message"), QStringLiteral("Choose a board somebody shared with you.")));
    // A cancelled or empty choice ends without a message; a chosen path goes through the same
    // question as a board opened in another way.
    if (path && !path->isEmpty())
        offer(*path, grid, theme, dialogs);
}

} // namespace qv::LayoutShare
