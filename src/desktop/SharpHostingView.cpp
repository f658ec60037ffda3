#include "desktop/SharpHostingView.h"

#include "desktop/SharpLayers.h"
#include "scene/CASceneHostView.h"

#include <QChildEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cmath>

namespace qv {

SharpHostingView::SharpHostingView(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (content) {
        content->setParent(this);
        content->setGeometry(rect());
    }
    watch(this);
}

double SharpHostingView::backingScale() const
{
    if (m_backingOverride)
        return *m_backingOverride;
    if (const QWidget* top = window(); top && top->windowHandle())
        return top->windowHandle()->devicePixelRatio();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->devicePixelRatio();
    return 2;
}

double SharpHostingView::renderScale() const
{
    return CASceneHostView::contentsScale(backingScale(), m_magnification);
}

void SharpHostingView::setMagnification(double magnification)
{
    if (!std::isfinite(magnification) || std::abs(magnification - m_magnification) <= 0.001)
        return;
    m_magnification = magnification;
    sharpen(true);
}

int SharpHostingView::sharpen(bool force)
{
    if (!force && m_magnification <= 1.001)
        return 0;
    return SharpLayers::apply(renderScale(), this, this);
}

void SharpHostingView::schedulePass()
{
    if (m_passQueued || m_magnification <= 1.001)
        return;
    m_passQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_passQueued = false;
            sharpen(false);
        },
        Qt::QueuedConnection);
}

void SharpHostingView::watch(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType())
            watch(child);
    }
}

bool SharpHostingView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child && child->isWidgetType())
            watch(child);
        schedulePass();
    }
    return QWidget::eventFilter(watched, event);
}

bool SharpHostingView::event(QEvent* event)
{
    // Another screen may have another backing scale.
    if (event->type() == QEvent::ScreenChangeInternal
        || event->type() == QEvent::Show)
        schedulePass();
    return QWidget::event(event);
}

void SharpHostingView::resizeEvent(QResizeEvent*)
{
    if (m_content)
        m_content->setGeometry(rect());
}

} // namespace qv
