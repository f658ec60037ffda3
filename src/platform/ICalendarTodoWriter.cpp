/*
 * Changes one to-do inside an iCalendar text by copying byte ranges, without printing the whole
 * calendar anew. logicalLines splits the text into unfolded lines that remember where they came
 * from, and rewriteTodo uses them to find the to-do between its BEGIN and END. Lines to be
 * replaced are left out of the copy, while their new versions are collected and written, folded,
 * just before END. A date that dateText cannot write makes the whole rewrite return none.
 */
#include "platform/ICalendarTodoWriter.h"

#include <QList>
#include <QTimeZone>

namespace qv::platform {

namespace {

// One content line, unfolded, with the physical lines it was written on.
struct LogicalLine {
    qsizetype from = 0; // byte range in the text, line ends included
    qsizetype to = 0;
    QByteArray unfolded;
    QByteArray name; // upper case, without parameters
    QByteArray value;
};

// The ranges follow one another without a gap, the `to` of one line being the `from` of the next,
// so copying them in order gives back the text unchanged.
QList<LogicalLine> logicalLines(const QByteArray& text)
{
    QList<LogicalLine> out;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        end = end < 0 ? text.size() : end + 1;
        QByteArray physical = text.mid(at, end - at);
        while (physical.endsWith('\n') || physical.endsWith('\r'))
            physical.chop(1);
        // A leading space or tab marks a folded continuation; at the very start of the text there
        // is no line to continue, so it opens a line of its own.
        const bool continues = !out.isEmpty() && (physical.startsWith(' ') || physical.startsWith('\t'));
        if (continues) {
            out.last().to = end;
            // Just the one fold character goes: "SUMM" followed by " ARY:x" unfolds to
            // "SUMMARY:x".
            out.last().unfolded += physical.mid(1);
        } else {
            out.append(LogicalLine{at, end, physical, {}, {}});
        }
        at = end;
    }
    // Names and values are split after unfolding, since a fold may fall inside either.
    for (LogicalLine& l : out) {
        // The name ends at the first ';' or ':'; the value after the first ':'
        // outside a quoted parameter.
        qsizetype nameEnd = 0;
        while (nameEnd < l.unfolded.size() && l.unfolded[nameEnd] != ';' && l.unfolded[nameEnd] != ':')
            ++nameEnd;
        l.name = l.unfolded.left(nameEnd).trimmed().toUpper();
        bool quoted = false;
        // In DUE;TZID="A:B":20240305 the colon between the quotes is skipped and the value is
        // 20240305. A line without a colon keeps an empty value.
        for (qsizetype i = nameEnd; i < l.unfolded.size(); ++i) {
            if (l.unfolded[i] == '"')
                quoted = !quoted;
            else if (l.unfolded[i] == ':' && !quoted) {
                l.value = l.unfolded.mid(i + 1);
                break;
            }
        }
    }
    return out;
}

QString unescapedText(const QByteArray& value)
{
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has nothing to escape and stays as it is.
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            out += (next == 'n' || next == 'N') ? '\n' : next;
        } else {
            out += value[i];
        }
    }
    return QString::fromUtf8(out).trimmed();
}

std::optional<QByteArray> dateText(const QDate& d)
{
    // Four year digits are all the format has room for, so 5 March 2024 becomes 20240305 and a
    // year outside the range gives none.
    if (!d.isValid() || d.year() < 0 || d.year() > 9999)
        return std::nullopt;
    return QByteArray::number(d.year()).rightJustified(4, '0') + QByteArray::number(d.month()).rightJustified(2, '0')
        + QByteArray::number(d.day()).rightJustified(2, '0');
}

QByteArray timeText(const QTime& t)
{
    return 'T' + QByteArray::number(t.hour()).rightJustified(2, '0') + QByteArray::number(t.minute()).rightJustified(2, '0')
        + QByteArray::number(t.second()).rightJustified(2, '0');
}

std::optional<QByteArray> utcText(const QDateTime& moment)
{
    // Converting first matters because the day may change: 00:30 on 1 January 2024 at UTC+1 is
    // written 20231231T233000Z.
    const QDateTime utc = moment.toUTC();
    const auto day = dateText(utc.date());
    if (!day)
        return std::nullopt;
    return *day + timeText(utc.time()) + 'Z';
}

std::optional<QByteArray> dueLine(const ICalendarTime& due)
{
    const auto day = dateText(due.date);
    if (!day)
        return std::nullopt;
    if (due.isDate())
        return "DUE;VALUE=DATE:" + *day;
    // Past this point the due value has a time. It takes one of three forms: UTC with a final Z,
    // floating without a zone, or local with a TZID parameter.
    if (due.utc)
        return "DUE:" + *day + timeText(*due.time) + 'Z';
    if (due.tzid.isEmpty())
        return "DUE:" + *day + timeText(*due.time);
    QByteArray tzid = due.tzid.toUtf8();
    // A quoted parameter cannot contain a quote, so quotes are removed before the value is wrapped
    // in its own. The wrapping keeps a colon in the zone name from being read as the start of the
    // value.
    tzid.replace('"', "");
    if (tzid.contains(':') || tzid.contains(';') || tzid.contains(','))
        tzid = '"' + tzid + '"';
    return "DUE;TZID=" + tzid + ':' + *day + timeText(*due.time);
}

// A content line folded at 75 octets, never inside a UTF-8 sequence.
QByteArray folded(const QByteArray& line, const QByteArray& eol)
{
    QByteArray out;
    qsizetype at = 0;
    // A continuation line spends one octet on its leading space, which leaves 74 for content: a
    // 160-byte ASCII line is split into 75, 74 and 11 bytes.
    qsizetype room = 75;
    while (line.size() - at > room) {
        qsizetype cut = at + room;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to where
        // the character starts. It stays beyond `at`, so the loop advances even on malformed
        // input.
        while (cut > at + 1 && (uchar(line[cut]) & 0xC0) == 0x80)
            --cut;
        out += line.mid(at, cut - at) + eol + ' ';
        at = cut;
        room = 74;
    }
    return out + line.mid(at) + eol;
}

} // namespace

std::optional<QByteArray> rewriteTodo(const QByteArray& text, const QString& uid, const ICalendarTodoChange& change)
{
    const QList<LogicalLine> lines = logicalLines(text);
    // A single CRLF anywhere in the text decides the line end for the added lines; copied lines
    // keep their own.
    const QByteArray eol = text.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");

    // The to-do's own lines: between its BEGIN and END, outside its alarms.
    qsizetype begin = -1, end = -1;
    for (qsizetype i = 0; i < lines.size() && end < 0; ++i) {
        if (lines[i].name != "BEGIN" || lines[i].value.trimmed().toUpper() != "VTODO")
            continue;
        // Counts the components nested in the to-do, so that a UID inside an alarm is not taken
        // for the to-do's own.
        int depth = 0;
        bool matches = false, instance = false;
        qsizetype j = i + 1;
        for (; j < lines.size(); ++j) {
            const LogicalLine& l = lines[j];
            if (l.name == "BEGIN")
                ++depth;
            else if (l.name == "END" && depth > 0)
                --depth;
            else if (l.name == "END")
                break;
            else if (depth == 0 && l.name == "UID")
                matches = unescapedText(l.value) == uid;
            else if (depth == 0 && l.name == "RECURRENCE-ID")
                instance = true;
        }
        // A to-do without its END has no known extent, so the search stops here.
        if (j >= lines.size())
            break;
        if (matches && !instance) {
            begin = i;
            end = j;
        }
        // Continues after this END, as a to-do of another UID or an instance was passed over.
        i = j;
    }
    // An empty uid would equal an empty UID line, so it is refused.
    if (begin < 0 || uid.isEmpty())
        return std::nullopt;

    // The new values are formatted before any output is built, so a date that cannot be written
    // ends the rewrite early.
    QList<QByteArray> added;
    // When `due` is set to none, nothing is added here, but the copy loop still drops the old DUE.
    if (change.due && *change.due) {
        const auto line = dueLine(**change.due);
        if (!line)
            return std::nullopt;
        added << *line;
    }
    bool hadPercent = false;
    if (change.completed) {
        added << (*change.completed ? QByteArray("STATUS:COMPLETED") : QByteArray("STATUS:NEEDS-ACTION"));
        if (*change.completed) {
            const auto at = utcText(change.completedAt.value_or(change.stamp));
            if (!at)
                return std::nullopt;
            added << "COMPLETED:" + *at;
        }
    }
    const auto stamp = utcText(change.stamp);
    if (!stamp)
        return std::nullopt;
    added << "LAST-MODIFIED:" + *stamp;

    QByteArray out;
    out.reserve(text.size() + 256);
    // Copies everything up to and including the BEGIN line; `end` lies beyond `begin`, so the next
    // line exists.
    out += text.left(lines[begin + 1].from);
    int depth = 0;
    for (qsizetype i = begin + 1; i < end; ++i) {
        const LogicalLine& l = lines[i];
        bool drop = false;
        if (l.name == "BEGIN") {
            ++depth;
        } else if (l.name == "END") {
            --depth;
        } else if (depth == 0) {
            // Just the to-do's own lines can be dropped; those of nested components are copied as
            // they are.
            drop = (l.name == "DUE" && change.due) || l.name == "LAST-MODIFIED"
                || (change.completed && (l.name == "STATUS" || l.name == "COMPLETED" || l.name == "PERCENT-COMPLETE"));
            if (l.name == "PERCENT-COMPLETE" && change.completed)
                hadPercent = true;
            // DTSTAMP is renewed where the to-do has one, whereas LAST-MODIFIED is written even if
            // it was absent.
            if (l.name == "DTSTAMP") {
                drop = true;
                added << "DTSTAMP:" + *stamp;
            }
        }
        if (!drop)
            out += text.mid(l.from, l.to - l.from);
    }
    // A to-do that had no percentage does not gain one.
    if (hadPercent)
        added << (*change.completed ? QByteArray("PERCENT-COMPLETE:100") : QByteArray("PERCENT-COMPLETE:0"));
    // The line before END may have ended the file without a line end.
    if (!out.endsWith('\n'))
        out += eol;
    for (const QByteArray& line : added)
        out += folded(line, eol);
    out += text.mid(lines[end].from);
    return out;
}

} // namespace qv::platform
