/*
 * Names the output files of a workflow, finds its target folder, and keeps the list of workflows
 * in a JSON file. save(), select() and remove() each edit a copy of the document and pass it to
 * write(), which takes it over in memory only after the file is written. Changes from outside
 * arrive through FileSync, which calls reload(). Both ways end in changed().
 */
#include "services/droptools/DropWorkflow.h"

#include "services/files/FileReference.h"
#include "settings/AppPaths.h"
#include "settings/FileSync.h"
#include "settings/JsonFile.h"
#include "settings/StoredFile.h"

#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

namespace qv {

QString DropImageFormats::raw(DropImageFormat format)
{
    switch (format) {
    case DropImageFormat::png: return QStringLiteral("png");
    case DropImageFormat::jpg: return QStringLiteral("jpg");
    case DropImageFormat::heic: return QStringLiteral("heic");
    }
    return QStringLiteral("png");
}

// The match is exact, so "JPG" gives none; workflowFrom() then rejects the entry.
std::optional<DropImageFormat> DropImageFormats::fromRaw(const QString& raw)
{
    for (DropImageFormat f : all())
        if (DropImageFormats::raw(f) == raw)
            return f;
    return std::nullopt;
}

namespace {

bool trimmedAway(QChar c)
{
    return c == QLatin1Char('.') || c.isSpace();
}

} // namespace

QString DropWorkflow::fileStem(const QString& sourcePath, int number) const
{
    const QString trimmedPrefix = prefix.trimmed();
    QString stem;
    if (!trimmedPrefix.isEmpty()) {
        // Three digits are the least, not the most: prefix "Trip" gives "Trip-007" for 7 and
        // "Trip-1000" for 1000.
        stem = trimmedPrefix + QLatin1Char('-') + QString::asprintf("%03d", number);
    } else {
        const QString name = QFileInfo(sourcePath).fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // Only the last extension goes, so "a.tar.gz" becomes "a.tar". A dot in first place starts
        // no extension: ".hidden" stays whole here and loses its dot in the trimming below.
        stem = dot > 0 ? name.left(dot) : name;
    }
    // A slash would turn the stem into a path: the prefix "Jan/Feb" gives "Jan-Feb-001".
    for (QChar& c : stem)
        if (c == QLatin1Char('/') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    qsizetype from = 0, to = stem.size();
    while (from < to && trimmedAway(stem.at(from)))
        ++from;
    while (to > from && trimmedAway(stem.at(to - 1)))
        --to;
    stem = stem.mid(from, to - from);
    // Whole characters only, up to 180 bytes of UTF-8.
    qsizetype bytes = 0, keep = 0;
    while (keep < stem.size()) {
        // A surrogate pair is taken as one step of two units, so it is never cut in half. With 178
        // bytes kept, a 4-byte emoji would make 182, and the loop stops before it.
        const qsizetype step = stem.at(keep).isHighSurrogate() && keep + 1 < stem.size() ? 2 : 1;
        const qsizetype add = stem.mid(keep, step).toUtf8().size();
        if (bytes + add > 180)
            break;
        bytes += add;
        keep += step;
    }
    stem.truncate(keep);
    // Names made only of dots and spaces, such as "..", end up empty and get this fallback.
    return stem.isEmpty() ? QStringLiteral("image") : stem;
}

// The bookmark is resolved anew on each call, as the folder can be moved or deleted between
// batches. A path that now leads to a plain file gives none.
std::optional<QString> DropWorkflow::resolvedFolder() const
{
    if (!folderBookmark)
        return std::nullopt;
    const std::optional<QString> path = FileReference::resolve(*folderBookmark);
    if (!path || !QFileInfo(*path).isDir())
        return std::nullopt;
    return path;
}

namespace {

using Json = nlohmann::ordered_json;

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// QUuid::fromString() answers malformed text with the null id, so a null id counts as unreadable.
std::optional<QUuid> uuidFrom(const Json& j)
{
    if (!j.is_string())
        return std::nullopt;
    const QUuid id = QUuid::fromString(QString::fromStdString(j.get<std::string>()));
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}

// All or nothing: a missing key or a wrong type rejects the workflow. Only the two folder keys may
// be absent or null, which leaves them unset.
std::optional<DropWorkflow> workflowFrom(const Json& j)
{
    if (!j.is_object())
        return std::nullopt;
    for (const char* key : {"id", "name", "format", "longestSide", "prefix"})
        if (!j.contains(key))
            return std::nullopt;
    DropWorkflow w;
    const auto id = uuidFrom(j["id"]);
    if (!id || !j["name"].is_string() || !j["format"].is_string() || !j["longestSide"].is_number_integer() || !j["prefix"].is_string())
        return std::nullopt;
    const auto format = DropImageFormats::fromRaw(QString::fromStdString(j["format"].get<std::string>()));
    if (!format)
        return std::nullopt;
    w.id = *id;
    w.name = QString::fromStdString(j["name"].get<std::string>());
    w.format = *format;
    const auto side = j["longestSide"].get<long long>();
    // Clamped so that a large number does not wrap: 3000000000 becomes 2147483647. The range
    // useful for pictures is applied when the workflow runs.
    w.longestSide = int(std::clamp<long long>(side, INT_MIN, INT_MAX));
    w.prefix = QString::fromStdString(j["prefix"].get<std::string>());
    if (j.contains("folderBookmark") && !j["folderBookmark"].is_null()) {
        if (!j["folderBookmark"].is_string())
            return std::nullopt;
        w.folderBookmark = QString::fromStdString(j["folderBookmark"].get<std::string>());
    }
    if (j.contains("folderName") && !j["folderName"].is_null()) {
        if (!j["folderName"].is_string())
            return std::nullopt;
        w.folderName = QString::fromStdString(j["folderName"].get<std::string>());
    }
    return w;
}

} // namespace

// One bad entry rejects the whole document. Skipping it instead would lose that workflow for good
// at the next write.
std::optional<DropWorkflowStore::Document> DropWorkflowStore::decode(const QByteArray& bytes)
{
    Json j;
    if (!JsonFile::parse(bytes, j) || !j.is_object() || !j.contains("workflows") || !j["workflows"].is_array())
        return std::nullopt;
    Document doc;
    for (const Json& e : j["workflows"]) {
        const auto w = workflowFrom(e);
        if (!w)
            return std::nullopt;
        doc.workflows << *w;
    }
    // The id is not looked up in the list; selected() gives none when no workflow has it.
    if (j.contains("selectedID") && !j["selectedID"].is_null()) {
        const auto id = uuidFrom(j["selectedID"]);
        if (!id)
            return std::nullopt;
        doc.selectedID = id;
    }
    return doc;
}

QByteArray DropWorkflowStore::encode(const Document& document)
{
    Json list = Json::array();
    for (const DropWorkflow& w : document.workflows) {
        Json e = {{"id", uuidText(w.id).toStdString()},
                  {"name", w.name.toStdString()},
                  {"format", DropImageFormats::raw(w.format).toStdString()},
                  {"longestSide", w.longestSide},
                  {"prefix", w.prefix.toStdString()}};
        if (w.folderBookmark)
            e["folderBookmark"] = w.folderBookmark->toStdString();
        if (w.folderName)
            e["folderName"] = w.folderName->toStdString();
        list.push_back(std::move(e));
    }
    Json doc = {{"workflows", std::move(list)}};
    if (document.selectedID)
        doc["selectedID"] = uuidText(*document.selectedID).toStdString();
    // Written on one line. Invalid UTF-8 is replaced, where the default handler would throw.
    return QByteArray::fromStdString(doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

DropWorkflowStore::DropWorkflowStore(QString file, bool syncs, QObject* parent)
    : QObject(parent)
    , m_file(std::move(file))
{
    // When the file is missing or rejected, the store starts with an empty document. Only a
    // regular file is quarantined.
    const StoredFile::ReadBytes read = StoredFile::read(m_file, JsonFile::DefaultMaxBytes);
    if (read.status == StoredFile::ReadStatus::Ok) {
        if (const auto doc = decode(read.bytes))
            m_document = *doc;
        else
            AppPaths::quarantineUnreadable(m_file);
    } else if (read.status == StoredFile::ReadStatus::Unreadable && QFileInfo(m_file).isFile()) {
        AppPaths::quarantineUnreadable(m_file);
    }
    // Made last, so that a reload() compares with the document just loaded.
    m_sync = std::make_unique<FileSync>(m_file, ProcessBridge::Channel::workflows, syncs, [this] { reload(); });
}

// Defined here because the header only declares FileSync, and unique_ptr needs the full type to
// delete it.
DropWorkflowStore::~DropWorkflowStore() = default;

DropWorkflowStore& DropWorkflowStore::shared()
{
    static DropWorkflowStore* store = new DropWorkflowStore(defaultFile(), true);
    return *store;
}

QString DropWorkflowStore::defaultFile()
{
    return AppPaths::appSupportDir() + QStringLiteral("/drop-workflows.json");
}

std::optional<DropWorkflow> DropWorkflowStore::selected() const
{
    if (!m_document.selectedID)
        return std::nullopt;
    for (const DropWorkflow& w : m_document.workflows)
        if (w.id == *m_document.selectedID)
            return w;
    return std::nullopt;
}

// Replaces the workflow with the same id in its place, or appends a new one. Either way it becomes
// the selected one.
bool DropWorkflowStore::save(DropWorkflow workflow)
{
    workflow.name = workflow.name.trimmed().left(48);
    workflow.prefix = workflow.prefix.trimmed().left(60);
    Document doc = m_document;
    auto it = std::find_if(doc.workflows.begin(), doc.workflows.end(), [&](const DropWorkflow& w) { return w.id == workflow.id; });
    if (it != doc.workflows.end())
        *it = workflow;
    else
        doc.workflows << workflow;
    doc.selectedID = workflow.id;
    return write(doc);
}

// Choosing the current selection again succeeds without a write or a signal.
bool DropWorkflowStore::select(const std::optional<QUuid>& id)
{
    if (id == m_document.selectedID)
        return true;
    Document doc = m_document;
    doc.selectedID = id;
    return write(doc);
}

bool DropWorkflowStore::remove(const QUuid& id)
{
    Document doc = m_document;
    doc.workflows.removeIf([&](const DropWorkflow& w) { return w.id == id; });
    // The selection is cleared only when it named the removed workflow.
    if (doc.selectedID == id)
        doc.selectedID.reset();
    return write(doc);
}

// The order matters: a failed write returns before memory, sync or listeners learn of the new
// document, so file and memory stay in step.
bool DropWorkflowStore::write(const Document& document)
{
    if (!StoredFile::writeAtomic(m_file, encode(document)))
        return false;
    m_document = document;
    m_sync->didWrite();
    emit changed();
    return true;
}

// A file that cannot be read or decoded at this moment leaves the current document in use and is
// not quarantined. The comparison keeps an unchanged file from signalling.
void DropWorkflowStore::reload()
{
    const StoredFile::ReadBytes read = StoredFile::read(m_file, JsonFile::DefaultMaxBytes);
    if (read.status != StoredFile::ReadStatus::Ok)
        return;
    const auto doc = decode(read.bytes);
    if (!doc || *doc == m_document)
        return;
    m_document = *doc;
    emit changed();
}

} // namespace qv
