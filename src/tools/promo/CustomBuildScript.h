#pragma once

#include "custom/document/CustomWidgetDefinition.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class QPainter;
class QPointF;

namespace qv {

// The sample widget the build hero types into its editor: its text, where
// each row's JSON closes, a colour kind per character, a typing schedule and
// the widget read from the same text. Built once; main thread only.
class CustomBuildScript {
public:
    enum class Kind { plain, key, string, token, punct, brace, number };

    static const CustomBuildScript& shared();

    const QString& text() const { return m_text; }
    const QList<int>& rowEnds() const { return m_rowEnds; }
    const QList<Kind>& colors() const { return m_colors; }
    double totalWeight() const { return m_cumulative.isEmpty() ? 0 : m_cumulative.last(); }
    const CustomWidgetDefinition& full() const { return m_full; }
    static constexpr double typingSeconds = 7;

    // How many characters are typed `seconds` into the typing phase.
    int characters(double seconds) const;

    // A run of characters of one colour kind.
    struct Run {
        QString text;
        Kind kind = Kind::plain;
        bool operator==(const Run&) const = default;
    };
    struct Line {
        int index = 0;
        QList<Run> runs;
        bool caret = false; // the line being typed ends in the caret
    };
    // The last `lastLines` lines of the first `upTo` characters, newest last.
    // Completed lines are kept per line and size.
    QList<Line> lines(int upTo, int lastLines, bool caret, double size) const;
    // The coloured runs of characters [from, to); a space when empty.
    QList<Run> coloured(int from, int to) const;
    // Draws lines from `bottomLeft` upwards at `pitch`, newest at the bottom.
    static void paint(QPainter& painter, const QList<Line>& lines, const QPointF& bottomLeft, double size, double pitch);
    static QColor color(Kind kind);
    int cachedLines() const { return int(m_lineCache.size()); }

    // The sample's text as it is typed, built from its rows.
    static QString sampleText();

private:
    CustomBuildScript();

    QString m_text;
    QList<int> m_rowEnds;
    QList<Kind> m_colors;
    QList<double> m_cumulative;
    CustomWidgetDefinition m_full;
    mutable QHash<QPair<int, double>, QList<Run>> m_lineCache;
};

} // namespace qv
