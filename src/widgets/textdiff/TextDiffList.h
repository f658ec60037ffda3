#pragma once

#include "services/textdiff/TextDiff.h"

#include <QList>
#include <optional>

namespace qv {

// The result list's height model: how many rows fit from a start row and
// from which row on every remaining one fits, predicted from the rows'
// characters alone so that no row is measured. A row costs its lines times
// `lineHeight` (a gap one line) plus 5 points of insets and spacing.
struct TextDiffList {
    double fontSize = 10.5;
    double characterWidth = 6.55; // a monospaced character's advance at that size
    double lineHeight = 13;

    static TextDiffList wide() { return {11.5, 7.15, 14}; }
    static TextDiffList compact() { return {10.5, 6.55, 13}; }

    // The condensing of a changed line's pieces that the row shows.
    static TextDiff::Spans shownSpans(const TextDiff::Spans& spans) { return TextDiff::condensed(spans, 24, 140); }
    // Wrapped lines a row may show: 2 unchanged, 5 changed with pieces, 3 without.
    static int lineLimit(const TextDiff::Line& line);
    // Characters of a line that fit across a list `width` points wide (at least 8).
    int columns(double width) const;

    // The wrapped lines the model gives a row at `columns`, at least 1 and at most its limit.
    int lines(const TextDiff::Row& row, int columns) const;
    double cost(const TextDiff::Row& row, int columns) const { return lineHeight * lines(row, columns) + 5; }
    int fitting(const QList<TextDiff::Row>& rows, int start, double height, int columns) const;
    int lastStart(const QList<TextDiff::Row>& rows, double height, int columns) const;

    // Where the list stands in a redraw: the first shown row and how many fit.
    struct Window {
        int columns = 8;
        double areaHeight = 0; // below the 20-point header and its 5-point gap
        int last = 0;
        int start = 0;
        int shown = 0;
        int end = 0; // one row beyond those that fit, where there is one
        bool fades = false; // rows follow below the shown ones
    };
    Window window(const QList<TextDiff::Row>& rows, double width, double height, int wanted) const;

    // The step buttons' targets; none while the button is disabled.
    static std::optional<int> previousChange(const QList<int>& starts, int start);
    static std::optional<int> nextChange(const QList<int>& starts, int start, int last);

    // The position indicator's thumb in an area `areaHeight` high.
    struct Thumb {
        double height = 0;
        double offset = 0;
    };
    static Thumb thumb(int start, int shown, int total, double areaHeight);
    // The share of the area at the bottom that fades out while rows follow.
    static double fadeShare(double areaHeight);
};

} // namespace qv
