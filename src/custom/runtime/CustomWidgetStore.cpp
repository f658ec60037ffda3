/*
 * Keeps the list of custom widgets in memory and mirrors it to one JSON file, with a second file
 * beside it for earlier and deleted versions. Reading runs from StoredFile through readWidgetFile,
 * which saves what it can from a damaged file, to load; every edit changes m_widgets and then goes
 * through save, which writes the whole list anew. Edits that replace or delete a widget put the
 * old state into m_history first. FileSync calls reload, which signals only real differences. A
 * file of an unknown format sets m_readOnly, and save then refuses to write.
 */
#include "CustomWidgetStore.h"

#include "CustomRuntimeLog.h"
#include "CustomWidgetRuntime.h"
#include "custom/document/CustomCoding.h"
#include "custom/document/CustomFileSource.h"
#include "custom/document/CustomHostAccess.h"
#include "custom/importer/CustomWidgetImporter.h"
#include "settings/AppPaths.h"
#include "settings/FileSync.h"
#include "settings/Localization.h"
#include "settings/StoredFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <cmath>
#include <nlohmann/json.hpp>

namespace qv {

namespace {

// One factory for the whole process, shared by all stores. Being a local static, it is constructed
// on first use, so it can be set before a store exists.
CustomWidgetStore::ViewFactory& storeViewFactory()
{
    static CustomWidgetStore::ViewFactory factory;
    return factory;
}

// Side files keep ASCII digits whatever the interface language.
QString sideStamp(const QDateTime& at)
{
    // Fixed-width fields from year down to second make the alphabetical order of the names their
    // order in time, which sameNewestSideFile relies on.
    return QLocale::c().toString(at.toLocalTime(), QStringLiteral("yyyy-MM-dd-HHmmss"));
}

// The default kind is unreadable, so each early return of readWidgetFile reports a file with
// nothing usable. Tolerant means something was lost or the schema was not a plain integer.
// unknownSchema is independent of the kind: schema 7 with sound entries reads as strict and is
// still never rewritten.
struct ReadOutcome {
    enum class Kind { strict, tolerant, unreadable } kind = Kind::unreadable;
    QList<CustomWidgetDefinition> widgets;
    int unreadable = 0;
    std::optional<qint64> schema;
    // A schema written as anything but a whole number of at most 6: a format
    // this program does not know, so the file is never rewritten.
    bool unknownSchema = false;
};

// Each byte that is no part of a UTF-8 character becomes an escaped NUL, so
// that the text still parses and only the entries holding one are lost.
QByteArray markedBadBytes(const QByteArray& bytes)
{
    QByteArray out;
    // A replaced byte grows from one to six, so the spare 64 bytes cover twelve bad bytes before
    // the buffer has to grow.
    out.reserve(bytes.size() + 64);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = b[i];
        int length = 0;
        // The range allowed for the second byte. Some lead bytes narrow it below; later bytes
        // always use the full 80 to BF.
        unsigned char low = 0x80, high = 0xBF;
        if (c < 0x80)
            length = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            // E0 followed by less than A0 would be an overlong form, and ED followed by more than
            // 9F a surrogate; neither is valid UTF-8.
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            // F0 followed by less than 90 is overlong, and F4 followed by more than 8F lies beyond
            // U+10FFFF.
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        }
        // The length test comes first, so a character cut off at the end of the file counts as bad
        // and the loop below never reads past the buffer.
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = b[i + k];
            valid = k == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
        }
        if (valid) {
            out.append(bytes.constData() + i, length);
            i += length;
        } else {
            out.append("\\u0000");
            // Only the lead byte is given up and the next byte is judged afresh. In C3 28, C3
            // becomes the escape and 28 stays as an ordinary parenthesis, so a quote after a bad
            // byte still closes its string.
            ++i;
        }
    }
    return out;
}

// Looks through the keys as well as the string values at every depth, since a bad byte may have
// stood in either.
bool holdsNul(const nlohmann::ordered_json& value)
{
    // Iterative: a document's depth is already capped, but the walk need not rely on it.
    std::vector<const nlohmann::ordered_json*> pending{&value};
    while (!pending.empty()) {
        const nlohmann::ordered_json* v = pending.back();
        pending.pop_back();
        if (v->is_string() && v->get_ref<const std::string&>().find('\0') != std::string::npos)
            return true;
        if (v->is_structured())
            for (auto it = v->begin(); it != v->end(); ++it) {
                if (v->is_object() && it.key().find('\0') != std::string::npos)
                    return true;
                pending.push_back(&*it);
            }
    }
    return false;
}

// The strict reading when every part is sound, else the readable entries.
ReadOutcome readWidgetFile(const QByteArray& original)
{
    ReadOutcome out;
    // A byte that is no UTF-8 costs the entry it stands in, not the file.
    const bool badBytes = !QUtf8StringView(original).isValidUtf8();
    const QByteArray bytes = badBytes ? markedBadBytes(original) : original;
    auto parsed = CustomCoding::parse(bytes);
    if (!std::holds_alternative<nlohmann::ordered_json>(parsed))
        return out;
    const auto& root = std::get<nlohmann::ordered_json>(parsed);
    if (!root.is_object() || !root.contains("widgets") || !root.at("widgets").is_array())
        return out;
    // Strict needs an integer schema. A missing one, or 6.0 written as a float, makes the reading
    // tolerant even if every entry decodes.
    bool strict = root.contains("schema") && root.at("schema").is_number_integer();
    if (strict)
        out.schema = root.at("schema").get<qint64>();
    if (root.contains("schema")) {
        const auto& given = root.at("schema");
        // A float counts as whole if it has no fraction: 6.0 is accepted as known, while 6.5, 7
        // and "6" are unknown. A missing schema never gets here and leaves unknownSchema false.
        // isfinite guards the floor comparison, as infinity equals its own floor.
        const bool whole = given.is_number_integer()
            || (given.is_number_float() && std::isfinite(given.get<double>()) && std::floor(given.get<double>()) == given.get<double>());
        out.unknownSchema = !whole || given.get<double>() > double(CustomWidgetStore::schema);
    }
    if (badBytes)
        strict = false;
    for (const auto& entry : root.at("widgets")) {
        // Searched only when bytes were replaced. In a file of valid UTF-8 an escaped NUL is the
        // author's own text and is left to the decoder.
        if (badBytes && holdsNul(entry)) {
            ++out.unreadable;
            continue;
        }
        try {
            // Each entry is decoded in its own try, so one bad widget costs only itself and the
            // order of the others is kept.
            out.widgets.append(CustomCoding::definition(entry));
        } catch (const CustomDecodeError&) {
            strict = false;
            ++out.unreadable;
        } catch (const nlohmann::json::exception&) {
            strict = false;
            ++out.unreadable;
        }
    }
    out.kind = strict ? ReadOutcome::Kind::strict : ReadOutcome::Kind::tolerant;
    return out;
}

// True if any earlier side file holds exactly these bytes, tried from the newest back. A damaged
// file is loaded again at each start and reload; without this test each load would leave another
// identical copy.
bool sameNewestSideFile(const QString& file, const QByteArray& bytes)
{
    const QFileInfo info(file);
    const QDir dir = info.dir();
    const QStringList copies =
        dir.entryList({info.completeBaseName() + QStringLiteral(".*.partly-unreadable.json")}, QDir::Files, QDir::Name);
    for (auto it = copies.crbegin(); it != copies.crend(); ++it) {
        const auto read = StoredFile::read(dir.filePath(*it), bytes.size());
        if (read.status == StoredFile::ReadStatus::Ok && read.bytes == bytes)
            return true;
    }
    return false;
}

} // namespace

CustomWidgetStore::CustomWidgetStore(Options options, QObject* parent) : QObject(parent), m_options(std::move(options))
{
    // An empty path selects the standard file. FileSync is told which case it is, and is created
    // only after the first load, so reload cannot run before there is a list to compare with. A
    // store opened read-only gets no sync.
    const bool standard = m_options.filePath.isEmpty();
    m_file = standard ? standardFile() : m_options.filePath;
    load();
    if (!m_options.readOnly)
        m_sync = std::make_unique<FileSync>(m_file, ProcessBridge::Channel::custom, standard, [this] { reload(); });
}

CustomWidgetStore::~CustomWidgetStore() = default;

QString CustomWidgetStore::standardFile()
{
    return QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("custom-widgets.json"));
}

// Derived from the widgets file, so a store with its own path also has its own history:
// custom-widgets.json goes with custom-widgets.history.json in the same folder.
QString CustomWidgetStore::historyPath() const
{
    const QFileInfo info(m_file);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".history.json"));
}

QDateTime CustomWidgetStore::now() const
{
    return m_options.clock ? m_options.clock() : QDateTime::currentDateTimeUtc();
}

std::optional<CustomWidgetDefinition> CustomWidgetStore::definition(const QUuid& id) const
{
    for (const auto& w : m_widgets)
        if (w.id == id)
            return w;
    return std::nullopt;
}

// A kind is the prefix followed by the widget's id as text. Another prefix, text that is no id,
// and an id not in the list all give nullopt.
std::optional<CustomWidgetDefinition> CustomWidgetStore::definitionForKind(const QString& kind) const
{
    if (!kind.startsWith(CustomWidgetDefinition::kindPrefix()))
        return std::nullopt;
    const auto id = CustomWidgetDefinition::uuidFromText(kind.mid(CustomWidgetDefinition::kindPrefix().size()));
    return id ? definition(*id) : std::nullopt;
}

// The whole list is searched for the exact name before case is ignored, so asking for "clock"
// finds "clock" even when "Clock" stands earlier.
std::optional<CustomWidgetDefinition> CustomWidgetStore::definitionNamed(const QString& name) const
{
    for (const auto& w : m_widgets)
        if (w.name == name)
            return w;
    for (const auto& w : m_widgets)
        if (w.name.compare(name, Qt::CaseInsensitive) == 0)
            return w;
    return std::nullopt;
}

// Definitions are built on first request and kept until save or reload clears the cache. A kind
// that is not found is not cached, so a widget that appears later is found at the next call.
std::shared_ptr<const WidgetDefinition> CustomWidgetStore::widgetDefinition(const QString& kind)
{
    if (const auto it = m_cache.constFind(kind); it != m_cache.constEnd())
        return *it;
    const auto found = definitionForKind(kind);
    if (!found)
        return nullptr;
    auto made = makeWidgetDefinition(*found);
    m_cache.insert(kind, made);
    return made;
}

std::shared_ptr<const WidgetDefinition> CustomWidgetStore::makeWidgetDefinition(const CustomWidgetDefinition& d) const
{
    auto out = std::make_shared<WidgetDefinition>();
    WidgetMetadata& m = out->metadata;
    m.kind = d.kind();
    m.displayName = d.name;
    m.symbol = d.symbol;
    m.allowedSizes = d.sizes.isEmpty() ? QList<WidgetSize>{WidgetSize::small, WidgetSize::wide, WidgetSize::large}
                                       : d.sizes;
    // Large wins wherever it is allowed; otherwise the first listed size is used. Sizes of small
    // and wide give small, and an empty list, which allows all three above, gives large.
    m.defaultSize = m.allowedSizes.contains(WidgetSize::large) ? WidgetSize::large : m.allowedSizes.first();
    m.refresh = RefreshCadence::every(1.0);
    if (const auto& factory = storeViewFactory())
        out->makeView = factory(m.kind);
    return out;
}

// To be set before definitions are requested: those already cached keep the makeView they were
// built with.
void CustomWidgetStore::setViewFactory(ViewFactory factory) { storeViewFactory() = std::move(factory); }

// Checks only the form of the kind, not whether the widget is in the list, so a tile whose widget
// is gone still gets a view.
TileViewFactory CustomWidgetStore::missingView(const QString& kind) const
{
    if (!kind.startsWith(CustomWidgetDefinition::kindPrefix())
        || !CustomWidgetDefinition::uuidFromText(kind.mid(CustomWidgetDefinition::kindPrefix().size())))
        return {};
    const auto& factory = storeViewFactory();
    return factory ? factory(kind) : TileViewFactory();
}

void CustomWidgetStore::load()
{
    // Read ahead of the early returns below, so the history is taken even when the widgets file is
    // missing or unreadable. A history that cannot be read or decoded leaves m_history as it was.
    if (const auto h = StoredFile::read(historyPath(), maxFileBytes); h.status == StoredFile::ReadStatus::Ok)
        if (auto decoded = CustomWidgetHistory::decode(h.bytes))
            m_history = std::move(*decoded);
    m_unreadable = 0;
    const auto read = StoredFile::read(m_file, maxFileBytes);
    // A missing file is no failure: the list stays as it is, which at a reload means the widgets
    // already in memory.
    if (read.status == StoredFile::ReadStatus::Missing)
        return;
    ReadOutcome outcome;
    if (read.status == StoredFile::ReadStatus::Ok)
        outcome = readWidgetFile(read.bytes);
    auto sanitizedAll = [](const QList<CustomWidgetDefinition>& list) {
        QList<CustomWidgetDefinition> out;
        out.reserve(list.size());
        for (const auto& w : list)
            out.append(w.sanitized());
        return out;
    };
    switch (outcome.kind) {
    case ReadOutcome::Kind::tolerant:
        m_unreadable = outcome.unreadable;
        // The raw bytes are set aside because the next save writes only the entries that were
        // understood. An unknown schema needs no copy, as that file is never rewritten.
        if (!m_options.readOnly && !outcome.unknownSchema && !sameNewestSideFile(m_file, read.bytes)) {
            const QFileInfo info(m_file);
            const QString side = info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + sideStamp(now()) +
                                                     QStringLiteral(".partly-unreadable.json"));
            QString error;
            if (!StoredFile::writeAtomic(side, read.bytes, &error))
                qCWarning(lcCustom, "The readable copy of the custom widgets could not be written: %s",
                          qUtf8Printable(error));
        }
        m_widgets = sanitizedAll(outcome.widgets);
        break;
    case ReadOutcome::Kind::strict:
        m_widgets = sanitizedAll(outcome.widgets);
        break;
    case ReadOutcome::Kind::unreadable:
        if (!m_options.readOnly)
            AppPaths::quarantineUnreadable(m_file);
        qCWarning(lcCustom, "The custom widgets file could not be read and was moved aside.");
        // save sets this back to true once a write succeeds. The return leaves m_widgets
        // untouched.
        m_healthy = false;
        return;
    }
    // A newer format keeps the file as it is: this program would drop what it does not know.
    m_readOnly = outcome.unknownSchema;
    if (m_readOnly)
        qCWarning(lcCustom, "The custom widgets file is of a newer or unknown format; it is shown and never rewritten.");
}

// load emits nothing itself, so the state is compared before and after, and a reload that finds
// the same content stays silent.
void CustomWidgetStore::reload()
{
    const auto before = m_widgets;
    const auto historyBefore = m_history;
    const int unreadableBefore = m_unreadable;
    load();
    if (m_unreadable != unreadableBefore)
        emit unreadableChanged();
    if (m_widgets != before) {
        // Cleared before the signal, so that listeners asking for a definition do not get the old
        // one.
        m_cache.clear();
        emit widgetsChanged();
    }
    if (!(m_history == historyBefore))
        emit historyChanged();
}

CustomWidgetStore::SaveResult CustomWidgetStore::save()
{
    // Done even when saving is refused or fails, because callers may already have changed
    // m_widgets.
    m_cache.clear();
    if (m_readOnly || m_options.readOnly) {
        qCWarning(lcCustom, "The custom widgets were not saved: the file is of a newer format or only read here.");
        return SaveResult::readOnly;
    }
    nlohmann::json doc = nlohmann::json::object();
    doc["schema"] = schema;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& w : m_widgets)
        list.push_back(CustomCoding::writeSorted(w));
    doc["widgets"] = std::move(list);
    QByteArray bytes;
    try {
        // The strict handler throws on text that is not valid UTF-8. The document is encoded in
        // full before the file is touched, so such a failure leaves the old file intact.
        bytes = QByteArray::fromStdString(doc.dump(2, ' ', false, nlohmann::json::error_handler_t::strict));
    } catch (const nlohmann::json::exception&) {
        qCWarning(lcCustom, "The custom widgets could not be encoded; nothing was written.");
        return SaveResult::failed;
    }
    bytes.append('\n');
    QString error;
    if (!StoredFile::writeAtomic(m_file, bytes, &error)) {
        qCWarning(lcCustom, "The custom widgets could not be saved: %s", qUtf8Printable(error));
        return SaveResult::failed;
    }
    m_healthy = true;
    if (m_sync)
        m_sync->didWrite();
    return SaveResult::saved;
}

void CustomWidgetStore::saveHistory()
{
    if (m_readOnly || m_options.readOnly)
        return;
    const QByteArray bytes = m_history.encoded();
    QString error;
    // Empty bytes count as a failed encoding and are never written, so the history on disk is not
    // replaced by an empty file.
    if (bytes.isEmpty() || !StoredFile::writeAtomic(historyPath(), bytes, &error))
        qCWarning(lcCustom, "The custom widgets' history could not be saved: %s", qUtf8Printable(error));
    // Emitted even if the write failed, since the history in memory has changed by then.
    emit historyChanged();
}

// The widget joins the list and is announced whatever the save reports; a caller that needs to
// know passes result. The returned definition is the sanitized one, which may differ from the one
// given.
CustomWidgetDefinition CustomWidgetStore::add(const CustomWidgetDefinition& definition, SaveResult* result)
{
    CustomWidgetDefinition s = definition.sanitized();
    m_widgets.append(s);
    const SaveResult r = save();
    if (result)
        *result = r;
    emit widgetsChanged();
    return s;
}

CustomWidgetStore::SaveResult CustomWidgetStore::update(const CustomWidgetDefinition& definition)
{
    const auto it = std::find_if(m_widgets.begin(), m_widgets.end(),
                                 [&](const CustomWidgetDefinition& w) { return w.id == definition.id; });
    if (it == m_widgets.end())
        return SaveResult::saved;
    CustomWidgetDefinition s = definition.sanitized();
    // Compared after sanitizing, so an edit that sanitizing undoes neither writes nor adds a
    // version to the history.
    if (*it == s)
        return SaveResult::saved;
    // Nothing has changed yet; save is called only for its warning and its readOnly result.
    if (m_readOnly)
        return save();
    // Must come before the assignment, which overwrites the state to be remembered.
    m_history.remember(*it, now());
    *it = std::move(s);
    const SaveResult r = save();
    saveHistory();
    emit widgetsChanged();
    return r;
}

CustomWidgetStore::SaveResult CustomWidgetStore::remove(const QUuid& id)
{
    if (m_readOnly)
        return save();
    // The definition goes to the deleted versions before it leaves the list; restoreDeleted takes
    // it from there.
    if (const auto found = definition(id))
        m_history.bin(*found, now());
    m_widgets.removeIf([&](const CustomWidgetDefinition& w) { return w.id == id; });
    if (m_runtime)
        m_runtime->discard(id);
    const SaveResult r = save();
    saveHistory();
    emit widgetsChanged();
    return r;
}

QString CustomWidgetStore::nextCopyName(const QString& name, const QStringList& taken)
{
    QString candidate = L(QStringLiteral("custom.copyName"), QStringLiteral("%@ copy")).replace(QStringLiteral("%@"), name);
    int counter = 2;
    // The comparison is case-sensitive. Translations of the numbered form must keep %2$d: without
    // it every round gives the same text, and the loop would not end once that name is taken.
    while (taken.contains(candidate)) {
        ++counter;
        candidate = L(QStringLiteral("custom.copyNameN"), QStringLiteral("%1$@ copy %2$d"))
                        .replace(QStringLiteral("%1$@"), name)
                        .replace(QStringLiteral("%2$d"), QString::number(counter));
    }
    return candidate;
}

std::optional<CustomWidgetDefinition> CustomWidgetStore::duplicate(const QUuid& id)
{
    const auto found = definition(id);
    if (!found || m_readOnly)
        return std::nullopt;
    CustomWidgetDefinition copy = *found;
    copy.id = QUuid::createUuid();
    QStringList taken;
    for (const auto& w : m_widgets)
        taken.append(w.name);
    copy.name = nextCopyName(found->name, taken);
    // File and host access is held per widget id, so it is copied to the new one. This comes
    // before add, whose signal may make listeners show the copy at once.
    CustomFileAccess::copy(found->id, copy.id);
    CustomHostAccess::copy(found->id, copy.id);
    return add(copy);
}

std::variant<CustomWidgetDefinition, CustomWidgetStore::ImportError> CustomWidgetStore::importWidget(const QString& path)
{
    const auto read = StoredFile::read(path, maxImportBytes);
    if (read.status != StoredFile::ReadStatus::Ok)
        return ImportError{ImportError::Kind::unreadable, std::nullopt};
    // Stateless makes a character cut off at the end of the file an error instead of input kept
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(read.bytes);
    if (utf8.hasError())
        return ImportError{ImportError::Kind::unreadable, std::nullopt};
    auto decoded = CustomWidgetImporter::decode(text);
    if (auto* issue = std::get_if<CustomWidgetIssue>(&decoded))
        return ImportError{ImportError::Kind::invalid, *issue};
    CustomWidgetDefinition d = std::get<CustomWidgetDefinition>(std::move(decoded));
    // Only the first blocking issue decides. An unsupported schema there refuses the import; any
    // other ends the loop and the widget is taken in.
    for (const auto& issue : d.issues()) {
        if (!issue.isBlocking())
            continue;
        if (issue.kind == CustomWidgetIssue::Case::unsupportedSchema)
            return ImportError{ImportError::Kind::invalid, issue};
        break;
    }
    // A fresh id means an import never replaces a widget: importing the same file twice gives two.
    d.id = QUuid::createUuid();
    QString trimmed = d.name;
    while (!trimmed.isEmpty() && (trimmed.front() == QLatin1Char(' ') || trimmed.front() == QLatin1Char('\t')))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && (trimmed.back() == QLatin1Char(' ') || trimmed.back() == QLatin1Char('\t')))
        trimmed.chop(1);
    // The trimmed text serves only this test. A name of nothing but spaces and tabs gives way to
    // the file's name without its last suffix, so my.clock.json becomes "my.clock".
    if (trimmed.isEmpty())
        d.name = QFileInfo(path).completeBaseName();
    // Checked before add, which would put the widget into the list even though it could not be
    // saved.
    if (m_readOnly)
        return ImportError{ImportError::Kind::unreadable, std::nullopt};
    return add(d);
}

QList<CustomWidgetHistory::Version> CustomWidgetStore::versions(const QUuid& id) const { return m_history.versionsOf(id); }

std::optional<CustomWidgetDefinition> CustomWidgetStore::restore(const CustomWidgetHistory::Version& version)
{
    if (!definition(version.widget.id))
        return std::nullopt;
    // Going through update puts the state being replaced into the history, so a restore can itself
    // be undone. The definition is then looked up again to return it as stored.
    update(version.widget);
    return definition(version.widget.id);
}

std::optional<CustomWidgetDefinition> CustomWidgetStore::restoreDeleted(const CustomWidgetHistory::Version& version)
{
    if (!m_history.deleted.contains(version) || m_readOnly)
        return std::nullopt;
    m_history.deleted.removeAll(version);
    // If the id is in use again, the entry is only dropped from the deleted versions, as two
    // widgets with one id would share a kind.
    if (definition(version.widget.id)) {
        saveHistory();
        return std::nullopt;
    }
    CustomWidgetDefinition s = version.widget.sanitized();
    // The widget keeps its old id and so its kind, which lets tiles that still name it find it
    // again. It goes to the end of the list, not to its former place.
    m_widgets.append(s);
    save();
    saveHistory();
    emit widgetsChanged();
    return s;
}

} // namespace qv
