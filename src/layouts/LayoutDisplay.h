#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace qv {

// One connected display as arrangements remember it. Frames are global
// points, y up from the bottom-left of the primary display.
struct LayoutDisplay {
    QString id;
    QString name;
    QRectF frame;
    QRectF visibleFrame;
    bool isMain = false;
    friend bool operator==(const LayoutDisplay&, const LayoutDisplay&) = default;

    // One entry per screen of the current ScreenProvider, primary first and
    // alone marked isMain. The name is the EDID model, else the connector.
    static QList<LayoutDisplay> currentDisplays();

    // Sorted "id@x,y,WxH" entries joined with ";": equal sets give equal texts.
    static QString topologySignature(const QList<LayoutDisplay>& displays);
    // Whether a display of this id is attached, else (for a name that is not
    // empty) one of this name ignoring case and diacritics.
    static bool isAttached(const QList<LayoutDisplay>& displays, const QString& id, const QString& name);
    // Not empty, and every frame and visible frame more than 1 point each way.
    static bool isUsableTopology(const QList<LayoutDisplay>& displays);
};

} // namespace qv
