#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <utility>

namespace qv {

// A line and word comparison of two texts: which lines were removed from the
// original, which were added in the changed text, and inside a changed line
// which words differ; then what the Text Compare tile shows and copies.
// Everything here is pure and may run on any thread. Lines and words are
// equal when canonically equivalent (NFC), so a precomposed letter equals the
// letter with its combining mark; the texts shown are never normalised.
namespace TextDiff {

// Per side, before any work.
constexpr qsizetype maxUnits = 200000; // UTF-16 code units
constexpr int maxLines = 4000;
// The line search gives up above this many edits (the middle is then all changed).
constexpr int maxLineEdits = 2500;
// The word search of one line pair gives up above this many token edits.
constexpr int maxWordEdits = 400;
// Lines longer than this (user-perceived characters) get no word detail.
constexpr int maxWordLine = 600;
// Stretches with more removed or added lines than this pair lines by position.
constexpr int maxSimilarityLines = 40;

struct Options {
    bool ignoreCase = false;
    bool ignoreTrailingSpaces = false; // spaces and tabs at line ends
    friend bool operator==(const Options&, const Options&) = default;
};

enum class Side { original, changed };
QString rawValue(Side side); // "original" or "changed"

struct Span {
    QString text;
    bool marked = false; // differs from the partner line
    friend bool operator==(const Span&, const Span&) = default;
};
using Spans = QList<Span>;

struct Line {
    enum class Kind { same, removed, added };
    int id = 0; // position in Result::lines
    Kind kind = Kind::same;
    QString text; // without its line break; a same line shows the changed text's wording
    std::optional<int> oldNumber; // 1-based; none for added lines
    std::optional<int> newNumber; // 1-based; none for removed lines
    std::optional<Spans> spans;   // word pieces of a paired changed line
    friend bool operator==(const Line&, const Line&) = default;
};

struct Result {
    QList<Line> lines;
    int added = 0;
    int removed = 0;
    bool hasChanges() const { return added > 0 || removed > 0; }
    friend bool operator==(const Result&, const Result&) = default;
};

// A comparison, or the side over a limit.
struct Outcome {
    std::optional<Side> tooLong;
    Result result; // empty while tooLong is set
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

using CancelCheck = std::function<bool()>;

// None when `isCancelled` answered true at one of its polls.
std::optional<Outcome> compare(const QString& original, const QString& changed, const Options& options = {},
                               const CancelCheck& isCancelled = {});

// Lines as the comparison sees them: CRLF, CR, U+2028, U+2029 and U+0085
// break lines like LF; one empty last piece (a final line break) is dropped.
QStringList lines(const QString& text);
// Only the count of lines(), without building them.
int lineCount(const QString& text);
// Drops spaces and tabs from the end (no other white space).
QString withoutTrailingSpaces(const QString& text);

// The matched positions of two integer lists (a longest common subsequence
// by the greedy shortest-edit-script search); none above `limit` edits or
// when cancelled.
std::optional<QList<std::pair<int, int>>> commonPairs(const QList<int>& a, const QList<int>& b, int limit,
                                                      const CancelCheck& isCancelled = {});

// Word level: runs of letters, digits and "_", runs of spaces and tabs, and
// single other characters; every ideograph and kana is a token of its own.
QList<QStringView> tokens(QStringView text);
// For each removed line the index of its partner among the added lines.
QList<std::optional<int>> partners(const QStringList& removed, const QStringList& added, const Options& options);
// The marked pieces of a line pair; none when too long or too different.
std::optional<std::pair<Spans, Spans>> wordSpans(const QString& oldLine, const QString& newLine, const Options& options);

// What the list shows: every line, or only the changed ones with a gap for
// each run of unchanged lines.
struct Row {
    enum class Kind { line, gap };
    Kind kind = Kind::line;
    Line line;       // a line row
    int gap = 0;     // a gap's number, from 0
    int count = 0;   // the unchanged lines a gap stands for

    static Row ofLine(Line l) { return Row{Kind::line, std::move(l), 0, 0}; }
    static Row ofGap(int number, int lines) { return Row{Kind::gap, {}, number, lines}; }
    // A line's id, or the complement of the gap's number (negative).
    int id() const { return kind == Kind::line ? line.id : -1 - gap; }
    bool isChange() const { return kind == Kind::line && line.kind != Line::Kind::same; }
    friend bool operator==(const Row& a, const Row& b)
    {
        if (a.kind != b.kind)
            return false;
        return a.kind == Kind::line ? a.line == b.line : a.gap == b.gap && a.count == b.count;
    }
};
QList<Row> rows(const Result& result, bool onlyChanges);
// The first row of every run of changed lines.
QList<int> changeStarts(const QList<Row>& rows);
// Long unchanged pieces of a line with marked words cut to `context`
// characters around the marks, when the line is longer than `longerThan`.
Spans condensed(const Spans& spans, int context, int longerThan);
// The result as unified-diff text with `context` unchanged lines around
// each change; empty when nothing changed.
QString unified(const Result& result, const QString& originalName, const QString& changedName, int context);

} // namespace TextDiff
} // namespace qv
