#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QScreen>

namespace qv {

// Where a desktop panel's tile sits, for its liquid background. Global
// points, origin at the bottom-left of the main display, y up. The panel
// leaves the rectangle and screen alone while it is dragged.
class LiquidPlacement : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QRectF tileRect() const { return m_tileRect; }
    QScreen* screen() const { return m_screen; }
    bool dragging() const { return m_dragging; }

    // The tile measured from the top-left corner of a screen whose frame is
    // given in the same global, y-up points.
    static QRectF rectOnScreen(const QRectF& tile, const QRectF& screenFrame);

    void setTileRect(const QRectF& rect);
    void setScreen(QScreen* screen);
    void setDragging(bool dragging);

signals:
    void changed();

private:
    QRectF m_tileRect;
    QPointer<QScreen> m_screen;
    bool m_dragging = false;
};

} // namespace qv
