/*
 * Holds preferences in layers: an optional overlay in memory, then changes waiting to be saved,
 * then the values read from a JSON file. Reads take the first layer that knows the key. Changes go
 * to the overlay or the pending set and are announced at once; sync() later rereads a file that
 * changed on disk and merges the pending changes into it. The file's entries are also kept as raw
 * text, so that untouched ones are written back exactly as they stood. m_values guards the layers
 * against readers on other threads.
 */
#include "Preferences.h"

#include "AppPaths.h"
#include "JsonFile.h"
#include "Numbers.h"
#include "StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <atomic>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

Q_LOGGING_CATEGORY(lcPreferences, "quorvane.preferences")

namespace qv {

namespace {

using json = nlohmann::ordered_json;

// JSON has no byte type, so a byte array is stored as an object with this one member holding
// base64: the bytes "hi" become {"$data": "aGk="}. A map of that same shape therefore reads back
// as a byte array.
const char* const DataMarker = "$data";

// Parsed documents are at most JsonFile::MaxDepth deep; values handed to
// setValue are cut off at the same depth, so neither function recurses further.
QVariant fromJson(const json& j, int depth = 0)
{
    if (depth > JsonFile::MaxDepth)
        return {};
    switch (j.type()) {
    case json::value_t::boolean:
        return j.get<bool>();
    case json::value_t::number_integer:
        return QVariant::fromValue<qlonglong>(j.get<qint64>());
    case json::value_t::number_unsigned: {
        const quint64 n = j.get<quint64>();
        // Whole numbers come back as signed 64-bit where they fit; larger ones keep the unsigned
        // type so that they do not turn negative.
        if (n > quint64(std::numeric_limits<qint64>::max()))
            return QVariant::fromValue<qulonglong>(n);
        return QVariant::fromValue<qlonglong>(qint64(n));
    }
    case json::value_t::number_float:
        return j.get<double>();
    case json::value_t::string:
        return QString::fromStdString(j.get<std::string>());
    case json::value_t::array: {
        QVariantList list;
        for (const auto& e : j)
            list.append(fromJson(e, depth + 1));
        return list;
    }
    case json::value_t::object: {
        if (j.size() == 1 && j.contains(DataMarker) && j[DataMarker].is_string())
            return QByteArray::fromBase64(QByteArray::fromStdString(j[DataMarker].get<std::string>()));
        QVariantMap map;
        for (auto it = j.begin(); it != j.end(); ++it)
            map.insert(QString::fromStdString(it.key()), fromJson(it.value(), depth + 1));
        return map;
    }
    default:
        // A JSON null ends here and gives an invalid variant, which readFile() treats as no value.
        return {};
    }
}

json toJson(const QVariant& v, int depth = 0)
{
    if (depth > JsonFile::MaxDepth)
        return nullptr;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return v.toLongLong();
    case QMetaType::ULongLong:
        return v.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // setValue() refuses a non-finite number only when it is the value itself; one inside a
        // list or map becomes null here.
        return std::isfinite(d) ? json(d) : json(nullptr);
    }
    case QMetaType::QString:
        return v.toString().toStdString();
    case QMetaType::QByteArray:
        return json{{DataMarker, v.toByteArray().toBase64().toStdString()}};
    // The element type is lost in the file: after a reload the same list arrives as a
    // QVariantList, which is why stringList() accepts both.
    case QMetaType::QStringList: {
        json arr = json::array();
        for (const auto& s : v.toStringList())
            arr.push_back(s.toStdString());
        return arr;
    }
    case QMetaType::QVariantList: {
        json arr = json::array();
        for (const auto& e : v.toList())
            arr.push_back(toJson(e, depth + 1));
        return arr;
    }
    case QMetaType::QVariantMap: {
        json obj = json::object();
        const QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            obj[it.key().toStdString()] = toJson(it.value(), depth + 1);
        return obj;
    }
    default:
        // Other types that convert to text are stored as strings, and come back as strings after a
        // reload.
        if (v.canConvert<QString>())
            return v.toString().toStdString();
        return nullptr;
    }
}

// Whether a value's lists and maps nest at most JsonFile::MaxDepth deep.
bool withinDepth(const QVariant& v, int depth = 0)
{
    // setValue() asks this first, so that a deep value is refused whole and not stored with its
    // inner levels cut to null.
    if (depth > JsonFile::MaxDepth)
        return false;
    if (v.typeId() == QMetaType::QVariantList) {
        const QVariantList list = v.toList();
        return std::all_of(list.begin(), list.end(), [depth](const QVariant& e) { return withinDepth(e, depth + 1); });
    }
    if (v.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = v.toMap();
        return std::all_of(map.begin(), map.end(), [depth](const QVariant& e) { return withinDepth(e, depth + 1); });
    }
    return true;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The entries of a document that already parsed as one JSON object, each with
// its value's text exactly as written. A later duplicate key replaces the
// earlier value in the earlier place, as the parser does.
bool splitEntries(const QByteArray& bytes, QList<QPair<QString, QByteArray>>& out)
{
    const qsizetype n = bytes.size();
    // A UTF-8 byte order mark takes three bytes and is stepped over before the opening brace.
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    auto skipSpace = [&] {
        while (i < n && isSpace(bytes[i]))
            ++i;
    };
    // Moves past a string that starts at i.
    auto skipString = [&] {
        for (++i; i < n; ++i) {
            // The character after a backslash is skipped too, so an escaped quote does not end the
            // string.
            if (bytes[i] == '\\')
                ++i;
            else if (bytes[i] == '"')
                break;
        }
        ++i;
    };
    skipSpace();
    if (i >= n || bytes[i] != '{')
        return false;
    ++i;
    while (true) {
        skipSpace();
        if (i >= n)
            return false;
        if (bytes[i] == '}')
            return true;
        if (bytes[i] != '"')
            return false;
        const qsizetype keyStart = i;
        skipString();
        QString key;
        try {
            const QByteArray token = bytes.mid(keyStart, i - keyStart);
            key = QString::fromStdString(json::parse(token.constBegin(), token.constEnd()).get<std::string>());
        } catch (const json::exception&) {
            return false;
        }
        skipSpace();
        if (i >= n || bytes[i] != ':')
            return false;
        ++i;
        skipSpace();
        const qsizetype valueStart = i;
        // Only a comma or closing bracket at depth 0 ends the value. In {"a": [1, 2], "b": 3} the
        // comma after 1 is at depth 1, so the text of a is [1, 2].
        int depth = 0;
        while (i < n) {
            const char c = bytes[i];
            if (c == '"') {
                // Strings are passed over whole, so brackets and commas inside them do not count.
                skipString();
                continue;
            }
            if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (depth == 0)
                    break;
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
            ++i;
        }
        // skipString() can leave i beyond the end, hence the limit; the loop then trims space
        // written between the value and its comma or brace.
        qsizetype valueEnd = std::min(i, n);
        while (valueEnd > valueStart && isSpace(bytes[valueEnd - 1]))
            --valueEnd;
        const QByteArray value = bytes.mid(valueStart, valueEnd - valueStart);
        auto same = std::find_if(out.begin(), out.end(), [&key](const auto& e) { return e.first == key; });
        if (same != out.end())
            same->second = value;
        else
            out.append({key, value});
        if (i < n && bytes[i] == ',')
            ++i;
    }
}

// The text of a value as it is written in the file (indented like its entry).
std::optional<QByteArray> valueText(const QVariant& value)
{
    const json j = toJson(value);
    // A value with no JSON form has no text, and write() then drops its entry from the file.
    if (j.is_null())
        return std::nullopt;
    QByteArray text = QByteArray::fromStdString(j.dump(2, ' ', false, json::error_handler_t::replace));
    // Line breaks inside strings are escaped by dump(), so the ones replaced here are layout only
    // and the value itself does not change.
    return text.replace("\n", "\n  ");
}

// Value texts are inserted verbatim and must already be valid JSON, while keys are encoded afresh.
// The entry a with text 1 gives an opening brace, an indented "a": 1 and a closing brace, each on
// its own line.
QByteArray documentText(const QList<QPair<QString, QByteArray>>& entries)
{
    if (entries.isEmpty())
        return QByteArrayLiteral("{}\n");
    QByteArray out = "{\n";
    for (qsizetype i = 0; i < entries.size(); ++i) {
        out += "  ";
        out += QByteArray::fromStdString(json(entries[i].first.toStdString()).dump(-1, ' ', false, json::error_handler_t::replace));
        out += ": ";
        out += entries[i].second;
        out += i + 1 < entries.size() ? ",\n" : "\n";
    }
    out += "}\n";
    return out;
}

std::unique_ptr<Preferences>& standardSlot()
{
    static std::unique_ptr<Preferences> slot;
    return slot;
}

// " Yes ", "1" and "0.5" are true; "0", "on" and an empty text are false.
bool textIsTrue(const QString& s)
{
    const QString t = s.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("yes"))
        return true;
    const auto d = Numbers::fractional(t);
    return d && *d != 0;
}

} // namespace

Preferences::Preferences(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_path(filePath)
{
    readFile();
}

void Preferences::advanceRevision()
{
    // One count for every domain: a new domain never takes an old one's number.
    static std::atomic<quint64> counter{0};
    m_revision.store(++counter, std::memory_order_release);
}

// Identifies the file's present state by inode, size and modification time down to nanoseconds. A
// file that cannot be examined gives an empty stamp, so its appearing or vanishing also counts as
// a change.
QString Preferences::fileStamp() const
{
    struct stat st {};
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return {};
    return QStringLiteral("%1:%2:%3.%4")
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec));
}

// Runs at construction and again from sync(). A missing file empties the file layer, a readable
// one replaces it, and any other outcome leaves it alone. Pending changes and the overlay are not
// touched in any case.
void Preferences::readFile()
{
    advanceRevision();
    const StoredFile::ReadBytes file = StoredFile::read(m_path, MaxFileBytes);
    // Taken whatever the outcome, so that sync() does not read the same bad file again until it
    // changes.
    m_seen = fileStamp();
    QString why = file.error;
    if (file.status == StoredFile::ReadStatus::Missing) {
        const QWriteLocker lock(&m_values);
        m_entries.clear();
        m_fileValues.clear();
        m_blockedReason.clear();
        return;
    }
    if (file.status == StoredFile::ReadStatus::Ok) {
        json doc;
        QList<Entry> entries;
        // A blank file counts as an object without entries, not as damage.
        const bool empty = file.bytes.trimmed().isEmpty();
        // Two results are needed from the same bytes: doc supplies the typed values, and
        // splitEntries() the raw texts. If the parser has no complaint but the root is not an
        // object, why stays empty and is filled in below.
        if (empty || (JsonFile::parse(file.bytes, doc, &why) && doc.is_object() && splitEntries(file.bytes, entries))) {
            QVariantMap values;
            if (!empty) {
                for (auto it = doc.begin(); it != doc.end(); ++it) {
                    const QVariant v = fromJson(it.value());
                    // A null entry is missing from the values, yet its text stays in m_entries and
                    // is written back.
                    if (v.isValid())
                        values.insert(QString::fromStdString(it.key()), v);
                }
            }
            const QWriteLocker lock(&m_values);
            m_entries = entries;
            m_fileValues = std::move(values);
            m_blockedReason.clear();
            return;
        }
        if (why.isEmpty())
            why = QStringLiteral("it does not hold one JSON object");
    }
    // What was read before stays in use; nothing of it is lost by this file.
    if (file.tooLarge) {
        // An empty reason means saving was not blocked before, so repeated readings of a file in
        // this state log one warning.
        if (m_blockedReason.isEmpty())
            qCWarning(lcPreferences, "The preferences file is too large to read; it is left as it is, and defaults "
                                     "apply until it is replaced.");
        m_blockedReason = QStringLiteral("The preferences are not saved: the preferences file is too large to read "
                                         "and is left as it is.");
        return;
    }
    // A non-empty result is taken to mean the file was moved away. Saving may then continue, and
    // m_entries still holds the earlier texts, so the next write() builds a complete file from
    // them.
    if (!AppPaths::quarantineUnreadable(m_path).isEmpty()) {
        qCWarning(lcPreferences, "The preferences file could not be read (%s); it was moved aside and defaults apply.",
                  qUtf8Printable(why));
        // The path has changed on disk through the move, so the stamp is taken again; otherwise
        // the next sync() would see a foreign change.
        m_seen = fileStamp();
        m_blockedReason.clear();
        return;
    }
    if (m_blockedReason.isEmpty())
        qCWarning(lcPreferences, "The preferences file could not be read (%s) and could not be moved aside; it is "
                                 "left as it is, and defaults apply until it is replaced.",
                  qUtf8Printable(why));
    m_blockedReason = QStringLiteral("The preferences are not saved: the unreadable preferences file could not be "
                                     "moved aside and is left as it is.");
}

Preferences::~Preferences()
{
    // Last chance to save what is pending. Overlay values are not part of it and vanish with the
    // object.
    if (!m_pending.isEmpty())
        sync();
}

QString Preferences::standardFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored like an empty one, so the path does not depend on the
    // working directory.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/quorvane/defaults.json");
}

// Created on first use; the reference is valid until resetStandard() destroys the object.
Preferences& Preferences::standard()
{
    auto& slot = standardSlot();
    if (!slot)
        slot = std::make_unique<Preferences>(standardFilePath());
    return *slot;
}

// Destroying the object saves its pending changes. The next standard() works out the path again
// and reads the file anew.
void Preferences::resetStandard()
{
    standardSlot().reset();
}

// Takes no lock itself: contains() and object() call it while holding m_values. A pending entry
// without a value marks a removal and hides the file's value.
QVariant Preferences::storedValue(const QString& key) const
{
    if (auto it = m_pending.constFind(key); it != m_pending.constEnd())
        return it->value_or(QVariant());
    return m_fileValues.value(key);
}

bool Preferences::contains(const QString& key) const
{
    const QReadLocker lock(&m_values);
    if (m_overlayOn) {
        if (m_overlay.contains(key))
            return true;
        // A key removed under the overlay must hide the stored value, so this is asked before the
        // layers below. setValue() and remove() keep a key out of one set when they put it in the
        // other.
        if (m_overlayRemoved.contains(key))
            return false;
    }
    return storedValue(key).isValid();
}

// Returns a copy made under the lock. The typed getters fetch the value here once and then examine
// that copy, so a change from another thread cannot switch its type midway.
QVariant Preferences::object(const QString& key) const
{
    const QReadLocker lock(&m_values);
    if (m_overlayOn) {
        if (auto it = m_overlay.constFind(key); it != m_overlay.constEnd())
            return *it;
        if (m_overlayRemoved.contains(key))
            return {};
    }
    return storedValue(key);
}

std::optional<double> Preferences::numberObject(const QString& key) const
{
    return Numbers::stored(object(key));
}

bool Preferences::holdsBool(const QString& key) const
{
    return object(key).typeId() == QMetaType::Bool;
}

// Booleans, texts and numbers are understood; a missing key or any other type is false.
bool Preferences::boolValue(const QString& key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString)
        return textIsTrue(v.toString());
    const auto d = Numbers::stored(v);
    return d && *d != 0;
}

// A missing key, or text that is not wholly a number, gives 0: "12.5" is 12.5, but "12px" is 0.
double Preferences::doubleValue(const QString& key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (v.typeId() == QMetaType::QString)
        return Numbers::fractional(v.toString()).value_or(0);
    return Numbers::stored(v).value_or(0);
}

qint64 Preferences::integerValue(const QString& key) const
{
    const double d = doubleValue(key);
    // The limit lies just inside the signed 64-bit range of about 9.22e18, so the cast is defined.
    // Values beyond it give 0 and are not clamped; 2.9 becomes 2. Passing through a double also
    // means that integers above 2^53 may be rounded.
    if (d >= 9.2e18 || d <= -9.2e18)
        return 0;
    return qint64(d);
}

QString Preferences::stringValue(const QString& key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    // A number is given as text, so 5 reads as "5", whereas a boolean or a list gives an empty
    // string.
    if (Numbers::stored(v))
        return v.toString();
    return {};
}

QStringList Preferences::stringList(const QString& key) const
{
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    if (v.typeId() != QMetaType::QVariantList)
        return {};
    QStringList out;
    for (const QVariant& e : v.toList()) {
        // One element that is not a string makes the whole result empty; no partial list is
        // returned.
        if (e.typeId() != QMetaType::QString)
            return {};
        out.append(e.toString());
    }
    return out;
}

QByteArray Preferences::dataValue(const QString& key) const
{
    const QVariant v = object(key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

void Preferences::setValue(const QString& key, const QVariant& value)
{
    if (!value.isValid()) {
        remove(key);
        return;
    }
    // Returns without a signal, leaving any earlier value in place.
    if ((value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) && !std::isfinite(value.toDouble()))
        return; // non-finite numbers are never stored
    if (!withinDepth(value)) {
        qCWarning(lcPreferences, "A preference nested too deeply to be stored was not stored.");
        return;
    }
    {
        const QWriteLocker lock(&m_values);
        // While the overlay is on, the change stays out of m_pending and so does not reach the
        // file.
        if (m_overlayOn) {
            m_overlay.insert(key, value);
            m_overlayRemoved.remove(key);
        } else {
            m_pending.insert(key, value);
        }
    }
    // The write lock has been released by now, so a slot connected to changed() can read
    // preferences without waiting for a lock its own thread holds.
    advanceRevision();
    emit changed(key);
}

void Preferences::remove(const QString& key)
{
    {
        const QWriteLocker lock(&m_values);
        if (m_overlayOn) {
            m_overlay.remove(key);
            m_overlayRemoved.insert(key);
        } else {
            // The empty mark has to stay until write(): simply erasing the pending entry would let
            // the file's value show again.
            m_pending.insert(key, std::nullopt);
        }
    }
    advanceRevision();
    emit changed(key);
}

// Follows the same layers as a read. With a and b in the file, b removed and c set as pending, and
// an overlay that removes a and adds d, the result is c, d.
QStringList Preferences::keys() const
{
    const QReadLocker lock(&m_values);
    QStringList all = m_fileValues.keys();
    for (auto it = m_pending.constBegin(); it != m_pending.constEnd(); ++it) {
        if (!it->has_value())
            all.removeAll(it.key());
        else if (!all.contains(it.key()))
            all.append(it.key());
    }
    if (m_overlayOn) {
        all.removeIf([this](const QString& k) { return m_overlayRemoved.contains(k); });
        for (auto it = m_overlay.constBegin(); it != m_overlay.constEnd(); ++it)
            if (!all.contains(it.key()))
                all.append(it.key());
    }
    return all;
}

// Works on a copy of the entries. After a failure m_entries, m_fileValues and m_pending are
// unchanged, so the next sync() can try again.
bool Preferences::write()
{
    QList<Entry> entries = m_entries;
    for (auto it = m_pending.constBegin(); it != m_pending.constEnd(); ++it) {
        const auto same = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.first == it.key(); });
        const std::optional<QByteArray> text = it->has_value() ? valueText(**it) : std::nullopt;
        if (!text) {
            if (same != entries.end())
                entries.erase(same);
        } else if (same != entries.end()) {
            same->second = *text;
        } else {
            entries.append({it.key(), *text});
        }
    }
    // A file whose entries would not change is not rewritten. If it has disappeared, entries still
    // held in memory are reason enough to create it again.
    if (entries != m_entries || (!entries.isEmpty() && !QFileInfo::exists(m_path))) {
        QString why;
        const QByteArray text = documentText(entries);
        // Past the cap the next start would not read it: the file stays as it is.
        if (text.size() > MaxFileBytes)
            why = QStringLiteral("the file would be larger than %1 bytes").arg(MaxFileBytes);
        if (!why.isEmpty() || !StoredFile::writeAtomic(m_path, text, &why)) {
            setProblem(QStringLiteral("The preferences could not be saved (%1); they stay in use until the next try.")
                           .arg(why));
            return false;
        }
        const QWriteLocker lock(&m_values);
        m_entries = entries;
        // Stamped after our own write, so that the next sync() does not mistake it for another
        // process's.
        m_seen = fileStamp();
    }
    // Moves the pending changes down into the file layer. Both steps happen under one lock, so a
    // reader does not find a key between layers; the visible values stay the same, and no signal
    // is needed.
    const QWriteLocker lock(&m_values);
    for (auto it = m_pending.constBegin(); it != m_pending.constEnd(); ++it) {
        if (it->has_value())
            m_fileValues.insert(it.key(), **it);
        else
            m_fileValues.remove(it.key());
    }
    m_pending.clear();
    return true;
}

void Preferences::setProblem(const QString& problem)
{
    // The same problem is logged once, however often sync() meets it. Success clears the text, so
    // a later recurrence is logged again.
    const bool fresh = !problem.isEmpty() && problem != m_lastError;
    m_lastError = problem;
    if (fresh)
        qCWarning(lcPreferences, "%s", qPrintable(problem));
}

// The order matters: lock, reread, then merge. If another process saved x while y is pending here,
// the reread brings in x and the write holds both; for a key changed on both sides, the pending
// value wins.
void Preferences::sync()
{
    // The lock keeps the other process from writing between this read and write.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    // A call with nothing pending only refreshes the values and takes no lock file; otherwise the
    // wait is at most two seconds.
    if (!m_pending.isEmpty())
        lock.tryLock(2000);
    // Takes in what another process wrote, and moves aside a file another
    // program damaged, before anything is written.
    if (fileStamp() != m_seen)
        readFile();
    if (m_pending.isEmpty()) {
        setProblem({});
        return;
    }
    // Asked after the reread, which may have set or lifted the block. The pending changes are kept
    // and still answer reads.
    if (!m_blockedReason.isEmpty()) {
        setProblem(m_blockedReason);
        return;
    }
    if (write())
        setProblem({});
}

// Values come from object(), so the overlay and pending changes are included. Keys without a value
// are left out.
QByteArray Preferences::writeJsonMap(const QStringList& keys) const
{
    json doc = json::object();
    for (const QString& key : keys) {
        const QVariant v = object(key);
        if (v.isValid())
            doc[key.toStdString()] = toJson(v);
    }
    return QByteArray::fromStdString(doc.dump());
}

// All or nothing: one bad entry refuses the whole document, so a caller does not get half a map.
// The stored preferences are not changed, and why may be null.
std::optional<QVariantMap> Preferences::readJsonMap(const QByteArray& bytes, QString* why)
{
    json doc;
    QString problem;
    if (!JsonFile::parse(bytes, doc, &problem)) {
        if (why)
            *why = problem;
        return std::nullopt;
    }
    if (!doc.is_object()) {
        if (why)
            *why = QStringLiteral("not an object of preferences");
        return std::nullopt;
    }
    // Parsing bounded the depth, so this walk is bounded too.
    const std::function<bool(const json&)> typed = [&typed](const json& j) {
        if (j.is_null())
            return false;
        if (j.is_number_float())
            return std::isfinite(j.get<double>());
        // Iterating a JSON object visits its values, so one test serves lists and maps. {"a": 1,
        // "b": [null]} is refused because of the nested null.
        if (j.is_structured())
            return std::all_of(j.begin(), j.end(), typed);
        return true;
    };
    QVariantMap map;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!typed(it.value())) {
            if (why)
                *why = QStringLiteral("a preference holds no typed value");
            return std::nullopt;
        }
        map.insert(QString::fromStdString(it.key()), fromJson(it.value()));
    }
    return map;
}

// Switching off discards the overlay's values and removals, and the stored values show through
// again. No changed() is emitted for the affected keys; the revision alone tells of it.
void Preferences::setVolatileOverlay(bool on)
{
    {
        const QWriteLocker lock(&m_values);
        m_overlayOn = on;
        if (!on) {
            m_overlay.clear();
            m_overlayRemoved.clear();
        }
    }
    advanceRevision();
}

bool Preferences::volatileOverlay() const
{
    const QReadLocker lock(&m_values);
    return m_overlayOn;
}

} // namespace qv
