#pragma once

#include "host/AccessibleControls.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QPainter;

namespace qv {

// An invisible button over a control a tile draws itself, so that a click on
// it on the desktop reaches the control instead of starting a drag of the tile.
// Screen readers meet it as a button named by its label (or its tooltip) that
// they can press; a chip or a choice also says whether it is the chosen one.
class DrawnButtonArea : public QWidget, public accessible::PressSource {
public:
    DrawnButtonArea(QWidget* parent, const QString& name, std::function<void()> action);
    // Shown over `rect`; hidden when it is empty (the control is absent or disabled).
    void place(const QRectF& rect);
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // Marks the area as one of a set of choices, chosen or not; none makes it a plain button again.
    void setChosen(std::optional<bool> chosen);

    void accessiblePress() override;
    std::optional<bool> accessibleChosen() const override { return m_chosen; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_action;
    std::optional<bool> m_chosen;
};

// A tile's button areas by part id. An area is made the first time its part is
// placed and kept after, so its accessible object, place in the focus chain and
// tooltip last from one layout to the next.
class DrawnButtonAreas {
public:
    explicit DrawnButtonAreas(QWidget* owner)
        : m_owner(owner)
    {
    }

    // The area of `id` (also its object name): made with `action`, or the kept one handed it.
    DrawnButtonArea* area(const QString& id, std::function<void()> action);
    // The area of `id` while it stands for `identity` (an item, a link), keeping the action it was
    // made with; one that stood for another is dropped and made anew with `action`.
    DrawnButtonArea* area(const QString& id, const QString& identity, std::function<void()> action);
    DrawnButtonArea* value(const QString& id) const { return m_areas.value(id); }
    // Hides the kept areas that are not in `placed`.
    void hideOthers(const QSet<QString>& placed);
    // Drops them instead, later: one may be the area whose click is being handled.
    void dropOthers(const QSet<QString>& placed);

private:
    QWidget* m_owner;
    QHash<QString, DrawnButtonArea*> m_areas;
    QHash<QString, QString> m_identities;
};

// A round control: a symbol at `iconShare` of the side on a raised circular plate.
void paintDrawnCircleButton(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& symbolColor,
                            const QColor& plate, double iconShare, double opacity);

// The font of a tile's drawn texts: the system face at a whole pixel size (at least 1).
QFont drawnFont(double pixelSize, QFont::Weight weight);

} // namespace qv
