/*
 * Counts finished focus sessions and stores the count with each widget's last counted end in a
 * JSON file. The history type does the counting, merging, encoding and decoding without touching
 * the disk; the progress object owns one history and ties it to the file. Recording runs in a
 * fixed order: read the file, merge it into a copy, count the session, write, and only then
 * replace the history in memory and emit the signal. The stage is derived from the count on
 * request and is not stored.
 */
#include "services/personal/FocusCompanionProgress.h"

#include "settings/AppPaths.h"
#include "settings/JsonFile.h"
#include "settings/Localization.h"
#include "settings/StoredFile.h"

#include <QDir>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace qv {

namespace {

// Dates are stored as seconds since 2001-01-01 00:00:00 UTC.
constexpr qint64 kReferenceEpoch = 978307200;
// The bound also keeps the millisecond value near 1e14 at most, well inside qint64, so the
// rounding in fromReferenceSeconds cannot overflow.
constexpr double kLatestSeconds = 1e11; // some three thousand years either way

double referenceSeconds(const QDateTime& t) { return double(t.toMSecsSinceEpoch()) / 1000.0 - double(kReferenceEpoch); }

std::optional<QDateTime> fromReferenceSeconds(double s)
{
    if (!std::isfinite(s) || std::abs(s) > kLatestSeconds)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((s + double(kReferenceEpoch)) * 1000.0)), QTimeZone::utc());
}

// Drops the earliest ends until at most `limit` widgets are left.
void trim(QHash<QUuid, QDateTime>& ends, int limit)
{
    if (ends.size() <= limit)
        return;
    QList<QPair<QDateTime, QUuid>> byEnd;
    byEnd.reserve(ends.size());
    for (auto it = ends.cbegin(); it != ends.cend(); ++it)
        byEnd.append({it.value(), it.key()});
    // With the earliest ends in front, the first size − limit entries are the ones to drop: 258
    // entries with a limit of 256 lose entries 0 and 1.
    std::sort(byEnd.begin(), byEnd.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 0; i < byEnd.size() - limit; ++i)
        ends.remove(byEnd[i].second);
}

} // namespace

bool FocusCompanionHistory::record(const QUuid& widgetID, const QDateTime& end)
{
    // A widget not in the map gives an invalid date, so its first valid end is counted. After that
    // the end must be strictly later, so one session reported twice counts once.
    const QDateTime last = lastEndByWidget.value(widgetID);
    if (!end.isValid() || (last.isValid() && end <= last))
        return false;
    lastEndByWidget.insert(widgetID, end);
    ++count;
    // One insert adds at most one entry, so a map that was within the limit needs only one
    // removal. The count stays as it is: it covers the sessions of dropped widgets too.
    if (lastEndByWidget.size() > maxWidgets) {
        auto earliest = lastEndByWidget.begin();
        for (auto it = lastEndByWidget.begin(); it != lastEndByWidget.end(); ++it)
            if (it.value() < earliest.value())
                earliest = it;
        lastEndByWidget.erase(earliest);
    }
    return true;
}

FocusCompanionHistory FocusCompanionHistory::merged(const FocusCompanionHistory& other) const
{
    FocusCompanionHistory out = *this;
    // The larger count is taken, not the sum, because both sides may include the same sessions: 5
    // here and 7 in the other give 7.
    out.count = std::max(count, other.count);
    for (auto it = other.lastEndByWidget.cbegin(); it != other.lastEndByWidget.cend(); ++it) {
        const QDateTime mine = out.lastEndByWidget.value(it.key());
        if (!mine.isValid() || it.value() > mine)
            out.lastEndByWidget.insert(it.key(), it.value());
    }
    trim(out.lastEndByWidget, maxWidgets);
    return out;
}

QByteArray FocusCompanionHistory::encoded() const
{
    // The order of a QHash can differ from run to run. Sorting the keys, which ordered_json then
    // keeps in insertion order, gives equal histories the same text.
    QList<QUuid> widgets = lastEndByWidget.keys();
    std::sort(widgets.begin(), widgets.end(), [](const QUuid& a, const QUuid& b) { return a.toString() < b.toString(); });
    nlohmann::ordered_json ends = nlohmann::ordered_json::object();
    for (const QUuid& w : widgets)
        ends[w.toString(QUuid::WithoutBraces).toUpper().toStdString()] = referenceSeconds(lastEndByWidget.value(w));
    nlohmann::ordered_json doc;
    doc["count"] = count;
    doc["lastEndByWidget"] = ends;
    // An empty array stands for a failed encoding; FocusCompanionProgress::record checks for it
    // and writes nothing.
    return JsonFile::encode(doc).value_or(QByteArray());
}

std::optional<FocusCompanionHistory> FocusCompanionHistory::decode(const QByteArray& json)
{
    // Read as it streams, in one pass: a tree of ordered keys would cost time
    // growing with the square of a map's size, and nothing here nests deeper
    // than two levels.
    struct Reader : nlohmann::json_sax<nlohmann::json> {
        FocusCompanionHistory history;
        int depth = 0;
        std::string member;
        bool inEnds = false, sawCount = false, sawEnds = false;

        // Judges a scalar by where it stands: depth is the number of open objects and member the
        // last key read. An empty number marks a value the count and the ends must refuse, though
        // an ignored top-level member may hold it. Returning false stops the parse, and decode
        // then gives none.
        bool value(std::optional<double> number, bool whole, bool negative)
        {
            if (depth == 1 && member == "count") {
                if (!number || !whole || negative || sawCount)
                    return false;
                sawCount = true;
                history.count = qint64(*number);
                return true;
            }
            if (depth == 2 && inEnds) {
                const QUuid widget = QUuid::fromString(QString::fromStdString(member));
                const auto end = number ? fromReferenceSeconds(*number) : std::nullopt;
                if (widget.isNull() || !end)
                    return false;
                history.lastEndByWidget.insert(widget, *end);
                return true;
            }
            return depth == 1 && member != "lastEndByWidget"; // other members are ignored
        }
        bool null() override { return value(std::nullopt, false, false); }
        bool boolean(bool) override { return value(std::nullopt, false, false); }
        bool number_integer(number_integer_t n) override { return n < 0 ? value(std::nullopt, true, true) : value(double(n), true, false); }
        bool number_unsigned(number_unsigned_t n) override
        {
            if (depth == 1 && member == "count" && n > number_unsigned_t(std::numeric_limits<qint64>::max()))
                return false;
            return value(double(n), true, false);
        }
        // A float is passed as not whole even when its fraction is zero, so a count of 3.0 is
        // refused while an end of 3.0 is accepted.
        bool number_float(number_float_t n, const string_t&) override { return value(n, false, n < 0); }
        bool string(string_t&) override { return value(std::nullopt, false, false); }
        bool binary(binary_t&) override { return false; }
        // Lets in the document's own object and one lastEndByWidget object. A second one, or an
        // object under another member, fails the whole document.
        bool start_object(std::size_t) override
        {
            ++depth;
            if (depth == 2 && member == "lastEndByWidget" && !sawEnds) {
                inEnds = sawEnds = true;
                return true;
            }
            return depth == 1;
        }
        bool end_object() override
        {
            if (depth == 2)
                inEnds = false;
            --depth;
            return true;
        }
        // Arrays fail the document even under a member whose scalar value would be ignored.
        bool start_array(std::size_t) override { return false; }
        bool end_array() override { return false; }
        bool key(string_t& k) override
        {
            member = k;
            return true;
        }
        bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
    } reader;
    // The last argument turns strict mode off, so text after the document's closing brace is not
    // checked.
    const bool parsed = nlohmann::json::sax_parse(json.constBegin(), json.constEnd(), &reader,
                                                  nlohmann::json::input_format_t::json, false);
    // Well-formed JSON is not enough: {} parses, but has neither member and is refused here.
    if (!parsed || !reader.sawCount || !reader.sawEnds)
        return std::nullopt;
    FocusCompanionHistory history = std::move(reader.history);
    trim(history.lastEndByWidget, maxWidgets);
    return history;
}

QString companionMomentTitle(CompanionMoment moment)
{
    switch (moment) {
    case CompanionMoment::lowBattery:
        return L(QStringLiteral("companion.react.battery"), QStringLiteral("Low battery"));
    case CompanionMoment::warm:
        return L(QStringLiteral("companion.react.warm"), QStringLiteral("Computer is warm"));
    case CompanionMoment::meeting:
        return L(QStringLiteral("companion.react.meeting"), QStringLiteral("Event coming up"));
    case CompanionMoment::night:
        return L(QStringLiteral("companion.react.night"), QStringLiteral("Nighttime"));
    case CompanionMoment::music:
        break;
    }
    return L(QStringLiteral("companion.react.music"), QStringLiteral("Music is playing"));
}

FocusCompanionProgress::FocusCompanionProgress(const QString& file, QObject* parent)
    : QObject(parent)
    , m_file(file.isEmpty() ? QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("companion-progress.json")) : file)
{
    m_history = readFile().value_or(FocusCompanionHistory{});
}

FocusCompanionProgress::Stage FocusCompanionProgress::stageFor(qint64 count)
{
    // A count of 0 is not started, 1 to 5 is growing, and 6 is the first that is grown.
    if (count <= 0)
        return Stage::notStarted;
    return count <= 5 ? Stage::growing : Stage::grown;
}

FocusCompanionProgress::Stage FocusCompanionProgress::stage() const { return stageFor(m_history.count); }

std::optional<FocusCompanionHistory> FocusCompanionProgress::readFile() const
{
    const StoredFile::ReadBytes read = StoredFile::read(m_file, JsonFile::DefaultMaxBytes);
    // No file is the normal state before the first count, so it returns before the step that moves
    // a damaged file aside.
    if (read.status == StoredFile::ReadStatus::Missing)
        return std::nullopt;
    if (read.status == StoredFile::ReadStatus::Ok)
        if (auto history = FocusCompanionHistory::decode(read.bytes))
            return history;
    // Damaged or cut short: kept aside, so that the next count does not write
    // over what it held.
    AppPaths::quarantineUnreadable(m_file);
    return std::nullopt;
}

void FocusCompanionProgress::record(const QUuid& widgetID, const QDateTime& end)
{
    if (widgetID.isNull())
        return;
    // Another process (the settings window beside the desktop) may have
    // counted meanwhile: its counts are kept.
    FocusCompanionHistory next = m_history;
    // Merging before counting also prevents a double count: if the file already holds this end for
    // the widget, next.record refuses it below.
    if (const auto onDisk = readFile())
        next = next.merged(*onDisk);
    if (!next.record(widgetID, end)) {
        // Not counted here, but what the file adds is shown.
        if (next != m_history) {
            m_history = next;
            emit historyChanged();
        }
        return;
    }
    const QByteArray bytes = next.encoded();
    // m_history has not been touched yet, so after a failed write it still holds the old state, no
    // signal goes out, and the same end can be recorded again.
    if (bytes.isEmpty() || !StoredFile::writeAtomic(m_file, bytes))
        return;
    m_history = next;
    emit historyChanged();
}

} // namespace qv
