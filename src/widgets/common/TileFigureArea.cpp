/*
 * Offers the figures that a tile paints itself to screen readers and tooltips, through child
 * widgets that draw nothing. The first area built registers an accessibility factory, from which
 * Qt gets an interface that reads role and value from the area whenever it is asked. Tooltips take
 * another way: the areas let the pointer through, so the tile receives the help event and calls
 * showTip to find the area under it.
 */
#include "widgets/common/TileFigureArea.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QToolTip>

namespace qv {

namespace {

class FigureAccessible : public QAccessibleWidget {
public:
    explicit FigureAccessible(TileFigureArea* area)
        : QAccessibleWidget(area, QAccessible::StaticText)
    {
    }
    QAccessible::Role role() const override { return static_cast<const TileFigureArea*>(object())->role(); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return static_cast<const TileFigureArea*>(object())->value();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* figureAccessible(const QString& className, QObject* object)
{
    // Qt passes the class name from the meta-object, hence the namespace in the text. Null leaves
    // the object to the other factories.
    if (className == QLatin1String("qv::TileFigureArea") && object && object->isWidgetType())
        return new FigureAccessible(static_cast<TileFigureArea*>(object));
    return nullptr;
}

} // namespace

TileFigureArea::TileFigureArea(const QString& id, QWidget* tile)
    : QWidget(tile)
{
    // A static local runs the lambda once, however many areas are built.
    static const bool installed = [] {
        QAccessible::installFactory(figureAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(id);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Drawn by the tile: a repaint walks past it rather than paint nothing here.
    setUpdatesEnabled(false);
}

void TileFigureArea::setFigure(const QString& title, const QString& value)
{
    m_value = value;
    if (accessibleName() != title)
        setAccessibleName(title);
    if (toolTip() != title)
        setToolTip(title);
}

bool TileFigureArea::showTip(QWidget* tile, QHelpEvent* event)
{
    // Direct children only: their geometry is in the tile's coordinates, as is the event's
    // position.
    const auto areas = tile->findChildren<TileFigureArea*>(QString(), Qt::FindDirectChildrenOnly);
    for (TileFigureArea* area : areas) {
        if (area->isVisible() && area->geometry().contains(event->pos()) && !area->toolTip().isEmpty()) {
            QToolTip::showText(event->globalPos(), area->toolTip(), tile, area->geometry());
            return true;
        }
    }
    return false;
}

} // namespace qv
