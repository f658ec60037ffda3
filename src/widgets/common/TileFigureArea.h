#pragma once

#include <QAccessible>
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
    // What it is to a screen reader: a text by default, a chart for a drawn chart.
    void setRole(QAccessible::Role role) { m_role = role; }
    QAccessible::Role role() const { return m_role; }

    // The tooltip of the visible area of `tile` under the event's point;
    // false when there is none (the caller hides any tooltip then).
    static bool showTip(QWidget* tile, QHelpEvent* event);

private:
    QString m_value;
    QAccessible::Role m_role = QAccessible::StaticText;
};

} // namespace qv
