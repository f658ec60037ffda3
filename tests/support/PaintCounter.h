#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <algorithm>

namespace qv::test {

// Counts the paint events a widget receives and the most pixels one covers.
class PaintCounter : public QObject {
public:
    int paints = 0;
    int largest = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            int area = 0;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                area += r.width() * r.height();
            largest = std::max(largest, area);
        }
        return false;
    }
};

} // namespace qv::test
