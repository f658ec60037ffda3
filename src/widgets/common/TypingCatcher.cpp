/*
 * Accepts each mouse press, so that none goes on to the parent, and passes left presses to the
 * callback.
 */
#include "widgets/common/TypingCatcher.h"

#include "parts/ReceivesOwnClicks.h"

#include <QMouseEvent>

namespace qv {

TypingCatcher::TypingCatcher(QWidget* parent, const QString& name, std::function<void(const QPointF&)> onClick)
    : QWidget(parent)
    , m_onClick(std::move(onClick))
{
    setObjectName(name);
    setCursor(Qt::IBeamCursor);
    ReceivesOwnClicks::receivesOwnClicks(this, true);
}

void TypingCatcher::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_onClick) {
        // A copy: the click may rebuild the tile's children.
        const std::function<void(const QPointF&)> onClick = m_onClick;
        onClick(event->position());
    }
    // Other buttons stop here too. After the callback only the event is touched, not this widget,
    // which may be gone.
    event->accept();
}

} // namespace qv
