/*
 * Turns one sample widget into JSON text and derives everything else from that text: where rows
 * close, a colour kind per character, a cumulative typing weight per character and the parsed
 * widget. The constructor does this once, text first, because each table is indexed by character
 * offset into it. A caller then maps a time to a character count with characters(), gets the
 * visible tail from lines() and hands that to paint(). After construction only the line cache
 * changes.
 */
#include "tools/promo/CustomBuildScript.h"

#include "custom/importer/CustomWidgetImporter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QUuid>
#include <algorithm>

namespace qv {

namespace {

// Members are written in list order. The first shares a line with the type and the rest go on a
// second line, so an element has either no members or at least two.
struct SampleElement {
    const char* type;
    QList<QPair<const char*, const char*>> members;
};

// Nothing is escaped, so a value must not hold a quote or a backslash. Both arguments go in
// through one arg() call, which keeps a percent sign inside a value, as in "CPU {cpu} %", from
// being read as a placeholder.
QString member(const char* key, const char* value) { return QStringLiteral("\"%1\": \"%2\"").arg(QLatin1String(key), QString::fromUtf8(value)); }

} // namespace

QString CustomBuildScript::sampleText()
{
    const QList<QList<SampleElement>> rows{
        {{"icon", {{"symbol", "bolt.fill"}, {"color", "accent"}}},
         {"text", {{"text", "Dev Pulse"}, {"style", "caption"}, {"color", "secondary"}}},
         {"spacer", {}},
         {"text", {{"text", "{time}"}, {"style", "title"}}}},
        {{"gauge", {{"text", "{cpu}"}, {"color", "accent"}}}, {"text", {{"text", "CPU {cpu} %"}, {"style", "headline"}}}},
        {{"text", {{"text", "Memory"}, {"style", "caption"}, {"color", "secondary"}}}, {"bar", {{"text", "{ram}"}, {"color", "accent"}}}},
        {{"sparkline", {{"text", "{cpu}"}, {"color", "accent"}}}},
        {{"icon", {{"symbol", "battery.75"}, {"color", "accent"}}},
         {"text", {{"text", "{battery} %"}, {"style", "caption"}}},
         {"spacer", {}},
         {"text", {{"text", "{weekday}"}, {"style", "caption"}, {"color", "accent"}}}},
    };
    QStringList lines{QStringLiteral("{"), QStringLiteral("  ") + member("name", "Dev Pulse") + QLatin1Char(','),
                      QStringLiteral("  ") + member("symbol", "bolt.fill") + QLatin1Char(','),
                      QStringLiteral("  ") + member("accent", "#8B6BFF") + QLatin1Char(','),
                      QStringLiteral("  \"sizes\": [\"wide\", \"large\", \"wideTall\"],"), QStringLiteral("  \"rows\": [")};
    for (qsizetype r = 0; r < rows.size(); ++r) {
        lines << QStringLiteral("    { \"elements\": [");
        for (qsizetype e = 0; e < rows[r].size(); ++e) {
            const SampleElement& el = rows[r][e];
            const QString comma = e + 1 < rows[r].size() ? QStringLiteral(",") : QString();
            if (el.members.isEmpty()) {
                lines << QStringLiteral("      { \"type\": \"%1\" }").arg(QLatin1String(el.type)) + comma;
                continue;
            }
            // The icon of the first row becomes `{ "type": "icon", "symbol": "bolt.fill",` here
            // and `"color": "accent" }` on the line after it.
            lines << QStringLiteral("      { ") + member("type", el.type) + QStringLiteral(", ")
                         + member(el.members[0].first, el.members[0].second) + QLatin1Char(',');
            QStringList rest;
            for (qsizetype m = 1; m < el.members.size(); ++m)
                rest << member(el.members[m].first, el.members[m].second);
            lines << QStringLiteral("        ") + rest.join(QStringLiteral(", ")) + QStringLiteral(" }") + comma;
        }
        // The constructor finds row ends by this exact prefix of four spaces and "]}", so the two
        // must change together. The closing line of the whole list has two spaces and does not
        // match.
        lines << QStringLiteral("    ]}") + (r + 1 < rows.size() ? QStringLiteral(",") : QString());
    }
    lines << QStringLiteral("  ]") << QStringLiteral("}");
    return lines.join(QLatin1Char('\n'));
}

const CustomBuildScript& CustomBuildScript::shared()
{
    static const CustomBuildScript script;
    return script;
}

CustomBuildScript::CustomBuildScript()
    : m_text(sampleText())
{
    const qsizetype n = m_text.size();
    qsizetype start = 0;
    for (const QString& line : m_text.split(QLatin1Char('\n'))) {
        // The stored offset is exclusive and lies just past the comma, if there is one: a line "
        // ]}," starting at 100 gives 107. The step below adds 1 for the line feed that split()
        // removed.
        if (line.startsWith(QLatin1String("    ]}")))
            m_rowEnds.append(int(std::min(n, start + line.size())));
        start += line.size() + 1;
    }

    m_colors = QList<Kind>(n, Kind::plain);
    // One pass over the text without a step in the loop header: a character outside quotes
    // advances by one, a quoted string jumps past its closing quote.
    for (qsizetype i = 0; i < n;) {
        const QChar c = m_text[i];
        if (c != QLatin1Char('"')) {
            if (QStringLiteral("{}[]").contains(c))
                m_colors[i] = Kind::brace;
            else if (c == QLatin1Char(':') || c == QLatin1Char(','))
                m_colors[i] = Kind::punct;
            else if (c.isDigit())
                m_colors[i] = Kind::number;
            ++i;
            continue;
        }
        qsizetype end = m_text.indexOf(QLatin1Char('"'), i + 1);
        if (end < 0)
            end = n - 1;
        // A string is a key when a colon follows it, spaces aside. In `"type": "icon",` the first
        // string is a key and the second a value; the quotes take the string's colour too.
        qsizetype after = end + 1;
        while (after < n && m_text[after] == QLatin1Char(' '))
            ++after;
        const bool key = after < n && m_text[after] == QLatin1Char(':');
        for (qsizetype k = i; k <= end; ++k)
            m_colors[k] = key ? Kind::key : Kind::string;
        if (!key) {
            // Tokens inside a value: "{" to the next "}" within the string.
            for (qsizetype k = i + 1; k < end; ++k) {
                if (m_text[k] != QLatin1Char('{'))
                    continue;
                const qsizetype close = m_text.indexOf(QLatin1Char('}'), k);
                // A brace that does not close before the end quote leaves the rest of the value in
                // the string colour.
                if (close < 0 || close >= end)
                    break;
                for (qsizetype t = k; t <= close; ++t)
                    m_colors[t] = Kind::token;
                k = close;
            }
        }
        i = end + 1;
    }

    // Line feeds pause, indentation flies past.
    double sum = 0;
    // Set at the start and after each line feed, cleared by the first character that is not a
    // space, so spaces within a line cost a full 1. For a text beginning with "{", a line feed,
    // two spaces and a quote, the sums are 1, 6, 6.05, 6.1 and 7.1.
    bool indent = true;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = m_text[i];
        if (c == QLatin1Char('\n')) {
            sum += 5;
            indent = true;
        } else if (c == QLatin1Char(' ') && indent) {
            sum += 0.05;
        } else {
            sum += 1;
            indent = false;
        }
        m_cumulative.append(sum);
    }

    const auto read = CustomWidgetImporter::read(m_text, CustomWidgetImporter::Options{false, false});
    // If the importer returns no widget, a minimal definition with a new id stands in, so full()
    // is filled either way.
    if (read.widget) {
        m_full = *read.widget;
    } else {
        m_full.schema = 6;
        m_full.id = QUuid::createUuid();
        m_full.name = QStringLiteral("Dev Pulse");
        m_full.symbol = QStringLiteral("square.dashed");
        m_full.sizes = {WidgetSize::small, WidgetSize::wide, WidgetSize::large};
    }
}

int CustomBuildScript::characters(double seconds) const
{
    // Positive infinity gives the whole text; NaN and negative infinity give 0.
    if (m_cumulative.isEmpty() || !(totalWeight() > 0) || !std::isfinite(seconds))
        return seconds > 0 && !m_cumulative.isEmpty() ? int(m_cumulative.size()) : 0;
    const double target = seconds / typingSeconds * totalWeight();
    // Counts the characters whose sum has been reached. With sums 1, 6, 6.05 a target of 5 gives
    // 1, so a line feed appears only after its pause. Negative times give 0 and times from 7 s on
    // give the full length, without clamping.
    return int(std::upper_bound(m_cumulative.begin(), m_cumulative.end(), target) - m_cumulative.begin());
}

QColor CustomBuildScript::color(Kind kind)
{
    switch (kind) {
    case Kind::plain: return QColor::fromRgbF(0.78f, 0.80f, 0.91f);
    case Kind::key: return QColor::fromRgbF(0.49f, 0.81f, 1.0f);
    case Kind::string: return QColor::fromRgbF(0.62f, 0.81f, 0.42f);
    case Kind::token:
    case Kind::number: return QColor::fromRgbF(1.0f, 0.62f, 0.39f);
    case Kind::punct: return QColor::fromRgbF(0.51f, 0.54f, 0.69f);
    case Kind::brace: return QColor::fromRgbF(0.73f, 0.60f, 0.97f);
    }
    return Qt::white;
}

QList<CustomBuildScript::Run> CustomBuildScript::coloured(int from, int to) const
{
    from = std::clamp(from, 0, int(m_text.size()));
    // The lower bound is the clamped `from`, so a reversed range becomes empty.
    to = std::clamp(to, from, int(m_text.size()));
    if (from == to)
        return {{QStringLiteral(" "), Kind::plain}};
    QList<Run> runs;
    for (int i = from; i < to;) {
        int j = i;
        while (j < to && m_colors[j] == m_colors[i])
            ++j;
        runs.append({m_text.mid(i, j - i), m_colors[i]});
        i = j;
    }
    return runs;
}

QList<CustomBuildScript::Line> CustomBuildScript::lines(int upTo, int lastLines, bool caret, double size) const
{
    const int typed = std::clamp(upTo, 0, int(m_text.size()));
    // Offsets at which lines begin. A line feed as the last typed character opens an empty line,
    // which coloured() renders as one space before the caret.
    QList<int> starts{0};
    for (int i = 0; i < typed; ++i)
        if (m_text[i] == QLatin1Char('\n'))
            starts.append(i + 1);
    const int n = int(starts.size());
    QList<Line> out;
    for (int line = std::max(n - lastLines, 0); line < n; ++line) {
        // A line followed by another is complete and its runs no longer change, so they can be
        // cached; the -1 leaves out its line feed. The last line still grows and is coloured
        // afresh on each call.
        if (line + 1 < n) {
            const auto key = qMakePair(line, size);
            auto it = m_lineCache.constFind(key);
            if (it == m_lineCache.constEnd())
                it = m_lineCache.insert(key, coloured(starts[line], starts[line + 1] - 1));
            out.append({line, *it, false});
        } else {
            out.append({line, coloured(starts[line], typed), caret});
        }
    }
    return out;
}

void CustomBuildScript::paint(QPainter& painter, const QList<Line>& lines, const QPointF& bottomLeft, double size, double pitch)
{
    QFont regular(QStringLiteral("DejaVu Sans Mono"));
    regular.setPixelSize(std::max(1, int(std::lround(size))));
    QFont medium = regular;
    medium.setWeight(QFont::Medium);
    const QFontMetricsF metrics(regular), strong(medium);
    // The given y is the bottom of the newest line's descent, so the baseline sits above it by
    // that amount.
    double baseline = bottomLeft.y() - metrics.descent();
    for (qsizetype i = lines.size() - 1; i >= 0; --i, baseline -= pitch) {
        double x = bottomLeft.x();
        for (const Run& run : lines[i].runs) {
            const bool key = run.kind == Kind::key;
            painter.setFont(key ? medium : regular);
            painter.setPen(color(run.kind));
            painter.drawText(QPointF(x, baseline), run.text);
            // The advance must come from the font the run was drawn in, or text after a
            // medium-weight key would drift.
            x += (key ? strong : metrics).horizontalAdvance(run.text);
        }
        if (lines[i].caret) {
            painter.setFont(regular);
            painter.setPen(QColor::fromRgbF(0.73f, 0.60f, 0.97f));
            painter.drawText(QPointF(x, baseline), QString(QChar(0x258D)));
        }
    }
}

} // namespace qv
