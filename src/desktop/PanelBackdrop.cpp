/*
 * Holds the picture that lies behind one panel and paints it: a piece of the root window read on a
 * worker, or a fallback picture when that cannot be had. Activation, moves and change notices lead
 * to `startRead`, which allows one read at a time; `delivered` stores the result or turns to
 * `useFallback`. Both outcomes emit `changed`, and `paint` draws from the stored state without
 * reading anything itself. `m_source` says which picture is held, and `m_generation` tells results
 * of an earlier activation from current ones.
 */
#include "desktop/PanelBackdrop.h"

#include "desktop/DesktopLog.h"
#include "platform/OffMainThread.h"

#include <QPainter>
#include <algorithm>

namespace qv {

PanelBackdrop::PanelBackdrop(QObject* parent)
    : QObject(parent)
{
    // Made here, on the main thread; the reads use it from the worker.
    platform::RootPicture* picture = &platform::RootPicture::shared();
    m_reader = [picture](const QRect& rect) { return picture->read(rect); };
    m_changeTimer.setSingleShot(true);
    connect(&m_changeTimer, &QTimer::timeout, this, [this] {
        // Only reads caused by a change notice restart this clock; reads after a move or an
        // activation do not hold back the next notice.
        m_sinceChangeRead.start();
        startRead();
    });
}

void PanelBackdrop::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // A read still under way now carries an old generation, so its result is dropped even if the
    // panel is active again by the time it arrives.
    ++m_generation;
    if (!active) {
        m_changeTimer.stop();
        const bool had = m_source != Source::none;
        m_source = Source::none;
        m_rootImage = QImage();
        m_rootImageRect = {};
        m_fallbackPicture.reset();
        if (had)
            emit changed();
        return;
    }
    // Without a place there is nothing to read yet; `setPlace` starts the read when it brings a
    // rectangle.
    if (!m_rootPixels.isEmpty())
        startRead();
}

void PanelBackdrop::setPlace(const QRect& rootPixels, const QRectF& screenPoints)
{
    if (rootPixels == m_rootPixels && screenPoints == m_screenPoints)
        return;
    const bool fallbackMoved = screenPoints != m_screenPoints;
    m_rootPixels = rootPixels;
    m_screenPoints = screenPoints;
    ++m_revision;
    if (!m_active || rootPixels.isEmpty())
        return;
    // The fallback is laid over the whole screen: only the part drawn moves.
    if (m_source == Source::fallback && fallbackMoved)
        emit changed();
    startRead();
}

void PanelBackdrop::rootPictureChanged()
{
    // A running timer already covers this change. It is not restarted, so a steady stream of
    // notices cannot put the read off forever.
    if (!m_active || m_changeTimer.isActive())
        return;
    int delay = settleMs;
    // Waits out the rest of the gap, but at least the settling time: were the gap 1000 ms with 300
    // ms elapsed, the delay would be 700 ms or `settleMs`, whichever is longer.
    if (m_sinceChangeRead.isValid() && m_sinceChangeRead.elapsed() < minChangeGapMs)
        delay = std::max<int>(settleMs, minChangeGapMs - int(m_sinceChangeRead.elapsed()));
    m_changeTimer.start(delay);
}

void PanelBackdrop::fallbackChanged()
{
    if (!m_active || m_rootPixels.isEmpty())
        return;
    // While the root picture is shown, the fallback is not drawn. Otherwise the root is tried
    // again, and if that fails `useFallback` fetches the new fallback.
    if (m_source != Source::root)
        startRead();
}

void PanelBackdrop::startRead()
{
    if (m_reading) {
        // Any number of requests during a read collapse into one more, which `delivered` starts
        // with the place valid by then.
        m_readAgain = true;
        return;
    }
    if (!m_reader || m_rootPixels.isEmpty()) {
        useFallback();
        return;
    }
    m_reading = true;
    ++m_readsStarted;
    const quint64 generation = m_generation;
    platform::runOffMainThread(
        this,
        [reader = m_reader, rect = m_rootPixels] {
            platform::RootPicture::Read read = reader(rect);
            // The window's own pixel format: drawn each repaint without a conversion.
            if (read.ok())
                read.image.convertTo(QImage::Format_ARGB32_Premultiplied);
            return read;
        },
        [generation](PanelBackdrop& self, platform::RootPicture::Read read) { self.delivered(read, generation); });
}

void PanelBackdrop::delivered(const platform::RootPicture::Read& read, quint64 generation)
{
    // Cleared even for an outdated result; otherwise every later `startRead` would only set
    // `m_readAgain` and no read would run again.
    m_reading = false;
    if (generation == m_generation && m_active) {
        if (read.ok()) {
            m_lastError.clear();
            m_source = Source::root;
            m_rootImage = read.image;
            m_rootImageRect = read.rect;
            m_fallbackPicture.reset();
            ++m_revision;
            emit changed();
        } else {
            // Every panel reads the same root picture: a reason is noted once for the
            // process, and again only when it changes.
            static QString saidForProcess;
            // Must be worked out before the two assignments below, which would make it true every
            // time.
            const bool said = read.error == m_lastError || read.error == saidForProcess;
            m_lastError = read.error;
            saidForProcess = read.error;
            // Comes before the log message, which reads `m_source` to say what is drawn instead.
            useFallback();
            if (!said)
                qCInfo(lcDesktop).noquote() << "The root window's picture is not drawn behind a tile:" << read.error
                                            << (m_source == Source::fallback ? "- the desktop picture is drawn instead."
                                                                             : "- the glass is drawn bare.");
        }
    }
    if (m_readAgain && m_active) {
        m_readAgain = false;
        startRead();
    }
}

void PanelBackdrop::useFallback()
{
    m_rootImage = QImage();
    m_rootImageRect = {};
    m_fallbackPicture = m_fallback ? m_fallback() : std::nullopt;
    // A null image counts as no picture, so `Source::fallback` is set only with something to draw.
    if (m_fallbackPicture && m_fallbackPicture->image.isNull())
        m_fallbackPicture.reset();
    m_source = m_fallbackPicture ? Source::fallback : Source::none;
    ++m_revision;
    emit changed();
}

// Returns whether the picture covers all of `needed`. On false, part of it may already have been
// painted.
bool PanelBackdrop::paint(QPainter& p, const QRectF& target, const QRectF& needed) const
{
    if (!m_active || target.isEmpty())
        return false;
    if (m_source == Source::root && !m_rootImage.isNull() && !m_rootPixels.isEmpty()) {
        // The picture was read where the panel was then; it stays where it
        // lies on the screen while a newer read is on its way.
        const double sx = target.width() / m_rootPixels.width();
        const double sy = target.height() / m_rootPixels.height();
        // For a panel now at x 100 whose picture was read at x 90, the offset is -10. At one pixel
        // a point a 200 wide picture then spans -10 to 190, and a `needed` of the full width gives
        // false.
        const QPointF offset = m_rootImageRect.topLeft() - m_rootPixels.topLeft();
        const QRectF at(target.x() + offset.x() * sx, target.y() + offset.y() * sy, m_rootImageRect.width() * sx,
                        m_rootImageRect.height() * sy);
        // The first thing drawn, over a cleared window and opaque: copied, not blended.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // One pixel a point: a plain copy, never a scaled draw.
        if (sx == 1 && sy == 1)
            p.drawImage(at.topLeft(), m_rootImage);
        else
            p.drawImage(at, m_rootImage);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return at.contains(needed);
    }
    if (m_source == Source::fallback && m_fallbackPicture) {
        const QRectF source = m_fallbackPicture->transform.mapRect(m_screenPoints)
                                  .intersected(QRectF(m_fallbackPicture->image.rect()));
        if (source.isEmpty())
            return false;
        // The panel's whole area in picture pixels, before clipping. If it starts at -100 and is
        // 400 wide, and the picture covers 0 to 300, a 200 wide target is painted from 50 for a
        // width of 150. The check for an empty `source` above also keeps these divisions from a
        // zero size.
        const QRectF full = m_fallbackPicture->transform.mapRect(m_screenPoints);
        // Only the part of the panel the picture covers.
        const QRectF at(target.x() + (source.x() - full.x()) / full.width() * target.width(),
                        target.y() + (source.y() - full.y()) / full.height() * target.height(),
                        source.width() / full.width() * target.width(),
                        source.height() / full.height() * target.height());
        p.drawImage(at, m_fallbackPicture->image, source);
        return at.contains(needed);
    }
    return false;
}

} // namespace qv
