/*
 * Lays invisible child widgets over controls that a tile paints itself, and paints the round plate
 * and picks the font for such controls. A tile asks DrawnButtonAreas for an area by id, places it
 * over the drawn control, then passes the ids it placed to hideOthers or dropOthers so that
 * leftover areas stop taking clicks. A left press and accessiblePress both end in the stored
 * action.
 */
#include "widgets/common/DrawnButton.h"

#include "kit/Symbol3D.h"
#include "kit/SymbolLibrary.h"
#include "parts/PlateMaterial.h"
#include "parts/ReceivesOwnClicks.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace qv {

DrawnButtonArea::DrawnButtonArea(QWidget* parent, const QString& name, std::function<void()> action)
    : QWidget(parent)
    , m_action(std::move(action))
{
    setObjectName(name);
    accessible::install();
    ReceivesOwnClicks::receivesOwnClicks(this, true);
    setCursor(Qt::PointingHandCursor);
    // It draws nothing: a repaint of the tile under it then walks past it
    // instead of sending it an empty paint event.
    setUpdatesEnabled(false);
}

void DrawnButtonArea::place(const QRectF& rect)
{
    setVisible(!rect.isEmpty());
    setGeometry(rect.toAlignedRect());
}

void DrawnButtonArea::setChosen(std::optional<bool> chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    accessible::chosenChanged(this);
}

void DrawnButtonArea::accessiblePress()
{
    // A copy: the action may redraw the tile, which can hand this area a new one.
    if (m_action && !isHidden()) {
        const std::function<void()> action = m_action;
        action();
    }
}

void DrawnButtonArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_action) {
        // Copied as in accessiblePress, since setAction may replace m_action while it runs.
        const std::function<void()> action = m_action;
        action();
    }
    // Other buttons are accepted too: an ignored press would go on to the parent tile.
    event->accept();
}

DrawnButtonArea* DrawnButtonAreas::area(const QString& id, std::function<void()> action)
{
    DrawnButtonArea*& a = m_areas[id];
    if (!a)
        a = new DrawnButtonArea(m_owner, id, std::move(action));
    else
        a->setAction(std::move(action));
    return a;
}

DrawnButtonArea* DrawnButtonAreas::area(const QString& id, const QString& identity, std::function<void()> action)
{
    DrawnButtonArea*& a = m_areas[id];
    QString& standsFor = m_identities[id];
    // While the identity matches, the new action is discarded. The old area goes by deleteLater
    // because this call may come from inside its own action.
    if (a && standsFor != identity) {
        a->hide();
        a->deleteLater();
        a = nullptr;
    }
    if (!a)
        a = new DrawnButtonArea(m_owner, id, std::move(action));
    standsFor = identity;
    return a;
}

void DrawnButtonAreas::hideOthers(const QSet<QString>& placed)
{
    for (auto it = m_areas.cbegin(); it != m_areas.cend(); ++it)
        if (!placed.contains(it.key()))
            it.value()->place(QRectF());
}

void DrawnButtonAreas::dropOthers(const QSet<QString>& placed)
{
    for (auto it = m_areas.begin(); it != m_areas.end();) {
        if (placed.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->hide();
        it.value()->deleteLater();
        // Without this a later area of the same id would start out with the identity of the
        // dropped one.
        m_identities.remove(it.key());
        it = m_areas.erase(it);
    }
}

void paintDrawnCircleButton(QPainter& p, const QRectF& r, const QString& symbol, const QColor& fg, const QColor& plate,
                            double iconShare, double opacity)
{
    if (r.isEmpty())
        return;
    p.save();
    p.setOpacity(opacity);
    p.translate(r.topLeft());
    PlateMaterial{InsettableShape::circle(), QBrush(plate), true, 1, 1, p.device()->devicePixelRatioF()}.paint(
        p, r.size());
    // At a width of 40 and a share of 0.5 the symbol is 20 wide, inset by 10.
    const double s = iconShare * r.width();
    kit::Symbol3DPictures::paint(p, symbol, s, QRectF((r.width() - s) / 2, (r.height() - s) / 2, s, s), QBrush(fg));
    p.restore();
}

QFont drawnFont(double pixelSize, QFont::Weight weight)
{
    QFont f;
    // A size of 0.3 rounds to 0 and is raised to 1, as Qt refuses pixel sizes of 0 or less.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setWeight(weight);
    return f;
}

} // namespace qv
