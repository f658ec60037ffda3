#include "ui/kit/PictureOnlyHolder.h"

#include <QEvent>
#include <QWidget>

namespace qv::UI {

namespace {

// Drops the holder's requests to bring its off-screen window up to date.
class NoWindowPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::UpdateRequest; }
};

} // namespace

void paintOnlyThroughPictures(QWidget* holder)
{
    if (holder)
        holder->installEventFilter(new NoWindowPaint(holder));
}

} // namespace qv::UI
