/*
 * Sits as an event filter on the application object from construction to destruction, so events
 * for the application's main-thread objects pass through eventFilter before they are delivered,
 * and those isInput names are dropped.
 */
#include "CaptureInputGuard.h"

#include <QCoreApplication>
#include <QEvent>

namespace qv {

CaptureInputGuard::CaptureInputGuard()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

CaptureInputGuard::~CaptureInputGuard()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool CaptureInputGuard::isInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
        return true;
    // Paint, timer and layout events pass, so widgets go on drawing while the guard lives.
    default:
        return false;
    }
}

bool CaptureInputGuard::eventFilter(QObject*, QEvent* event)
{
    // True ends the event here; its receiver does not see it.
    return isInput(event);
}

} // namespace qv
