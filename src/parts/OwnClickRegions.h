#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QUuid>
#include <QWidget>

namespace qv {

// The frames of a tile's controls that take their own clicks (buttons, fields)
// or their own drags (sliders), in the host view's top-left coordinates, for
// views that draw their controls themselves. Only a desktop panel carries one;
// elsewhere there is none and registering does nothing. Controls that are
// widgets mark themselves instead (ReceivesOwnClicks).
class OwnClickRegions : public QObject {
    Q_OBJECT
public:
    struct Region {
        QRectF rect;
        bool handlesDrag = false;
        friend bool operator==(const Region&, const Region&) = default;
    };

    using QObject::QObject;

    QPointer<QWidget> host;
    QHash<QUuid, Region> rects;

    // The registry of the window a view is shown in; none outside a desktop panel.
    static OwnClickRegions* of(const QWidget* view)
    {
        const QWidget* top = view ? view->window() : nullptr;
        return top ? qobject_cast<OwnClickRegions*>(top->property(propertyName).value<QObject*>()) : nullptr;
    }
    // Makes `registry` the one of a panel window.
    static void install(QWidget* window, OwnClickRegions* registry)
    {
        window->setProperty(propertyName, QVariant::fromValue<QObject*>(registry));
    }

    // Whether a point in the host's coordinates lies in a region (only
    // drag-handling ones when asked). No host, no hit.
    bool hits(const QPointF& hostPoint, bool dragHandlingOnly = false) const
    {
        if (!host || rects.isEmpty())
            return false;
        for (const Region& r : rects) {
            if ((!dragHandlingOnly || r.handlesDrag) && r.rect.contains(hostPoint))
                return true;
        }
        return false;
    }

private:
    static constexpr const char* propertyName = "qvOwnClickRegions";
};

} // namespace qv
