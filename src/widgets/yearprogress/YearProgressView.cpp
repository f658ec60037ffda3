/*
 * Keeps the tile in step with the time while redrawing as little as it can. Each tick builds a
 * body for the new moment and compares its key with the one last drawn; a difference leads to new
 * texts in the laid-out tree, else to redrawn rows, else to a whole new layout and picture. The
 * three keys describe what m_layout holds, so code that changes the tree has to update them too.
 * Painting shows the kept frame or falls back to the base class.
 */
#include "widgets/yearprogress/YearProgressView.h"

#include "parts/TileTheme.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/yearprogress/YearProgressBody.h"

#include <QLocale>
#include <QPainter>

namespace qv {

YearProgressView::YearProgressView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    m_source = TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) {
        m_now = t;
        // Most minutes change nothing the tile shows: the bar moves in steps of a segment.
        const YearProgressBody body = this->body();
        const std::optional<QString> key = body.shownKey();
        // The ring has no key, and two missing keys would compare equal. Testing the key first
        // lets the ring go on and be drawn at each tick.
        if (key && key == m_shownKey)
            return;
        minuteChanged(body);
    });
    // A row drawn again leaves out what lies beyond it.
    m_layout.setCullMargin(8);
    relayout();
}

void YearProgressView::minuteChanged(const YearProgressBody& body)
{
    if (refigure(body))
        return;
    const std::optional<QStringList> keys = body.spanKeys();
    // Rows can be redrawn alone only if the four rows were shown before and still are, and there
    // is a kept frame to draw over.
    if (!keys || !m_spanKeys || keys->size() != m_spanKeys->size() || !m_kept.isKept()) {
        relayout();
        return;
    }
    const std::vector<kit::Layout::Frame> before = m_layout.frames();
    m_layout.run(body.view(size()), size());
    ++m_layouts;
    m_shownKey = body.shownKey();
    m_barsKey = body.barsKey();
    const std::vector<kit::Layout::Frame> after = m_layout.frames();
    // If an id or a rectangle differs, parts outside the changed rows may be out of date, so the
    // whole tile is drawn.
    const bool moved = before.size() != after.size()
        || !std::equal(before.begin(), before.end(), after.begin(),
                       [](const auto& a, const auto& b) { return a.id == b.id && a.rect == b.rect; });
    QRect within;
    for (int i = 0; i < keys->size() && !moved; ++i) {
        if ((*keys)[i] == (*m_spanKeys)[i])
            continue;
        const auto row = m_layout.frame(QStringLiteral("row-") + YearProgressWidget::name(YearProgressWidget::allSpans[size_t(i)]));
        if (!row) {
            within = rect();
            break;
        }
        within |= row->toAlignedRect().adjusted(-2, -2, 2, 2);
    }
    m_spanKeys = keys;
    if (!showFrame(moved ? std::nullopt : std::optional<QRect>(within & rect())))
        update();
}

bool YearProgressView::refigure(const YearProgressBody& body)
{
    // The segments are drawn from the lit count alone, so a tree laid at an
    // earlier minute of the same count draws them as a fresh one would.
    const std::optional<QString> bars = body.barsKey();
    if (!bars || bars != m_barsKey)
        return false;
    const std::vector<kit::Layout::TextEdit> figures = body.figures();
    if (figures.empty())
        return false;
    const std::optional<QRegion> changed = m_layout.setTexts(figures);
    if (!changed)
        return false;
    // A step from 46.5 % to 46.6 % that lights no new segment ends here. m_barsKey was just found
    // equal and needs no update, and an empty region means there is nothing to draw.
    m_shownKey = body.shownKey();
    m_spanKeys = body.spanKeys();
    if (!changed->isEmpty() && !showFrame(changed->boundingRect() & rect()))
        update(*changed);
    return true;
}

bool YearProgressView::showFrame(const std::optional<QRect>& within)
{
    const auto paint = [this](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        m_layout.paint(p);
    };
    return within ? m_kept.show(*this, paint, *within) : m_kept.show(*this, paint);
}

void YearProgressView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    relayout();
}

void YearProgressView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

YearProgressBody YearProgressView::body() const
{
    // A pinned time wins over the ticks, and the system clock serves only until the first tick.
    // The body is made afresh on each call, so a new theme, instance or zone reaches it without
    // clearing its kept answers.
    const QDateTime now = m_env.pinnedTime ? *m_env.pinnedTime
        : m_now.isValid()                  ? m_now
                                           : SnapshotClock::systemNow();
    return YearProgressBody(m_size, now, instance(), TileTheme::resolve(m_env), QTimeZone::systemTimeZone(),
                            QLocale::system().firstDayOfWeek());
}

void YearProgressView::relayout()
{
    const YearProgressBody body = this->body();
    m_layout.run(body.view(size()), size());
    ++m_layouts;
    m_shownKey = body.shownKey();
    m_spanKeys = body.spanKeys();
    m_barsKey = body.barsKey();
    if (!showFrame(std::nullopt))
        update();
}

void YearProgressView::paintEvent(QPaintEvent* event)
{
    {
        // Only one painter may be active on a widget at a time, so the block ends this one before
        // the base class paints.
        QPainter p(this);
        if (m_kept.paint(p, *this))
            return;
    }
    LaidOutTileView::paintEvent(event);
}

} // namespace qv
