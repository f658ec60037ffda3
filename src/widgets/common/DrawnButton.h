#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

namespace qv {

// An invisible button over a control a tile draws itself, so that a click on
// it on the desktop reaches the control instead of starting a drag of the tile.
class DrawnButtonArea : public QWidget {
public:
    DrawnButtonArea(QWidget* parent, const QString& name, std::function<void()> action);
    // Shown over `rect`; hidden when it is empty (the control is absent or disabled).
    void place(const QRectF& rect);
    void setAction(std::function<void()> action) { m_action = std::move(action); }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_action;
};

// A round control: a symbol at `iconShare` of the side on a raised circular plate.
void paintDrawnCircleButton(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& symbolColor,
                            const QColor& plate, double iconShare, double opacity);

// The font of a tile's drawn texts: the system face at a whole pixel size (at least 1).
QFont drawnFont(double pixelSize, QFont::Weight weight);

} // namespace qv
