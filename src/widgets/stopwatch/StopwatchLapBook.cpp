/*
 * Keeps the laps of several runs as one JSON text in the widget's settings, with limits on laps,
 * name length and total bytes. Reading goes through decode(), which accepts a book whole or not at
 * all; when there is no readable book, one is rebuilt from the plain lap and dropped-lap settings.
 * Writers call forEdit(), change the book and then store() it, so that a text that cannot be read
 * is set aside before it would be overwritten. Laps are ordered oldest first, and trimming and the
 * duplicate check rely on that.
 */
#include "widgets/stopwatch/StopwatchLapBook.h"
#include "widgets/stopwatch/StopwatchOptions.h"

#include "settings/Numbers.h"

#include <QTextBoundaryFinder>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace qv {

namespace {

using json = nlohmann::ordered_json;

// A JSON integer within 64 bits; floats and anything else are refused.
std::optional<qint64> lapBookInteger(const json& v)
{
    // The library reports unsigned numbers as integers too, so they are left to the next test,
    // which refuses those above the signed range.
    if (v.is_number_integer() && !v.is_number_unsigned())
        return v.get<qint64>();
    if (v.is_number_unsigned() && v.get<quint64>() <= quint64(std::numeric_limits<qint64>::max()))
        return qint64(v.get<quint64>());
    return std::nullopt;
}

std::optional<double> lapBookNumber(const json& v)
{
    if (!v.is_number())
        return std::nullopt;
    return Numbers::stored(v);
}

QStringList lapBookPieces(const std::optional<WidgetSettings>& settings, const QString& key)
{
    if (!settings)
        return {};
    return settings->value(key).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Numbers laps by their position in the list, after the dropped ones. With "3,30" dropped and laps
// "42.5,x,60" the result is lap 4 (split 12.5, elapsed 42.5) and lap 6 (split 17.5, elapsed 60):
// the unreadable piece leaves a gap in the numbers but does not move the baseline. Names are not
// part of these settings, so they come out empty.
StopwatchLapBook lapBookRebuilt(const std::optional<WidgetSettings>& settings)
{
    StopwatchLapBook book;
    const QStringList dropped = lapBookPieces(settings, StopwatchOptions::dropped().key);
    qint64 droppedCount = 0;
    double baseline = 0;
    // A count without a time is still used, with a baseline of 0.
    if (!dropped.isEmpty())
        droppedCount = std::max<qint64>(0, Numbers::whole(dropped[0]).value_or(0));
    if (dropped.size() == 2)
        baseline = Numbers::fractional(dropped[1]).value_or(0);
    double previous = baseline;
    const QStringList pieces = lapBookPieces(settings, StopwatchOptions::lapTimes().key);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const auto v = Numbers::fractional(pieces[i]);
        if (!v || !std::isfinite(*v) || *v < 0)
            continue;
        // Saturating: a huge dropped count never wraps the numbering.
        const qint64 number = droppedCount > std::numeric_limits<qint64>::max() - i - 1
                                  ? std::numeric_limits<qint64>::max()
                                  : droppedCount + i + 1;
        // A baseline that is not finite gives no split, so that lap is left out and the next one
        // measures from it. Laps whose numbers have saturated share an id; only the first of them
        // is kept.
        if (std::isfinite(previous)
            && !(!book.laps.isEmpty() && book.laps.last().id == StopwatchLapBook::Lap::ID{1, number}))
            book.laps.append({{1, number}, std::max(*v - previous, 0.0), *v, QString()});
        previous = *v;
    }
    return book;
}

// A quote inside the text is doubled: 5" pipe becomes "5"" pipe".
QString lapBookCsvCell(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

// Spreadsheets read a cell with such a first character as a formula or strip it; with the
// apostrophe, =1+1 stays text.
QString lapBookGuarded(const QString& name)
{
    static const QString starters = QStringLiteral("=+-@\t\r\n");
    if (!name.isEmpty() && starters.contains(name.front()))
        return QLatin1Char('\'') + name;
    return name;
}

QString lapBookDecimals(double v)
{
    // QString::number is locale-independent: always a point, never grouping.
    return QString::number(v, 'f', 3);
}

// The bytes `text` takes inside a stored JSON string, escapes included.
qsizetype lapBookStoredBytes(QStringView text)
{
    // Has to agree with the dump() call in encode(), which writes non-ASCII characters as UTF-8.
    // With ASCII-only output an é would take 6 bytes, not the 2 counted here.
    qsizetype bytes = 0;
    for (const uint c : text.toUcs4()) {
        if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t')
            bytes += 2;
        else if (c < 0x20)
            bytes += 6; // \u00XX
        else if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (c < 0x10000)
            bytes += 3; // a lone surrogate is written as U+FFFD
        else
            bytes += 4;
    }
    return bytes;
}

// The name cut at a character boundary to its limits in characters and bytes.
QString lapBookBoundedName(const QString& name)
{
    // Short names need no count: no UTF-16 unit takes more than 6 bytes.
    if (name.size() * 6 <= StopwatchLapBook::maximumNameBytes)
        return name;
    // Steps by what a reader sees as one character, so an accent or a joined emoji is kept whole
    // or dropped whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    int seen = 0;
    qsizetype bytes = 0;
    qsizetype kept = 0;
    while (seen < StopwatchLapBook::maximumNameLength && finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        bytes += lapBookStoredBytes(QStringView(name).sliced(kept, end - kept));
        // Tested before kept moves on, so the character that would pass the limit is left out.
        if (bytes > StopwatchLapBook::maximumNameBytes)
            break;
        kept = end;
        ++seen;
    }
    return name.left(kept);
}

} // namespace

const QString StopwatchLapBook::key = QStringLiteral("swLapBook");
const QString StopwatchLapBook::unreadableKey = QStringLiteral("swLapBookUnreadable");

// Leaves the settings as they are: an unreadable text is only ignored here, and forEdit() is what
// moves it aside.
StopwatchLapBook::StopwatchLapBook(const std::optional<WidgetSettings>& settings)
{
    if (settings && settings->contains(key)) {
        const QByteArray bytes = settings->value(key).toUtf8();
        if (auto book = decode(bytes)) {
            *this = std::move(*book);
            return;
        }
    }
    *this = lapBookRebuilt(settings);
}

std::optional<StopwatchLapBook> StopwatchLapBook::decode(const QByteArray& bytes)
{
    // Checked before parsing, so an oversized text costs no parsing work.
    if (bytes.size() > maximumBytes)
        return std::nullopt;
    // With exceptions off, a syntax error gives a discarded value, which fails the is_object()
    // test below. The contains() tests matter as well, since reading a missing key of a const
    // object is undefined.
    const json doc = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!doc.is_object() || !doc.contains("run") || !doc.contains("laps") || !doc["laps"].is_array())
        return std::nullopt;
    StopwatchLapBook book;
    const auto run = lapBookInteger(doc["run"]);
    if (!run)
        return std::nullopt;
    book.run = *run;
    for (const json& lap : doc["laps"]) {
        // One malformed lap refuses the whole book. Skipping it would let the next store()
        // overwrite the text without that lap.
        if (!lap.is_object() || !lap.contains("id") || !lap["id"].is_object() || !lap.contains("split")
            || !lap.contains("elapsed") || !lap.contains("name") || !lap["name"].is_string())
            return std::nullopt;
        const json& id = lap["id"];
        if (!id.contains("run") || !id.contains("number"))
            return std::nullopt;
        const auto lapRun = lapBookInteger(id["run"]);
        const auto number = lapBookInteger(id["number"]);
        const auto split = lapBookNumber(lap["split"]);
        const auto elapsed = lapBookNumber(lap["elapsed"]);
        if (!lapRun || !number || !split || !elapsed)
            return std::nullopt;
        book.laps.append({{*lapRun, *number}, *split, *elapsed,
                          QString::fromStdString(lap["name"].get<std::string>())});
    }
    // Too many laps are no reason to refuse: the oldest are dropped.
    book.keepNewest();
    return book;
}

std::optional<QByteArray> StopwatchLapBook::encode() const
{
    json items = json::array();
    // Starts past the oldest surplus laps: with two more than maximumLaps, i begins at 2.
    for (qsizetype i = std::max<qsizetype>(0, laps.size() - maximumLaps); i < laps.size(); ++i) {
        const Lap& lap = laps[i];
        // JSON has no infinity or NaN; the library would write null, which decode() refuses.
        if (!std::isfinite(lap.split) || !std::isfinite(lap.elapsed))
            return std::nullopt;
        items.push_back({{"id", {{"run", lap.id.run}, {"number", lap.id.number}}},
                        {"split", lap.split},
                        {"elapsed", lap.elapsed},
                        {"name", lapBookBoundedName(lap.name).toStdString()}});
    }
    const json doc{{"run", run}, {"laps", std::move(items)}};
    QByteArray bytes = QByteArray::fromStdString(doc.dump(-1, ' ', false, json::error_handler_t::replace));
    // The limits above keep every book within the read limit; never store one it would refuse.
    if (bytes.size() > maximumBytes)
        return std::nullopt;
    return bytes;
}

void StopwatchLapBook::store(WidgetSettings& settings) const
{
    // When the book cannot be encoded, the text stored before stays in place.
    if (const auto bytes = encode())
        settings.insert(key, QString::fromUtf8(*bytes));
}

// Gives the book a writer may change and store. A readable one is returned as it is, and without a
// stored text one is rebuilt. An unreadable text moves to unreadableKey first; if that place is
// taken, the result is empty and the caller must not store anything.
std::optional<StopwatchLapBook> StopwatchLapBook::forEdit(WidgetSettings& settings)
{
    const auto stored = settings.constFind(key);
    if (stored != settings.constEnd()) {
        if (auto book = decode(stored->toUtf8()))
            return book;
        if (settings.contains(unreadableKey)) {
            qWarning("stopwatch: the lap book cannot be read and one is set aside already; it is left as it is");
            return std::nullopt;
        }
        // Copied before remove(), which invalidates the iterator.
        const QString text = *stored;
        qWarning("stopwatch: the lap book cannot be read (%lld bytes); it is kept under %s",
                 qlonglong(text.toUtf8().size()), qPrintable(unreadableKey));
        settings.remove(key);
        settings.insert(unreadableKey, text);
    }
    // The key is absent by now, so this constructor takes the rebuilding path.
    return StopwatchLapBook(settings);
}

void StopwatchLapBook::addLap(qint64 number, double total, double previous)
{
    if (!std::isfinite(total) || !std::isfinite(previous))
        return;
    const Lap::ID id{run, number};
    // Adding the lap that is already last changes nothing, so a repeated call makes no duplicate.
    if (!laps.isEmpty() && laps.last().id == id)
        return;
    // A total of 42.5 after a previous 30 stores a split of 12.5; a total below the previous one
    // stores 0.
    laps.append({id, std::max(total - previous, 0.0), total, QString()});
    keepNewest();
}

void StopwatchLapBook::startNewRun()
{
    // Moves on only if the current run has laps: a reset after laps in run 3 gives run 4, and a
    // second reset stays at 4. At the largest number the run stays put instead of overflowing.
    if (!laps.isEmpty() && laps.last().id.run == run && run < std::numeric_limits<qint64>::max())
        ++run;
}

// Renames only if the lap still bears the name the caller last saw, so a rename made meanwhile is
// reported as changed and not overwritten. An empty result means success.
std::optional<StopwatchLapBook::EditError> StopwatchLapBook::rename(const Lap::ID& id, const QString& from,
                                                                   const QString& to)
{
    for (Lap& lap : laps) {
        if (!(lap.id == id))
            continue;
        // Compared in composed form, so an é stored as one code point equals an e followed by a
        // combining accent.
        if (lap.name.normalized(QString::NormalizationForm_C) != from.normalized(QString::NormalizationForm_C))
            return EditError::changed;
        lap.name = lapBookBoundedName(to.trimmed());
        return std::nullopt;
    }
    return EditError::missing;
}

// The headers must come in the order of the cells: run, number, name, split, elapsed. Their count
// is not checked. A row reads "1","4","Warm-up","12.500","42.500", and the last row ends with a
// line break too.
QByteArray StopwatchLapBook::csv(const QStringList& headers) const
{
    static const QString crlf = QStringLiteral("\r\n");
    QStringList cells;
    for (const QString& h : headers)
        cells << lapBookCsvCell(h);
    QString text = cells.join(QLatin1Char(',')) + crlf;
    for (const Lap& lap : laps) {
        text += QStringList{lapBookCsvCell(QString::number(lap.id.run)), lapBookCsvCell(QString::number(lap.id.number)),
                            lapBookCsvCell(lapBookGuarded(lap.name)), lapBookCsvCell(lapBookDecimals(lap.split)),
                            lapBookCsvCell(lapBookDecimals(lap.elapsed))}
                    .join(QLatin1Char(','))
                + crlf;
    }
    return text.toUtf8();
}

void StopwatchLapBook::keepNewest()
{
    // The list is oldest first, so the surplus is cut from the front.
    if (laps.size() > maximumLaps)
        laps.remove(0, laps.size() - maximumLaps);
}

} // namespace qv
