/*
 * Turns the setup in the data folder (configuration files, wallpapers and portable preferences)
 * into one JSON document and puts such a document back. Saving runs makeSnapshot, encode and an
 * atomic write. Loading runs readFile, check, a confirmation and importChecked, which backs up the
 * current setup, applies the new one and restarts. check makes the Checked value that apply takes,
 * so carried files are validated, and picked ones tamed, before the data folder changes.
 * readSummary is a cheaper path that skims a backup without building the document. Dialogs,
 * restart and clock are replaceable process-wide hooks.
 */
#include "LayoutBackup.h"

#include "JsonSkim.h"

#include "services/agentlink/AgentLink.h"
#include "BackupDialogs.h"
#include "model/LockScreenPolicy.h"
#include "model/WidgetAction.h"
#include "model/WidgetRegistry.h"
#include "platform/DesktopEntries.h"
#include "look/PersonalPalette.h"
#include "look/Theme.h"
#include "model/GridLayout.h"
#include "settings/AppPaths.h"
#include "settings/AppRole.h"
#include "settings/AppSettings.h"
#include "settings/Formatters.h"
#include "settings/JsonFile.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "settings/StoredFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <nlohmann/json.hpp>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcLayoutBackup, "quorvane.LayoutBackup")

namespace qv {

namespace {

using json = nlohmann::ordered_json;

const QString kWallpapers = QStringLiteral("Wallpapers");
const QString kBackups = QStringLiteral("Backups");
const QString kGrid = QStringLiteral("grid.json");

// Borrowed, not owned: whoever sets it must keep the object alive until it is replaced or set to
// null. Null selects the unattended dialogs.
BackupDialogs* g_dialogs = nullptr;
std::function<void()> g_relauncher;
std::function<QDateTime()> g_clock;

QString dataPath(const QString& name)
{
    return AppPaths::appSupportDir() + QLatin1Char('/') + name;
}

// A name that stays inside the wallpaper folder and is not hidden.
bool isPlainWallpaperName(const QString& name)
{
    // Names from a backup are joined to the folder path in apply, so a separator would lead
    // elsewhere. The leading dot test also catches "..": "sea.png" passes, "../sea.png" and
    // ".sea.png" do not.
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QByteArray jsonText(const QString& text)
{
    return QByteArray::fromStdString(json(text.toStdString()).dump());
}

void appendMap(QByteArray& out, const QMap<QString, QByteArray>& map)
{
    if (map.isEmpty()) {
        out += "{}";
        return;
    }
    out += "{\n";
    for (auto it = map.begin(); it != map.end(); ++it) {
        out += "    " + jsonText(it.key()) + ": \"" + it.value().toBase64() + '"';
        out += std::next(it) == map.end() ? "\n" : ",\n";
    }
    out += "  }";
}

// Standard Base64 with padding and nothing else; none for any other text.
std::optional<QByteArray> strictBase64(const std::string& text)
{
    // Padding brings every Base64 text to a multiple of four: "QUI=" gives the two bytes AB, while
    // "QUI" is refused here. Empty text passes and gives empty bytes.
    if (text.size() % 4 != 0)
        return std::nullopt;
    auto result = QByteArray::fromBase64Encoding(QByteArray::fromRawData(text.data(), qsizetype(text.size())),
                                                 QByteArray::AbortOnBase64DecodingErrors);
    if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return std::move(result.decoded);
}

// Each text is dropped once decoded, so the document and the decoded bytes
// are not both held whole.
std::optional<QMap<QString, QByteArray>> base64Map(json& object)
{
    if (!object.is_object())
        return std::nullopt;
    QMap<QString, QByteArray> map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One member that is no text, or no strict Base64, refuses the whole map, so a caller
        // never gets part of one.
        if (!it.value().is_string())
            return std::nullopt;
        auto bytes = strictBase64(it.value().get_ref<const std::string&>());
        if (!bytes)
            return std::nullopt;
        it.value() = nullptr;
        map.insert(QString::fromStdString(it.key()), *bytes);
    }
    return map;
}

std::optional<QDateTime> internetDate(const std::string& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$"));
    const QString s = QString::fromStdString(text);
    // The pattern fixes the form (UTC, whole seconds, no offset), and isValid below checks the
    // calendar: a 30 February matches the pattern but is no date.
    if (!form.match(s).hasMatch())
        return std::nullopt;
    QDateTime date = QDateTime::fromString(s, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

bool isPng(const QByteArray& bytes)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(signature))
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Asks the PNG reader for the size in the header and does not decode the pixels, so this tells
    // that the header reads, not that the whole picture does.
    QImageReader reader(&buffer, "png");
    return reader.canRead() && reader.size().isValid();
}

// The settings a picked file may bring: click actions only to web and own
// links, lock-screen showing only for kinds without a privacy note.
void tameSettings(const QString& kind, WidgetSettings& settings)
{
    if (settings.contains(QStringLiteral("clickAction"))) {
        const auto action = WidgetAction::kindFromString(settings.value(QStringLiteral("clickAction")));
        const bool allowed = action == WidgetActionKind::none
                             || (action == WidgetActionKind::url
                                 && WidgetAction::resolvedURL(settings.value(QStringLiteral("clickTarget"))));
        // A url action stays only when resolvedURL accepts its clickTarget, and a none action
        // stays as it is. Otherwise both keys go together, so no target stays behind for a refused
        // action.
        if (!allowed) {
            settings.remove(QStringLiteral("clickAction"));
            settings.remove(QStringLiteral("clickTarget"));
        }
    }
    if (settings.value(LockScreenPolicy::key) == QLatin1String("show") && LockScreenPolicy::privacyNote(kind))
        settings.remove(LockScreenPolicy::key);
    const WidgetTraits& traits = WidgetRegistry::traits(kind);
    // A command that came in the file waits until the user allows it here.
    for (const QString& key : traits.commandKeys)
        if (settings.contains(key))
            settings.insert(WidgetTraits::commandHeldKey, QStringLiteral("1"));
    // A launcher runs installed applications only: an entry elsewhere (one
    // that came beside the file, in Downloads or /tmp) would run its own Exec line.
    for (const QString& key : traits.launchEntryKeys) {
        if (!settings.contains(key))
            continue;
        const platform::DesktopEntries installed;
        QStringList kept;
        // The setting holds one path a line. Each is cleaned before the lookup, so it is judged by
        // where it leads: /usr/share/applications/../../../tmp/a.desktop becomes /tmp/a.desktop.
        for (const QString& line : settings.value(key).split(QLatin1Char('\n'))) {
            const QString path = QDir::cleanPath(line.trimmed());
            if (!path.isEmpty() && installed.idForPath(path))
                kept << path;
        }
        // Written back even when nothing was kept: the key then holds an empty text, not the
        // refused paths.
        settings.insert(key, kept.join(QLatin1Char('\n')));
    }
}

void tameForOutside(QList<WidgetInstance>& instances)
{
    for (WidgetInstance& instance : instances)
        if (instance.settings)
            tameSettings(instance.kind, *instance.settings);
}

// The same for instances inside other documents (the arrangements kept in
// layout profiles and per display set): every object with a text "kind" and
// an object "settings".
// Parsing bounded the depth, so the walk is bounded too.
void tameJsonInstances(json& value)
{
    if (value.is_array()) {
        for (json& element : value)
            tameJsonInstances(element);
        return;
    }
    if (!value.is_object())
        return;
    const auto kind = value.find("kind");
    const auto settings = value.find("settings");
    if (kind != value.end() && kind->is_string() && settings != value.end() && settings->is_object()) {
        WidgetSettings texts;
        // tameSettings works on a map of texts, so only text members are copied out; numbers,
        // lists and the like stay in the document as they are.
        for (auto it = settings->begin(); it != settings->end(); ++it)
            if (it.value().is_string())
                texts.insert(QString::fromStdString(it.key()), QString::fromStdString(it.value().get<std::string>()));
        // tameSettings changes the map in place. The copy lets the two loops below carry over just
        // the difference: keys it removed are erased, keys it changed or added are written.
        const WidgetSettings before = texts;
        tameSettings(QString::fromStdString(kind->get<std::string>()), texts);
        for (auto it = before.begin(); it != before.end(); ++it)
            if (!texts.contains(it.key()))
                settings->erase(it.key().toStdString());
        // A key absent from `before` reads as a null text, which equals an empty one; the contains
        // test makes sure that an added empty value is written too.
        for (auto it = texts.begin(); it != texts.end(); ++it)
            if (before.value(it.key()) != it.value() || !before.contains(it.key()))
                (*settings)[it.key().toStdString()] = it.value().toStdString();
    }
    // Goes into every member, also of an object just tamed, so instances nested at any depth are
    // reached.
    for (auto it = value.begin(); it != value.end(); ++it)
        tameJsonInstances(it.value());
}

// Why a carried file is refused by its owner's reader; empty when it reads.
// A picked grid comes back tamed.
QString checkCarried(const QString& name, QByteArray& bytes, LayoutBackup::Origin origin)
{
    // The size is tested before parsing, so an oversized file costs no document in memory.
    // custom-widgets.json and smart-layout-rules.json match no branch below and need only parse as
    // JSON.
    if (bytes.size() > LayoutBackup::MaxCarriedFileBytes)
        return QStringLiteral("too large");
    json doc;
    QString why;
    if (!JsonFile::parse(bytes, doc, &why))
        return why.isEmpty() ? QStringLiteral("not JSON") : why;
    if (name == kGrid) {
        auto layout = GridLayout::fromJson(doc, &why);
        if (!layout)
            return why.isEmpty() ? QStringLiteral("not an arrangement") : why;
        if (origin == LayoutBackup::Origin::picked) {
            tameForOutside(layout->instances);
            if (layout->heldInstances)
                tameForOutside(*layout->heldInstances);
            json out;
            if (!layout->toJson(out, &why))
                return why;
            // `bytes` now holds the arrangement's own output in place of the carried text, so what
            // apply later writes is the tamed arrangement.
            bytes = QByteArray::fromStdString(out.dump());
        }
    } else if (name == QLatin1String("theme.json")) {
        if (!Theme::fromJson(doc, &why))
            return why.isEmpty() ? QStringLiteral("not a theme") : why;
    } else if (name == QLatin1String("personal-palettes.json")) {
        if (!PersonalPalette::listFromJson(doc, &why))
            return why.isEmpty() ? QStringLiteral("not a list of palettes") : why;
    } else if ((name == QLatin1String("layout-profiles.json") || name == QLatin1String("topology.json"))
               && origin == LayoutBackup::Origin::picked) {
        // Both keep whole arrangements: the profiles' and each display set's.
        tameJsonInstances(doc);
        bytes = QByteArray::fromStdString(doc.dump());
    }
    return {};
}

bool removeFile(const QString& path, QString* why)
{
    const QFileInfo info(path);
    // exists() follows links, so a link to nothing counts as absent there; the second test has it
    // deleted too. Nothing at the path is success, which lets apply ask for files that were never
    // there.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink()) {
        *why = QStringLiteral("%1 is a folder").arg(info.fileName());
        return false;
    }
    if (!QFile::remove(path)) {
        *why = QStringLiteral("%1 could not be deleted").arg(info.fileName());
        return false;
    }
    return true;
}

void setReason(QString* out, const QString& why)
{
    if (out)
        *out = why;
}

void defaultRelaunch()
{
    if (AppRoles::current() == AppRole::Single) {
        // The command must hold at least the program, as takeFirst needs a non-empty list. _exit
        // then ends the process at once, without destructors or exit handlers that could still
        // write old state over the new files.
        QStringList command =
            AppSettings::relaunchCommand(QCoreApplication::applicationFilePath(), QCoreApplication::applicationPid());
        const QString program = command.takeFirst();
        if (!QProcess::startDetached(program, command))
            qCWarning(lcLayoutBackup, "The restart could not be started; the application ends without a successor.");
        ::_exit(0);
    }
    // Both processes end, so no old agent writes over the new files.
    AgentLink& link = AgentLink::shared();
    link.setTerminator([] { ::_exit(0); });
    link.restartAll();
}

} // namespace

QString LayoutBackup::describe(BackupError error)
{
    switch (error) {
    case BackupError::unreadable:
        return L(QStringLiteral("backup.error.unreadable"), QStringLiteral("The file could not be read."));
    case BackupError::wrongFormat:
        return L(QStringLiteral("backup.error.wrongFormat"), QStringLiteral("This is not a Quorvane layout file."));
    case BackupError::newerFormat:
        return L(QStringLiteral("backup.error.newer"),
                 QStringLiteral("This layout was saved by a newer version. Update the app first."));
    }
    return {};
}

namespace {

// Custom widgets in a file the user saves to share carry no source headers:
// their values are often keys. None when the widgets cannot be read, so that
// nothing unread leaves the machine.
std::optional<QByteArray> customWidgetsWithoutHeaders(const QByteArray& bytes)
{
    nlohmann::ordered_json doc;
    if (!JsonFile::parse(bytes, doc) || !doc.is_object())
        return std::nullopt;
    auto strip = [](nlohmann::ordered_json& source) {
        if (source.is_object())
            source.erase("headers");
    };
    // Sources sit in two places, a single `source` and a list `sources`, and both are stripped. A
    // widget that is no object is passed over and stays in the document.
    if (auto widgets = doc.find("widgets"); widgets != doc.end() && widgets->is_array())
        for (auto& widget : *widgets) {
            if (!widget.is_object())
                continue;
            if (auto main = widget.find("source"); main != widget.end())
                strip(*main);
            if (auto extra = widget.find("sources"); extra != widget.end() && extra->is_array())
                for (auto& source : *extra)
                    strip(source);
        }
    // Copying into nlohmann::json, whose objects are kept in key order, gives the same text for
    // the same content whatever the order in the file was.
    const nlohmann::json sorted = doc;
    try {
        // The strict handler throws on text that is not valid UTF-8; that becomes none here, and
        // exportInteractively then leaves the file out.
        return QByteArray::fromStdString(sorted.dump(2, ' ', false, nlohmann::json::error_handler_t::strict)) + '\n';
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace

// This list decides what a setup is: makeSnapshot reads these names, check drops others, and apply
// deletes a listed file that the backup lacks. A name added here is therefore also deleted when a
// backup without it is loaded.
const QStringList& LayoutBackup::configurationFiles()
{
    static const QStringList files = {kGrid,
                                      QStringLiteral("theme.json"),
                                      QStringLiteral("personal-palettes.json"),
                                      QStringLiteral("custom-widgets.json"),
                                      QStringLiteral("layout-profiles.json"),
                                      QStringLiteral("smart-layout-rules.json"),
                                      QStringLiteral("topology.json")};
    return files;
}

// The allow list for preferences. Keys outside it are neither saved by makeSnapshot nor changed by
// apply, and check counts them in keptHere. A listed key that a backup lacks is removed on
// loading, so adding a row also means that backups without the key reset it. The group is used for
// the text of the confirmation.
const QList<LayoutBackup::PortablePreference>& LayoutBackup::portablePreferences()
{
    using G = PreferenceGroup;
    static const QList<PortablePreference> table = {
        {"qvn_active_wallpaper", G::look},
        {"quorvane.tileCorner", G::look},
        {"quorvane.outlineWidth", G::look},
        {"quorvane.outlineColor", G::look},
        {"quorvane.desktopPicture.placement", G::look},
        {"quorvane.desktopPicture.color", G::look},
        {"quorvane.livebg.enabled", G::look},
        {"quorvane.livebg.weather", G::look},
        {"quorvane.glassStrength", G::glass},
        {"quorvane.glassClear", G::glass},
        {"quorvane.glassLiquid", G::glass},
        {"quorvane.glassTint", G::glass},
        {"quorvane.uniformColors", G::palettes},
        {"quorvane.exactColors", G::palettes},
        {"quorvane.perDisplayThemes", G::palettes},
        {"quorvane.energyMode", G::energy},
        {"quorvane.autoSaver", G::energy},
        {"quorvane.alwaysAnimate", G::energy},
        {"quorvane.lockScreenFPS", G::energy},
        {"quorvane.lockScreenAnimated", G::energy},
        {"quorvane.appLanguage", G::language},
        {"quorvane.hideDockIcon", G::window},
        {"quorvane.openWindowAtLaunch", G::window},
        {"quorvane.moveNeedsShift", G::window},
        {"quorvane.onlyOnShowDesktop", G::window},
        {"quorvane.keepWidgetsOnQuit", G::window},
        {"quorvane.desktop.snap", G::window},
        {"quorvane.haptics", G::window},
        {"quorvane.hotkey.toggleWidgets", G::window},
        {"quorvane.lockScreenEnabled", G::window},
        {"quorvane.lock.snapToGrid", G::window},
        {"quorvane.lock.keepSystemAreasClear", G::window},
        {"quorvane.sidebar.order", G::sidebar},
        {"quorvane.sidebar.hidden", G::sidebar},
        {"quorvane.gallery.favorites", G::sidebar},
        {"quorvane.backup.auto", G::backups},
        {"quorvane.backup.icloud", G::backups},
    };
    return table;
}

std::optional<LayoutBackup::PreferenceGroup> LayoutBackup::portableGroup(const QString& key)
{
    static const QHash<QString, PreferenceGroup> groups = [] {
        QHash<QString, PreferenceGroup> out;
        for (const PortablePreference& row : portablePreferences())
            out.insert(QString::fromLatin1(row.key), row.group);
        return out;
    }();
    const auto it = groups.constFind(key);
    if (it == groups.cend())
        return std::nullopt;
    return *it;
}

bool LayoutBackup::isPortableDefault(const QString& key)
{
    return portableGroup(key).has_value();
}

QString LayoutBackup::describe(PreferenceGroup group)
{
    switch (group) {
    case PreferenceGroup::look:
        return L(QStringLiteral("backup.group.look"), QStringLiteral("the look of tiles and the desktop"));
    case PreferenceGroup::glass: return L(QStringLiteral("backup.group.glass"), QStringLiteral("glass"));
    case PreferenceGroup::palettes: return L(QStringLiteral("backup.group.palettes"), QStringLiteral("palettes"));
    case PreferenceGroup::energy: return L(QStringLiteral("backup.group.energy"), QStringLiteral("energy mode"));
    case PreferenceGroup::language: return L(QStringLiteral("backup.group.language"), QStringLiteral("language"));
    case PreferenceGroup::window:
        return L(QStringLiteral("backup.group.window"), QStringLiteral("window and desktop choices"));
    case PreferenceGroup::sidebar: return L(QStringLiteral("backup.group.sidebar"), QStringLiteral("the sidebar"));
    case PreferenceGroup::backups:
        return L(QStringLiteral("backup.group.backups"), QStringLiteral("automatic backups"));
    }
    return {};
}

// Decides by names alone, without opening anything. A setup with only topology.json and no
// portable key gives false; theme.json beside it, or one portable key such as quorvane.tileCorner,
// gives true.
bool LayoutBackup::holdsUserSetup(const QStringList& fileNames, const QStringList& preferenceKeys)
{
    for (const QString& name : fileNames)
        if (name != QLatin1String("layout-profiles.json") && name != QLatin1String("topology.json"))
            return true;
    for (const QString& key : preferenceKeys)
        if (isPortableDefault(key))
            return true;
    return false;
}

std::optional<LayoutBackup::Snapshot> LayoutBackup::makeSnapshot(bool includeWallpapers, QString* why)
{
    Snapshot snapshot;
    const QString version = QCoreApplication::applicationVersion();
    snapshot.appVersion = version.isEmpty() ? QStringLiteral("dev") : version;
    const QDateTime moment = now().toUTC();
    // Cut to whole seconds because encode writes no fraction: a snapshot read back then has the
    // same exportedAt as the one in memory.
    snapshot.exportedAt = QDateTime::fromSecsSinceEpoch(moment.toSecsSinceEpoch(), Qt::UTC);
    for (const QString& name : configurationFiles()) {
        // Any status but Ok leaves the name out without failing the snapshot, so a setup where
        // some of the files were never written can be saved.
        StoredFile::ReadBytes read = StoredFile::read(dataPath(name), MaxCarriedFileBytes);
        if (read.status == StoredFile::ReadStatus::Ok)
            snapshot.files.insert(name, std::move(read.bytes));
    }
    if (includeWallpapers) {
        const QDir folder(dataPath(kWallpapers));
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
            if (!isPlainWallpaperName(name))
                continue;
            StoredFile::ReadBytes read = StoredFile::read(folder.filePath(name), MaxWallpaperBytes);
            if (read.status == StoredFile::ReadStatus::Ok)
                snapshot.wallpapers.insert(name, std::move(read.bytes));
        }
    }
    Preferences& preferences = Preferences::standard();
    QStringList portable = preferences.keys();
    portable.removeIf([](const QString& key) { return !isPortableDefault(key); });
    snapshot.defaults = preferences.writeJsonMap(portable);
    // Empty bytes count as a failure, the only one for which makeSnapshot returns none.
    if (snapshot.defaults.isEmpty()) {
        setReason(why, QStringLiteral("the preferences could not be written out"));
        return std::nullopt;
    }
    return snapshot;
}

QByteArray LayoutBackup::encode(const Snapshot& snapshot)
{
    // Base64 turns 3 bytes into 4 characters, and 64 is allowed for each entry's name and
    // punctuation: a file of 300 bytes is counted as 400 + 64 = 464. This is only an estimate to
    // avoid regrowing a large buffer; a longer name still fits, as the array grows.
    qsizetype size = 256 + snapshot.defaults.size() * 4 / 3;
    for (const auto& bytes : snapshot.files)
        size += bytes.size() * 4 / 3 + 64;
    for (const auto& bytes : snapshot.wallpapers)
        size += bytes.size() * 4 / 3 + 64;
    QByteArray out;
    out.reserve(size);
    // Members in sorted key order, one a line.
    out += "{\n  \"appVersion\": " + jsonText(snapshot.appVersion) + ",\n";
    out += "  \"defaults\": \"" + snapshot.defaults.toBase64() + "\",\n";
    // For a UTC time ISODate ends in Z, the one form internetDate accepts on the way back.
    out += "  \"exportedAt\": \"" + snapshot.exportedAt.toUTC().toString(Qt::ISODate).toLatin1() + "\",\n";
    out += "  \"files\": ";
    appendMap(out, snapshot.files);
    out += ",\n  \"format\": " + QByteArray::number(snapshot.format) + ",\n";
    out += "  \"wallpapers\": ";
    appendMap(out, snapshot.wallpapers);
    out += "\n}\n";
    return out;
}

// Takes the bytes by value so that it can let go of them early. Every refusal returns `result`
// with no snapshot. The six members must all be there with the right types, while further members
// are ignored.
LayoutBackup::Decoded LayoutBackup::decode(QByteArray bytes)
{
    Decoded result;
    json doc;
    const bool parsed = JsonFile::parse(bytes, doc);
    bytes = QByteArray(); // the parsed document holds all that is needed
    if (!parsed || !doc.is_object())
        return result;
    for (const char* member : {"appVersion", "defaults", "exportedAt", "files", "format", "wallpapers"})
        if (!doc.contains(member))
            return result;
    const json& format = doc["format"];
    if (!format.is_number_integer() || !doc["appVersion"].is_string() || !doc["defaults"].is_string()
        || !doc["exportedAt"].is_string())
        return result;
    Snapshot snapshot;
    // A number past the signed range is held at its maximum rather than wrapped to a negative one,
    // so 18446744073709551615 still counts as newer below.
    if (format.is_number_unsigned() && format.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        snapshot.format = std::numeric_limits<qint64>::max();
    else
        snapshot.format = format.get<qint64>();
    snapshot.appVersion = QString::fromStdString(doc["appVersion"].get<std::string>());
    const auto date = internetDate(doc["exportedAt"].get<std::string>());
    const auto defaults = strictBase64(doc["defaults"].get_ref<const std::string&>());
    if (!date || !defaults)
        return result;
    snapshot.exportedAt = *date;
    snapshot.defaults = *defaults;
    auto files = base64Map(doc["files"]);
    if (!files)
        return result;
    snapshot.files = std::move(*files);
    auto wallpapers = base64Map(doc["wallpapers"]);
    if (!wallpapers)
        return result;
    snapshot.wallpapers = std::move(*wallpapers);
    // Tested last, so only a document complete in every other way is reported as newer. Formats
    // below 2 are accepted; a newer one is returned without its snapshot.
    if (snapshot.format >= 2) {
        result.error = BackupError::newerFormat;
        return result;
    }
    result.snapshot = std::move(snapshot);
    return result;
}

LayoutBackup::Decoded LayoutBackup::readFile(const QString& path)
{
    StoredFile::ReadBytes read = StoredFile::read(path, MaxDocumentBytes);
    if (read.status != StoredFile::ReadStatus::Ok)
        return Decoded{std::nullopt, BackupError::unreadable};
    return decode(std::move(read.bytes));
}

namespace {

// The instances of a grid document counted, or 0 when it is no readable grid.
int skimmedWidgets(const QByteArray& grid)
{
    JsonSkim skim(std::string_view(grid.constData(), size_t(grid.size())));
    // -1 stands for no instances member and ends up as 0 in the return value. If the member comes
    // twice, the later one sets the count anew.
    int counted = -1;
    std::string_view key;
    if (!skim.beginObject())
        return 0;
    while (skim.nextMember(&key)) {
        if (key == "instances") {
            if (skim.peek() != '[')
                return 0;
            skim.beginArray();
            counted = 0;
            while (skim.nextElement()) {
                // Only objects count: {"pageCount":2,"instances":[{},{},5]} gives 2, as the 5 is
                // checked and passed but not counted.
                if (skim.peek() == '{')
                    ++counted;
                if (!skim.value(1))
                    return 0;
            }
            // nextElement gives false at the closing bracket and at broken syntax alike; done()
            // tells which it was.
            if (!skim.done())
                return 0;
        } else if (key == "pageCount") {
            // An n can only begin null, so a page count is either null or a number; anything else
            // makes the grid unreadable.
            if (skim.peek() == 'n' ? !skim.value(1) : !skim.number())
                return 0;
        } else if (!skim.value(1)) {
            return 0;
        }
    }
    return skim.done() && skim.atEnd() ? std::max(counted, 0) : 0;
}

// The members of a Base64 map: strings only; the grid's text and the names kept.
bool skimFiles(JsonSkim& skim, std::optional<std::string_view>* grid, QStringList* names)
{
    if (!skim.beginObject())
        return false;
    std::string_view key;
    while (skim.nextMember(&key)) {
        std::string_view text;
        if (!skim.string(&text))
            return false;
        // Handed out as a view into the skimmed bytes, with no copy; the caller has to keep those
        // bytes until it has decoded the text.
        if (grid && key == kGrid.toStdString())
            *grid = text;
        if (names)
            names->append(QString::fromUtf8(key.data(), qsizetype(key.size())));
    }
    return skim.done();
}

} // namespace

std::optional<LayoutBackup::Summary> LayoutBackup::readSummary(const QString& path)
{
    StoredFile::ReadBytes read = StoredFile::read(path, MaxDocumentBytes);
    if (read.status != StoredFile::ReadStatus::Ok)
        return std::nullopt;
    JsonSkim skim(std::string_view(read.bytes.constData(), size_t(read.bytes.size())));
    if (!skim.beginObject())
        return std::nullopt;
    // These views point into read.bytes, which therefore has to live unchanged to the end of the
    // method. Members may come in any order, so they are gathered first and judged after the loop.
    std::optional<std::string_view> date, format, grid, defaultsText;
    QStringList fileNames;
    bool formatInteger = false, appVersion = false, defaults = false, files = false, wallpapers = false;
    std::string_view key;
    while (skim.nextMember(&key)) {
        bool ok = true;
        if (key == "exportedAt") {
            std::string_view text;
            ok = skim.string(&text);
            date = text;
        } else if (key == "format") {
            // A format of another type is passed as valid syntax here and leaves `format` unset,
            // so the test after the loop refuses it. The minus sign is let through for negative
            // integers, which decode accepts as well.
            if (skim.peek() == '-' || (skim.peek() >= '0' && skim.peek() <= '9')) {
                std::string_view raw;
                ok = skim.number(&raw, &formatInteger);
                format = raw;
            } else {
                ok = skim.value(1);
                format.reset();
            }
        } else if (key == "appVersion") {
            ok = appVersion = skim.string();
        } else if (key == "defaults") {
            std::string_view text;
            ok = defaults = skim.string(&text);
            defaultsText = text;
        } else if (key == "files") {
            grid.reset();
            fileNames.clear();
            ok = files = skimFiles(skim, &grid, &fileNames);
        } else if (key == "wallpapers") {
            ok = wallpapers = skimFiles(skim, nullptr, nullptr);
        } else {
            ok = skim.value(1);
        }
        if (!ok)
            return std::nullopt;
    }
    if (!skim.done() || !skim.atEnd() || !date || !format || !formatInteger || !appVersion || !defaults || !files
        || !wallpapers)
        return std::nullopt;
    // A format of 2 or more (or past any integer) is a newer one.
    const std::string_view digits = *format;
    // JSON numbers have no leading zeros, so two digits mean at least 10. 0 and 1 pass, 2 and 10
    // do not, and -5 passes, which agrees with the test in decode.
    const bool negative = digits.front() == '-';
    if (!negative && (digits.size() > 1 || digits.front() >= '2'))
        return std::nullopt;
    const auto exported = internetDate(std::string(*date));
    if (!exported)
        return std::nullopt;
    Summary summary{*exported, 0};
    if (grid) {
        // A grid that is not strict Base64 refuses the backup, as in decode; one that decodes but
        // is no readable grid only gives a count of 0.
        const auto bytes = strictBase64(std::string(*grid));
        if (!bytes)
            return std::nullopt;
        summary.widgets = skimmedWidgets(*bytes);
    }
    // Only the keys count: preferences that do not read are found when
    // loaded, and more than a preferences file holds is no backup of ours.
    QStringList keys;
    // Four characters hold at most three bytes, so the decoded size is bounded beforehand: 4000
    // characters make at most 3000 bytes. When any of the three steps fails, the keys stay empty
    // and the file names alone decide holdsUserSetup.
    if (qint64(defaultsText->size()) / 4 * 3 <= Preferences::MaxFileBytes)
        if (const auto bytes = strictBase64(std::string(*defaultsText)))
            if (const auto map = Preferences::readJsonMap(*bytes))
                keys = map->keys();
    summary.holdsUserSetup = holdsUserSetup(fileNames, keys);
    return summary;
}

// Works on its own copy of the snapshot and gives either a Checked ready for apply or a problem
// for the log, stopping at the first refusal. Nothing on disk is touched. Taming happens only for
// Origin::picked; with Origin::own the files are validated and kept as they are.
LayoutBackup::CheckResult LayoutBackup::check(Snapshot snapshot, Origin origin)
{
    CheckResult result;
    QMap<QString, QByteArray> files;
    for (const QString& name : configurationFiles()) {
        auto it = snapshot.files.find(name);
        if (it == snapshot.files.end())
            continue;
        const QString why = checkCarried(name, *it, origin);
        if (!why.isEmpty()) {
            result.problem = QStringLiteral("%1 is refused: %2").arg(name, why);
            return result;
        }
        files.insert(name, *it);
    }
    // The map was rebuilt from the known names, so a file the backup carries under another name is
    // dropped without a message.
    snapshot.files = std::move(files);
    QMap<QString, QByteArray> wallpapers;
    for (auto it = snapshot.wallpapers.begin(); it != snapshot.wallpapers.end(); ++it) {
        // A name that is not plain is skipped, but a plain one with a bad picture refuses the
        // whole backup.
        if (!isPlainWallpaperName(it.key()))
            continue;
        if (it.value().size() > MaxWallpaperBytes || !isPng(it.value())) {
            result.problem = QStringLiteral("a wallpaper is not a PNG picture of at most 64 MiB");
            return result;
        }
        wallpapers.insert(it.key(), it.value());
    }
    snapshot.wallpapers = std::move(wallpapers);
    QString why;
    auto defaults = Preferences::readJsonMap(snapshot.defaults, &why);
    if (!defaults) {
        result.problem = QStringLiteral("the preferences are refused: %1").arg(why);
        return result;
    }
    const qsizetype carried = defaults->size();
    defaults->removeIf([](const QVariantMap::iterator& it) { return !isPortableDefault(it.key()); });
    Checked checked;
    // The difference before and after the filter: 12 carried keys of which 9 are portable give 3.
    checked.keptHere = int(carried - defaults->size());
    checked.carriesCustomWidgets = snapshot.files.contains(QStringLiteral("custom-widgets.json"));
    if (const auto grid = snapshot.files.constFind(kGrid); grid != snapshot.files.cend())
        checked.widgets = skimmedWidgets(*grid);
    checked.snapshot = std::move(snapshot);
    // snapshot.defaults still holds the carried bytes unfiltered; apply reads the filtered map set
    // here.
    checked.defaults = std::move(*defaults);
    checked.origin = origin;
    result.checked = std::move(checked);
    return result;
}

QString LayoutBackup::describeContents(const Checked& checked)
{
    QStringList lines;
    lines << L(QStringLiteral("backup.import.confirm.widgets"), QStringLiteral("Widgets in the file: %d."),
               checked.widgets);
    // The theme, palettes and wallpapers it carries count with the preferences.
    QList<PreferenceGroup> groups;
    // A group is added once for each key, so the list may hold it several times; the loop further
    // down asks only whether it is there and so names it once, in a fixed order.
    for (const PortablePreference& row : portablePreferences())
        if (checked.defaults.contains(QString::fromLatin1(row.key)))
            groups << row.group;
    if (!checked.snapshot.wallpapers.isEmpty())
        groups << PreferenceGroup::look;
    if (checked.snapshot.files.contains(QStringLiteral("theme.json"))
        || checked.snapshot.files.contains(QStringLiteral("personal-palettes.json")))
        groups << PreferenceGroup::palettes;
    QStringList names;
    // A new PreferenceGroup has to be listed here too, or its keys are applied without being named
    // in the confirmation.
    for (const PreferenceGroup group : {PreferenceGroup::look, PreferenceGroup::glass, PreferenceGroup::palettes,
                                        PreferenceGroup::energy, PreferenceGroup::language, PreferenceGroup::window,
                                        PreferenceGroup::sidebar, PreferenceGroup::backups})
        if (groups.contains(group))
            names << describe(group);
    lines << (names.isEmpty() ? L(QStringLiteral("backup.import.confirm.setsNothing"),
                                  QStringLiteral("It sets none of your preferences."))
                              : L(QStringLiteral("backup.import.confirm.sets"), QStringLiteral("It sets: %@."),
                                  names.join(QStringLiteral(", "))));
    if (checked.keptHere > 0)
        lines << L(QStringLiteral("backup.import.confirm.keptHere"),
                   QStringLiteral("%d other settings in it are not taken over: service addresses, accounts, "
                                  "approvals and consents stay as they are on this computer."),
                   checked.keptHere);
    return lines.join(QLatin1Char('\n'));
}

QString LayoutBackup::backupsFolder(QString* why)
{
    const QString path = dataPath(kBackups);
    const QFileInfo info(path);
    // A link named Backups would send the copies to another place, so it is refused before mkpath,
    // which would accept a link to a folder.
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        setReason(why, QStringLiteral("Backups is not a plain folder"));
        return {};
    }
    if (!QDir().mkpath(path)) {
        setReason(why, QStringLiteral("the Backups folder could not be made"));
        return {};
    }
    // Set on each call, so that a folder that already existed with wider permissions is narrowed
    // to its owner too. The outcome is judged by the writability test that follows.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!QFileInfo(path).isWritable()) {
        setReason(why, QStringLiteral("the Backups folder takes no files"));
        return {};
    }
    return path;
}

// Writes the whole setup with its wallpapers and, unlike exportInteractively, keeps the custom
// widgets' headers, as the copy stays in the data folder.
bool LayoutBackup::backUpCurrentSetup(QString* why)
{
    const QString folder = backupsFolder(why);
    if (folder.isEmpty())
        return false;
    const auto snapshot = makeSnapshot(true, why);
    if (!snapshot)
        return false;
    const QString stamp = QLocale::c().toString(now().toLocalTime(), QStringLiteral("yyyy-MM-dd-HHmmss"));
    return StoredFile::writeAtomic(folder + QStringLiteral("/before-import-") + stamp + QStringLiteral(".qvnlayout"),
                                   encode(*snapshot), why);
}

// Makes the data folder match the backup in three steps: files, wallpapers, preferences. It stops
// at the first failure and leaves the earlier steps in place; putting the old setup back is
// importChecked's task. Wallpapers are only added or overwritten, so a picture the backup does not
// carry stays in the folder.
bool LayoutBackup::apply(const Checked& checked, QString* why)
{
    QString reason;
    const auto fail = [&](const QString& text) {
        setReason(why, text);
        return false;
    };
    for (const QString& name : configurationFiles()) {
        const QString path = dataPath(name);
        auto it = checked.snapshot.files.find(name);
        // A listed file the backup lacks is deleted. Left in place, an old theme.json, say, would
        // mix with the new arrangement.
        if (it != checked.snapshot.files.end()) {
            if (!StoredFile::writeAtomic(path, *it, &reason))
                return fail(QStringLiteral("%1 could not be written: %2").arg(name, reason));
        } else if (!removeFile(path, &reason)) {
            return fail(reason);
        }
    }
    const QString wallpapers = dataPath(kWallpapers);
    if (!checked.snapshot.wallpapers.isEmpty() && !QDir().mkpath(wallpapers))
        return fail(QStringLiteral("the Wallpapers folder could not be made"));
    for (auto it = checked.snapshot.wallpapers.begin(); it != checked.snapshot.wallpapers.end(); ++it)
        if (!StoredFile::writeAtomic(wallpapers + QLatin1Char('/') + it.key(), it.value(), &reason))
            return fail(QStringLiteral("a wallpaper could not be written: %1").arg(reason));

    Preferences& preferences = Preferences::standard();
    // Listed keys the backup does not set are removed, so no old choice is left among the loaded
    // ones; keys outside the list are not touched.
    for (const QString& key : preferences.keys())
        if (isPortableDefault(key) && !checked.defaults.contains(key))
            preferences.remove(key);
    for (auto it = checked.defaults.begin(); it != checked.defaults.end(); ++it)
        if (isPortableDefault(it.key()))
            preferences.setValue(it.key(), it.value());
    // Written out now because the default restart ends the process with _exit, after which nothing
    // more would be saved.
    preferences.sync();
    if (!preferences.lastError().isEmpty())
        return fail(preferences.lastError());
    return true;
}

// Expects a Checked from check; asking the user is the caller's business. The order matters:
// rollback in memory, copy on disk, apply, restart. Without the copy on disk nothing is changed.
bool LayoutBackup::importChecked(const Checked& checked, const QString& fileName)
{
    const QString failed = L(QStringLiteral("backup.import.failed"), QStringLiteral("The layout could not be loaded."));
    QString why;
    std::optional<Checked> rollback;
    // Taken before apply changes anything. Origin::own skips the taming, so a failed load puts the
    // user's own commands and click actions back as they were. When no snapshot can be made, or
    // check refuses it, rollback stays empty.
    if (const auto current = makeSnapshot(true))
        rollback = check(*current, Origin::own).checked;
    if (!backUpCurrentSetup(&why)) {
        qCWarning(lcLayoutBackup, "The current setup could not be backed up; %s was not loaded.",
                  qUtf8Printable(fileName));
        dialogs().warn(failed, why);
        return false;
    }
    if (!apply(checked, &why)) {
        qCWarning(lcLayoutBackup, "Loading %s failed; the previous setup is put back.", qUtf8Printable(fileName));
        if (rollback)
            apply(*rollback);
        dialogs().warn(failed, why);
        return false;
    }
    qCInfo(lcLayoutBackup, "layout imported from %s — relaunching", qUtf8Printable(fileName));
    relaunch();
    return true;
}

void LayoutBackup::relaunch()
{
    if (g_relauncher)
        g_relauncher();
    else
        defaultRelaunch();
}

QString LayoutBackup::exportInteractively()
{
    const QString proposed = QStringLiteral("Quorvane Layout ")
                             + Formatters::date(QStringLiteral("yyyy-MM-dd HH.mm"))->format(now())
                             + QStringLiteral(".qvnlayout");
    const QString path = dialogs().chooseSaveFile(
        proposed, L(QStringLiteral("backup.export.message"),
                    QStringLiteral("Saves every widget, its settings and position, the theme and your preferences.")));
    if (path.isEmpty())
        return {};
    QString why;
    auto snapshot = makeSnapshot(true, &why);
    if (snapshot) {
        const QString custom = QStringLiteral("custom-widgets.json");
        // Headers are stripped only from the snapshot in memory; the user's own file keeps them.
        // If stripping gives none, the file is left out of the export and the rest is still saved.
        if (const auto it = snapshot->files.find(custom); it != snapshot->files.end()) {
            if (auto stripped = customWidgetsWithoutHeaders(*it))
                *it = std::move(*stripped);
            else
                snapshot->files.erase(it);
        }
    }
    if (snapshot && StoredFile::writeAtomic(path, encode(*snapshot), &why)) {
        qCInfo(lcLayoutBackup, "layout exported to %s", qUtf8Printable(QFileInfo(path).fileName()));
        return path;
    }
    dialogs().warn(L(QStringLiteral("backup.export.failed"), QStringLiteral("The layout could not be saved.")), why);
    return {};
}

void LayoutBackup::importInteractively()
{
    const QString path = dialogs().chooseOpenFile(
        L(QStringLiteral("backup.import.message"),
          QStringLiteral("Choose a saved layout. Your current setup is kept as a backup first.")));
    if (path.isEmpty())
        return;
    const QString fileName = QFileInfo(path).fileName();
    const QString failed = L(QStringLiteral("backup.import.failed"), QStringLiteral("The layout could not be loaded."));
    Decoded decoded = readFile(path);
    if (!decoded.snapshot) {
        qCWarning(lcLayoutBackup, "%s was refused: %s", qUtf8Printable(fileName),
                  qUtf8Printable(describe(decoded.error)));
        dialogs().warn(failed, describe(decoded.error));
        return;
    }
    // Origin::picked turns the taming on, as the file may come from someone else. The count and
    // groups shown in the confirmation are then those of the tamed setup that will be applied.
    CheckResult result = check(std::move(*decoded.snapshot), Origin::picked);
    if (!result.checked) {
        qCWarning(lcLayoutBackup, "%s was refused: %s", qUtf8Printable(fileName), qUtf8Printable(result.problem));
        dialogs().warn(failed, describe(BackupError::wrongFormat));
        return;
    }
    QString body = L(QStringLiteral("backup.import.confirm.body"),
                     QStringLiteral("All widgets and settings are replaced with the ones in the file, then Quorvane "
                                    "restarts. Your current setup is saved to a backup first."));
    if (result.checked->carriesCustomWidgets)
        body += QLatin1Char(' ')
                + L(QStringLiteral("backup.import.confirm.custom"),
                    QStringLiteral("The custom widgets in the file come with it."));
    body += QStringLiteral("\n\n") + describeContents(*result.checked);
    // Up to this point no part of the setup has changed, so cancelling needs no undoing.
    if (!dialogs().confirm(L(QStringLiteral("backup.import.confirm.title"), QStringLiteral("Load this layout?")), body,
                           L(QStringLiteral("backup.import.confirm.ok"), QStringLiteral("Load and Restart")),
                           L(QStringLiteral("common.cancel"), QStringLiteral("Cancel"))))
        return;
    importChecked(*result.checked, fileName);
}

namespace {

// Every question is answered as a cancel, so exportInteractively and importInteractively return
// without writing anything when no dialogs are set. A warning from importChecked still reaches the
// log.
class UnattendedBackupDialogs final : public BackupDialogs {
public:
    QString chooseSaveFile(const QString&, const QString&) override { return {}; }
    QString chooseOpenFile(const QString&) override { return {}; }
    bool confirm(const QString&, const QString&, const QString&, const QString&) override { return false; }
    void warn(const QString& message, const QString& informative) override
    {
        qCWarning(lcLayoutBackup).noquote() << message << informative;
    }
};

} // namespace

BackupDialogs& BackupDialogs::unattended()
{
    static UnattendedBackupDialogs dialogs;
    return dialogs;
}

void LayoutBackup::setDialogs(BackupDialogs* dialogs)
{
    g_dialogs = dialogs;
}

BackupDialogs& LayoutBackup::dialogs()
{
    return g_dialogs ? *g_dialogs : BackupDialogs::unattended();
}

// An empty function brings back defaultRelaunch.
void LayoutBackup::setRelauncher(std::function<void()> relaunch)
{
    g_relauncher = std::move(relaunch);
}

void LayoutBackup::setClock(std::function<QDateTime()> now)
{
    g_clock = std::move(now);
}

QDateTime LayoutBackup::now()
{
    // The time for exportedAt, the before-import file name and the proposed export name all comes
    // from here, so a clock set by setClock moves them together.
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

} // namespace qv
