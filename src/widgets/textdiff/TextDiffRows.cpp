/*
 * Turns one row of a comparison into styled text, a height and pixels. lettering() splits a line
 * into runs, paint() joins them into one string with format ranges, and layOutRowText() wraps that
 * string and cuts it to the row's line limit. The colours come from TextDiffTones, which the
 * caller makes once per theme and passes in. The same paint() call also measures when it gets no
 * painter, so measured and drawn heights cannot drift apart.
 */
#include "widgets/textdiff/TextDiffRows.h"

#include "kit/Drawing.h"
#include "kit/Font.h"
#include "parts/TileTheme.h"
#include "settings/Graphemes.h"
#include "settings/Localization.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace qv {

namespace {

using Line = TextDiff::Line;
using Row = TextDiff::Row;

// A layout of a row's text, cut to the lines it may show.
struct LaidRowText {
    std::unique_ptr<QTextLayout> layout;
    // The number of lines to draw. The layout itself may hold one more, the line that proved the
    // text was too long.
    int lines = 1;
};

// The text and formats are taken by value because the second pass works on shortened copies of
// them.
LaidRowText layOutRowText(QString text, QList<QTextLayout::FormatRange> formats, const QFont& font, double width, int limit)
{
    // Runs at most twice: the first pass finds out whether the text overflows, the second lays out
    // the shortened text with its ellipsis.
    for (int attempt = 0;; ++attempt) {
        LaidRowText laid;
        laid.layout = std::make_unique<QTextLayout>(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        laid.layout->setTextOption(option);
        laid.layout->setFormats(formats);
        laid.layout->beginLayout();
        int count = 0;
        int cutAt = -1;
        for (QTextLine line = laid.layout->createLine(); line.isValid(); line = laid.layout->createLine()) {
            line.setLineWidth(width);
            // Remembers where the last permitted line ends. The loop then makes one line more,
            // whose existence alone shows that text is left over.
            if (++count == limit)
                cutAt = line.textStart() + line.textLength();
            if (count > limit)
                break;
        }
        laid.layout->endLayout();
        laid.lines = std::max(1, std::min(count, limit));
        // The check on `attempt` ends the loop even if the shortened text still wraps too far;
        // `lines` is capped in that case.
        if (count <= limit || attempt > 0 || cutAt <= 0)
            return laid;
        // More than the row shows: the last shown line ends with an ellipsis.
        int keep = std::max(0, cutAt - 1);
        // A cut between the two halves of a surrogate pair would leave a broken character, so the
        // first half is dropped as well.
        if (keep > 0 && text.at(keep - 1).isHighSurrogate())
            --keep;
        text = text.left(keep) + QChar(0x2026);
        // Format ranges must end where the kept text ends. With 39 units kept, a range from 30 of
        // length 20 shrinks to 9, and one that starts at 45 shrinks to 0. The ellipsis lies behind
        // all of them and has no format of its own.
        for (QTextLayout::FormatRange& f : formats)
            f.length = std::max(0, std::min(f.start + f.length, keep) - f.start);
    }
}

} // namespace

TextDiffTones TextDiffTones::of(const Theme& theme)
{
    // The green channel of the text colour tells light text from dark, and so a dark tile from a
    // light one.
    const bool lightText = theme.textPrimary.green > 0.5;
    TextDiffTones t;
    t.added = lightText ? kit::rgb(0.45, 0.92, 0.58) : kit::rgb(0.04, 0.47, 0.20);
    t.removed = lightText ? kit::rgb(1.0, 0.55, 0.50) : kit::rgb(0.76, 0.12, 0.14);
    t.rowOpacity = lightText ? 0.17 : 0.13;
    t.markOpacity = lightText ? 0.4 : 0.3;
    return t;
}

std::optional<QColor> TextDiffTones::tint(const Line& line) const
{
    switch (line.kind) {
    case Line::Kind::removed:
        return removed;
    case Line::Kind::added:
        return added;
    case Line::Kind::same:
        break;
    }
    return std::nullopt;
}

namespace TextDiffRows {

QList<Run> lettering(const Line& line, const std::optional<QColor>& tint, const TextDiffTones& tones, const Theme& theme)
{
    const QColor primary = theme.textPrimary.toQColor();
    QList<Run> runs;
    // Uses the same condensed pieces that TextDiffList::lines() counts. Showing other pieces here
    // would make the predicted row heights wrong.
    if (tint && line.spans) {
        for (const TextDiff::Span& s : TextDiffList::shownSpans(*line.spans))
            runs.append(Run{s.text, primary, s.marked ? std::optional(TileTheme::withOpacity(*tint, tones.markOpacity)) : std::nullopt,
                            s.marked});
        return runs;
    }
    runs.append(Run{line.text.isEmpty() ? QStringLiteral(" ") : line.text, tint ? primary : theme.textSecondary.toQColor(),
                    std::nullopt, false});
    return runs;
}

QString spoken(const Line& line)
{
    switch (line.kind) {
    case Line::Kind::removed:
        return L(QStringLiteral("textdiff.row.removed"), QStringLiteral("Removed: %@"), line.text);
    case Line::Kind::added:
        return L(QStringLiteral("textdiff.row.added"), QStringLiteral("Added: %@"), line.text);
    case Line::Kind::same:
        break;
    }
    return line.text;
}

QString gapText(int count)
{
    // One line has its own text because the other form would read "1 unchanged lines".
    if (count == 1)
        return L(QStringLiteral("textdiff.gap.one"), QStringLiteral("1 unchanged line"));
    return L(QStringLiteral("textdiff.gap"), QStringLiteral("%d unchanged lines"), count);
}

double paint(QPainter* painter, const Row& row, const QPointF& origin, double width, const TextDiffTones& tones,
             const Theme& theme, const TextDiffList& list)
{
    using namespace kit;
    const double lh = list.lineHeight;
    const QColor secondary = theme.textSecondary.toQColor();
    if (row.kind == Row::Kind::gap) {
        // One line plus 3 points of insets. The list adds 2 points between rows, which makes up
        // the 5 that TextDiffList::cost() counts.
        const double height = lh + 3;
        if (painter) {
            const ResolvedFont rf = resolveFont(Font::system(9.5, Weight::Medium));
            if (rf.valid) {
                painter->save();
                painter->translate(origin);
                painter->scale(rf.scale, rf.scale);
                painter->setFont(*rf.font);
                painter->setPen(TileTheme::withOpacity(secondary, 0.85));
                // The painter is scaled by rf.scale, so lengths in tile points are divided by it
                // to come out right.
                const QRectF box(0, 0, width / rf.scale, height / rf.scale);
                painter->drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                                  rf.metrics->elidedText(gapText(row.count), Qt::ElideRight, box.width()));
                painter->restore();
            }
        }
        return height;
    }

    const Line& line = row.line;
    const std::optional<QColor> tint = tones.tint(line);
    const ResolvedFont text = resolveFont(Font::system(list.fontSize, Weight::Regular, Design::Monospaced));
    // Without a font nothing can be drawn, but the row still takes up one line so that those below
    // keep their places.
    if (!text.valid)
        return lh + 3;
    // From the left: 4 margin, 22 for the line number, 3 gap, 9 for the marker and 3 gap, 41 in
    // all. A row 320 wide leaves 275 for the text after another 4 on the right.
    const double textLeft = 4 + 22 + 3 + 9 + 3;
    const double textWidth = std::max(width - textLeft - 4, 1.0);
    const int limit = TextDiffList::lineLimit(line);

    // The runs as one text with their formats, cut to what the row can show at most.
    const qsizetype cap = qsizetype(limit) * (list.columns(width) + 8);
    QString joined;
    QList<QTextLayout::FormatRange> formats;
    const ResolvedFont bold = resolveFont(Font::system(list.fontSize, Weight::Bold, Design::Monospaced));
    for (const Run& run : lettering(line, tint, tones, theme)) {
        // The room is counted in UTF-16 units but the cut is made in characters, which can be
        // longer. The joined text may therefore pass the cap a little, and the room can turn
        // negative.
        const qsizetype room = cap - joined.size();
        if (room <= 0)
            break;
        const QString piece = run.text.size() > room ? Graphemes::atMost(run.text, room).text : run.text;
        QTextLayout::FormatRange f;
        // Ranges are laid end to end in the joined string, so the start has to be read before the
        // piece is appended.
        f.start = int(joined.size());
        f.length = int(piece.size());
        f.format.setForeground(run.ink);
        if (run.background)
            f.format.setBackground(*run.background);
        if (run.bold && bold.valid)
            f.format.setFont(*bold.font);
        formats.append(f);
        joined += piece;
    }
    const LaidRowText laid = layOutRowText(joined, formats, *text.font, textWidth / text.scale, limit);
    // The height follows the lines really laid out. Word wrapping can need more of them than the
    // count predicted from characters.
    const double height = laid.lines * lh + 3;
    if (!painter)
        return height;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (tint)
        painter->fillPath(kit::continuousRoundedRect(QRectF(origin, QSizeF(width, height)), 4),
                          TileTheme::withOpacity(*tint, tones.rowOpacity));
    // Every piece sits on the first line's baseline.
    const double baseline = origin.y() + 1.5 + (lh - (text.ascent + text.descent)) / 2 + text.ascent;
    // Draws a short text in a column beside the line. It saves and restores the painter around its
    // own shift and scale, so the callers can keep using coordinates of the whole row.
    const auto drawAt = [&](const ResolvedFont& rf, const QString& s, double left, double columnWidth, Qt::Alignment align,
                            const QColor& ink) {
        if (!rf.valid)
            return;
        painter->save();
        painter->translate(left, baseline);
        painter->scale(rf.scale, rf.scale);
        painter->setFont(*rf.font);
        painter->setPen(ink);
        const double w = columnWidth / rf.scale;
        const double advance = rf.metrics->horizontalAdvance(s);
        // The advance is measured in the font's own units, like `w`. At scale 1 a number 6 wide in
        // the 22-point column starts at 16 when aligned right.
        const double x = align == Qt::AlignRight ? w - advance : align == Qt::AlignHCenter ? (w - advance) / 2 : 0;
        painter->drawText(QPointF(x, 0), s);
        painter->restore();
    };
    // An unchanged or added line shows its number in the changed text; a line without one shows
    // its number in the original.
    const std::optional<int> number = line.newNumber ? line.newNumber : line.oldNumber;
    drawAt(resolveFont(Font::system(8.5, Weight::Regular, Design::Monospaced)), number ? QString::number(*number) : QString(),
           origin.x() + 4, 22, Qt::AlignRight, TileTheme::withOpacity(secondary, 0.7));
    const QString marker = line.kind == Line::Kind::added ? QStringLiteral("+")
        : line.kind == Line::Kind::removed                ? QString(QChar(0x2212))
                                                          : QStringLiteral(" ");
    drawAt(bold, marker, origin.x() + 4 + 22 + 3, 9, Qt::AlignHCenter, tint.value_or(Qt::transparent));

    // Shifts and scales for the line's text last, because the number and marker above are placed
    // in unscaled coordinates.
    painter->translate(origin.x() + textLeft, origin.y() + 1.5);
    painter->scale(text.scale, text.scale);
    // Lines are spaced by the list's fixed line height instead of the font's own. Otherwise the
    // text would not fill the height computed above.
    const double lineStep = lh / text.scale;
    const double inset = (lineStep - (text.ascent + text.descent) / text.scale) / 2;
    for (int i = 0; i < laid.lines && i < laid.layout->lineCount(); ++i) {
        QTextLine l = laid.layout->lineAt(i);
        l.setPosition(QPointF(0, i * lineStep + inset));
    }
    // Draws line by line because drawing the whole layout would include a surplus line past the
    // limit.
    for (int i = 0; i < laid.lines && i < laid.layout->lineCount(); ++i)
        laid.layout->lineAt(i).draw(painter, QPointF(0, 0));
    painter->restore();
    return height;
}

} // namespace TextDiffRows
} // namespace qv
