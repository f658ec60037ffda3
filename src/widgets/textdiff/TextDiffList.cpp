/*
 * Predicts from character counts how tall result rows will be, and derives from that which rows a
 * list of a given size shows. window() ties it together: the width gives the columns, the columns
 * give row costs, and the costs give the last useful start row, the clamped start and the number
 * of rows that fit. The step and thumb functions work on that outcome and hold no state.
 */
#include "widgets/textdiff/TextDiffList.h"

#include "settings/Graphemes.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

using Row = TextDiff::Row;
using Line = TextDiff::Line;

// The user-perceived characters of `text`, counted no further than `cap` + 1.
qsizetype charactersUpTo(const QString& text, qsizetype cap)
{
    // A text has at most as many characters as UTF-16 units, so one this short is counted whole. A
    // longer one is cut first, which keeps the cost of a huge line bounded.
    if (text.size() <= cap)
        return Graphemes::count(text);
    const Graphemes::Cut cut = Graphemes::atMost(text, cap);
    return cut.cut ? cap + 1 : Graphemes::count(cut.text);
}

} // namespace

int TextDiffList::lineLimit(const Line& line)
{
    if (line.kind == Line::Kind::same)
        return 2;
    return line.spans ? 5 : 3;
}

int TextDiffList::columns(double width) const
{
    // TextDiffRows::paint() keeps 45 points beside the text, so 52 makes the estimate slightly
    // narrow. With compact metrics, 320 points give 268 / 6.55, so 40 columns.
    const double w = characterWidth > 0 ? (width - 52) / characterWidth : 0;
    // The clamp comes before the cast because converting a double outside int's range is
    // undefined.
    return std::max(8, std::isfinite(w) ? int(std::clamp(w, -1e6, 1e6)) : 0);
}

int TextDiffList::lines(const Row& row, int columns) const
{
    if (row.kind == Row::Kind::gap)
        return 1;
    const Line& line = row.line;
    const int limit = lineLimit(line);
    // Characters beyond this cannot change the answer, since the result is capped at the limit.
    const qsizetype cap = qsizetype(limit) * std::max(columns, 1);
    qsizetype characters = 0;
    if (line.kind != Line::Kind::same && line.spans) {
        for (const TextDiff::Span& s : shownSpans(*line.spans))
            characters += charactersUpTo(s.text, cap);
    } else {
        characters = charactersUpTo(line.text, cap);
    }
    // Rounds up: 41 characters in 40 columns give 80 / 40 = 2 lines. An empty text gives 0, which
    // the clamp lifts to 1.
    const qsizetype wrapped = (characters + columns - 1) / std::max(columns, 1);
    return int(std::clamp<qsizetype>(wrapped, 1, limit));
}

int TextDiffList::fitting(const QList<Row>& rows, int start, double height, int columns) const
{
    const int from = std::max(start, 0);
    double sum = 0;
    for (int k = from; k < rows.size(); ++k) {
        // The 5 points of slack stand for the last row's own insets and spacing. One-line compact
        // rows cost 18, so an area of 100 holds five (90), while six (108) exceed 105.
        sum += cost(rows[k], columns);
        if (sum > height + 5)
            return k - from;
    }
    return std::max(0, int(rows.size()) - from);
}

int TextDiffList::lastStart(const QList<Row>& rows, double height, int columns) const
{
    if (rows.isEmpty())
        return 0;
    double sum = 0;
    // Adds rows from the end upwards until one no longer fits. Ten rows of 18 in a height of 85
    // stop at row 4 (108 > 90), so the answer is 5. A last row too tall by itself is still a valid
    // start.
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        sum += cost(rows[i], columns);
        if (sum > height + 5)
            return std::min(i + 1, int(rows.size()) - 1);
    }
    return 0;
}

TextDiffList::Window TextDiffList::window(const QList<Row>& rows, double width, double height, int wanted) const
{
    Window w;
    w.columns = columns(width);
    w.areaHeight = std::max(height - 25, 0.0);
    w.last = lastStart(rows, w.areaHeight, w.columns);
    // The start depends on `last`, and `shown` on the start, so these steps keep their order.
    w.start = std::min(w.last, std::max(wanted, 0));
    w.shown = fitting(rows, w.start, w.areaHeight, w.columns);
    w.end = std::min(w.start + w.shown + 1, int(rows.size()));
    w.fades = w.start + w.shown < rows.size();
    return w;
}

std::optional<int> TextDiffList::previousChange(const QList<int>& starts, int start)
{
    std::optional<int> best;
    // Relies on ascending starts: the last one below `start` is the nearest.
    for (int s : starts)
        if (s < start)
            best = s;
    return best;
}

std::optional<int> TextDiffList::nextChange(const QList<int>& starts, int start, int last)
{
    if (start >= last)
        return std::nullopt;
    for (int s : starts)
        if (s > start)
            return std::min(s, last);
    return std::nullopt;
}

TextDiffList::Thumb TextDiffList::thumb(int start, int shown, int total, double areaHeight)
{
    const int seen = std::max(shown, 1);
    Thumb t;
    // With 10 of 40 rows seen from row 10 in 200 points, the thumb is 50 high and sits 50 down, a
    // third of the 150 left. The minimum of 14 keeps it visible in long lists.
    t.height = std::max(areaHeight * std::min(double(seen) / double(std::max(total, 1)), 1.0), 14.0);
    const double p = total > seen ? double(start) / double(total - seen) : 0;
    t.offset = std::max(areaHeight - t.height, 0.0) * std::min(p, 1.0);
    return t;
}

double TextDiffList::fadeShare(double areaHeight)
{
    // The fade covers 16 points, so a tenth of 160, and at most half of a low area. The first case
    // also avoids dividing by zero.
    return areaHeight < 1 ? 0.5 : std::min(16 / areaHeight, 0.5);
}

} // namespace qv
