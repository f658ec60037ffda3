#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class QScreen;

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

    // One entry per connected screen in the platform's order (primary first).
    static QList<LayoutDisplay> currentDisplays();

    // A display's id: an upper-case name-based UUID of the EDID maker, model
    // and serial (the connector joins in when there is no serial); without
    // EDID "display-" and the connector. `taken` ids make a repeat fall back
    // to the connector form.
    static QString idFor(const QString& manufacturer, const QString& model, const QString& serial,
                         const QString& connector, const QList<QString>& taken = {});
};

// Comparing and judging display sets.
struct LayoutProfileResolver {
    // Sorted "id@x,y,WxH" entries joined with ";": equal sets give equal texts.
    static QString topologySignature(const QList<LayoutDisplay>& displays);
    // Not empty, and every frame and visible frame more than 1 point each way.
    static bool isUsableTopology(const QList<LayoutDisplay>& displays);
};

} // namespace qv
