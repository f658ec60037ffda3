/*
 * Turns the current time into a set of lit cells and draws the letter wall from it. Ticks from the
 * time source and new environments both go through showTime(), which compares the new set with the
 * one on show. When they differ, it keeps the old set in m_wasLit and may start a fade. relayout()
 * then blends the two sets by m_fade, on every animation step as well as after a resize.
 */
#include "widgets/wordclock/WordClockView.h"

#include "kit/Font.h"
#include "parts/TileTheme.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/wordclock/WordClockWidget.h"

#include <QVariantAnimation>
#include <algorithm>

namespace qv {

using namespace kit;

WordClockView::WordClockView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    // The options come first because showTime() spells the sentence in m_language.
    readOptions();
    m_source = TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) { showTime(t); });
    showTime(m_now);
    relayout();
}

QSizeF WordClockView::cellSize(const QSizeF& tile)
{
    // The height is a tenth of the tile unless the columns are narrower: 330 x 330 gives 30 x 30
    // cells. A 700 x 200 strip has 20 high cells, spread to 30 wide, within the 63.6 each column
    // could take.
    const double w = std::max(tile.width(), 0.0) / WordClockWidget::columns;
    const double c = std::min(std::max(tile.height(), 0.0) / 10, w);
    // Only a strip of a tile spreads its columns; a roomier one keeps its
    // letters in square cells rather than pulling the grid out of shape.
    const double spread = tile.width() >= 2.5 * tile.height() ? 1.5 : 1.0;
    return {std::min(spread * c, w), c};
}

void WordClockView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    readOptions();
    showTime(m_now);
    // Needed even when the lit cells stay the same, since the theme, the opacity or the white
    // plate may have changed.
    relayout();
}

void WordClockView::readOptions()
{
    m_language = WordClockWidget::language(instance());
    m_restOpacity = WordClockWidget::restOpacity(instance());
}

void WordClockView::showTime(const QDateTime& now)
{
    // An invalid time leaves the last good one in place. A pinned time overrides it below, and the
    // system clock serves until a valid time has arrived.
    if (now.isValid())
        m_now = now;
    const QDateTime shown = m_env.pinnedTime ? *m_env.pinnedTime
        : m_now.isValid()                    ? m_now
                                             : SnapshotClock::systemNow();
    const QSet<int> lit = WordClockWidget::litCells(shown.toLocalTime().time(), m_language);
    // The set stays the same within a five-minute step, so most ticks end here without a new
    // layout.
    if (lit != m_lit) {
        // Each sentence lights some cells, so an empty set means nothing has been shown yet and
        // there is nothing to fade from.
        const bool first = m_lit.isEmpty();
        m_wasLit = m_lit;
        m_lit = lit;
        // Shows the new sentence at once unless the animation below takes over.
        m_fade = 1;
        if (!first && !m_env.reduceMotion && m_env.allowsMotion() && isVisible()) {
            if (!m_animation) {
                m_animation = new QVariantAnimation(this);
                m_animation->setDuration(450);
                m_animation->setEasingCurve(QEasingCurve::InOutQuad);
                m_animation->setStartValue(0.0);
                m_animation->setEndValue(1.0);
                connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                    m_fade = v.toDouble();
                    relayout();
                });
            }
            m_fade = 0;
            // start() does nothing on a running animation, so it is stopped first to fade from the
            // beginning.
            m_animation->stop();
            m_animation->start();
        }
        relayout();
    }
}

void WordClockView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void WordClockView::relayout()
{
    const Theme theme = TileTheme::resolve(m_env);
    const QStringList& rows = WordClockWidget::rows(m_language);
    const bool white = m_env.solidWhiteTile;
    const double unlit = WordClockWidget::unlitOpacity(m_restOpacity, white);
    const QSizeF tile = size();
    const QSizeF cell = cellSize(tile);
    const QColor ink = theme.textPrimary.toQColor();
    QColor glow = theme.accent.toQColor();
    Views lines;
    for (int r = 0; r < rows.size(); ++r) {
        Views letters;
        for (int c = 0; c < rows[r].size(); ++c) {
            const int index = r * WordClockWidget::columns + c;
            const bool lit = m_lit.contains(index);
            const double from = m_wasLit.contains(index) ? 1.0 : 0.0;
            const double to = lit ? 1.0 : 0.0;
            // A letter going out has t = 0.75 when m_fade is 0.25; one lit in both sentences stays
            // at 1 throughout.
            const double t = from + (to - from) * m_fade; // 1 lit, 0 unlit
            // The weight switches at once while the opacity fades: with unlit at 0.22 and t at 0.5
            // it is 0.61.
            View letter = Text(rows[r].mid(c, 1))
                              .font(Font::system(0.62 * cell.height(), lit ? Weight::Heavy : Weight::Medium,
                                                 Design::Rounded))
                              .foreground(ink)
                              .opacity(unlit + (1 - unlit) * t)
                              .frame(cell.width(), cell.height());
            if (t > 0 && !white)
                letter = letter.shadow(TileTheme::withOpacity(glow, 0.66 * t), 0.22 * cell.height());
            letters.push_back(letter);
        }
        lines.push_back(HStack(std::move(letters)).spacing(0));
    }
    m_layout.run(VStack(std::move(lines)).spacing(0).frame(tile.width(), tile.height()), tile);
    QWidget::update();
}

} // namespace qv
