#include "widgets/simpleclock/SimpleClockView.h"

#include "parts/TileTheme.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/simpleclock/SimpleClockFace.h"

#include <QFontMetricsF>
#include <QPainter>

namespace qv {

SimpleClockView::SimpleClockView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : TileView(parent)
    , m_size(size)
    , m_env(environment)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(sizeHint());
    readOptions();
    m_source = TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) { showTime(t); });
}

QSize SimpleClockView::sizeHint() const { return nominalPoints(m_size).toSize(); }

void SimpleClockView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    readOptions();
    update();
}

void SimpleClockView::readOptions()
{
    m_options = SimpleClockOptions::read(m_env.widgetInstance ? &*m_env.widgetInstance : nullptr);
}

SimpleClockFace SimpleClockView::face(const QDateTime& now) const
{
    return SimpleClockFace(m_size, now, m_options, TileTheme::resolve(m_env), TileTheme::keepsPickedColors(m_env));
}

void SimpleClockView::showTime(const QDateTime& t)
{
    const QDateTime before = m_now;
    m_now = t;
    // A new minute of the same date changes the characters that changed
    // (and their shadow), while the kept outline's fit holds.
    if (keepsOutline() && before.isValid()
        && SimpleClockFace::dateText(before, m_size) == SimpleClockFace::dateText(t, m_size)) {
        const QRectF changed = face(t).outlineChange(m_outline, size());
        if (!changed.isEmpty()) {
            update(changed.toAlignedRect());
            return;
        }
    }
    update();
}

void SimpleClockView::paintEvent(QPaintEvent*)
{
    const QDateTime now = m_now.isValid() ? m_now
        : m_env.pinnedTime                ? *m_env.pinnedTime
                                          : SnapshotClock::systemNow();
    SimpleClockFace f = face(now);
    // Held, so that their engines stay loaded from one minute to the next
    // (one let go is dropped from Qt's cache and loaded again at the next).
    // Asked at every paint: once the desktop lets go of Qt's font engines, a
    // held font holds its engine again only when next asked.
    if (QList<QFont> fonts = f.heldFonts(size()); fonts != m_heldFonts)
        m_heldFonts = std::move(fonts);
    for (const QFont& font : std::as_const(m_heldFonts))
        QFontMetricsF(font).ascent();
    if (keepsOutline())
        f.keepOutlineIn(&m_outline);
    QPainter p(this);
    f.paint(p, size());
}

} // namespace qv
