/*
 * Alternates forced layout with real running time, so that changes made while one pass runs are
 * laid out by the next.
 */
#include "CaptureSettle.h"

#include <QApplication>
#include <QEventLoop>
#include <QLayout>
#include <QTimer>
#include <QWidget>

namespace qv::CaptureSettle {

void settle(int count, QWidget* layoutRoot)
{
    for (int pass = 0; pass < count; ++pass) {
        if (layoutRoot) {
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (QLayout* layout = layoutRoot->layout())
                layout->activate();
        }
        QEventLoop loop;
        // Blocks the caller: settle(5) takes about half a second.
        QTimer::singleShot(passMilliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace qv::CaptureSettle
