#pragma once

#include <QString>
#include <QWidget>

class QHelpEvent;

namespace qv {

// An invisible stand-in over one figure of a drawn tile: screen readers meet
// it as one element with a name and a value, and the tile shows its tooltip.
// The pointer passes through it to the tile.
class TileFigureArea : public QWidget {
    Q_OBJECT
public:
    TileFigureArea(const QString& id, QWidget* tile);

    void setFigure(const QString& title, const QString& value);
    const QString& value() const { return m_value; }

    // The tooltip of the visible area of `tile` under the event's point;
    // false when there is none (the caller hides any tooltip then).
    static bool showTip(QWidget* tile, QHelpEvent* event);

private:
    QString m_value;
};

} // namespace qv
