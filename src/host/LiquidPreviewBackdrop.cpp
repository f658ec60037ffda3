/*
 * Keeps one wallpaper picture for the widget's current size, paints it stretched over its own area
 * and passes it to the tile hosts below. Construction and each resize go through refreshSource,
 * which replaces the picture, updates the hosts, then signals and repaints.
 */
#include "host/LiquidPreviewBackdrop.h"

#include "host/WidgetHostView.h"
#include "host/WidgetWallpaper.h"

#include <QChildEvent>
#include <QPainter>
#include <QResizeEvent>

namespace qv {

LiquidPreviewBackdrop::LiquidPreviewBackdrop(const QString& space, const QSizeF& knownSize, QWidget* parent)
    : QWidget(parent)
    , m_space(space)
{
    setProperty("qvCoordinateSpace", space);
    // Takes a picture at once, so that source() can be read before the first resize event.
    refreshSource(knownSize);
}

void LiquidPreviewBackdrop::setHeld(bool held)
{
    // Only stored: the picture is not asked for again until the next refreshSource, as on a
    // resize.
    m_held = held;
}

void LiquidPreviewBackdrop::refreshSource(const QSizeF& size)
{
    m_source = WidgetWallpaper::liquidSource(size, m_space, m_held);
    applyToHosts();
    emit sourceChanged();
    update();
}

bool LiquidPreviewBackdrop::refractsHere(const QWidget* host) const
{
    // A host in a coordinate space of its own (or below one) keeps the
    // backdrop it was given: a picture made for that space.
    for (const QWidget* w = host; w && w != this; w = w->parentWidget()) {
        const QString space = w->property("qvCoordinateSpace").toString();
        // An unset property reads as an empty string, so unnamed widgets are passed over.
        if (!space.isEmpty() && space != m_space)
            return false;
    }
    return true;
}

void LiquidPreviewBackdrop::applyToHosts()
{
    for (WidgetHostView* host : findChildren<WidgetHostView*>()) {
        if (!refractsHere(host))
            continue;
        ViewEnvironment env = host->environment();
        env.liquidBackdrop = m_source;
        host->setEnvironment(env);
    }
}

void LiquidPreviewBackdrop::resizeEvent(QResizeEvent* event)
{
    refreshSource(QSizeF(event->size()));
}

void LiquidPreviewBackdrop::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // Waits for the polish, as a child just added may still be under construction and fail the
    // cast. Qt tells only the direct parent, so hosts deeper down are reached by applyToHosts.
    if (event->type() == QEvent::ChildPolished)
        if (auto* host = qobject_cast<WidgetHostView*>(event->child()); host && refractsHere(host)) {
            ViewEnvironment env = host->environment();
            env.liquidBackdrop = m_source;
            host->setEnvironment(env);
        }
}

void LiquidPreviewBackdrop::paintEvent(QPaintEvent*)
{
    if (!m_source || m_source->image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), m_source->image);
}

} // namespace qv
