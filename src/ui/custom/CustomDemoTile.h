#pragma once

#include "custom/document/CustomWidgetDefinition.h"

#include <QRectF>

class QPainter;

namespace qv {

// A custom widget as a desktop tile outside the desktop, for a definition
// that need not be stored: a glass tile with the widget's symbol, name and
// first rows' texts. It paints at the tile's natural size; callers scale.
class CustomDemoTile {
public:
    struct Spec {
        CustomWidgetDefinition definition;
        WidgetSize size = WidgetSize::large;
        bool sample = false;
        bool liquid = false;
        bool alwaysGlass = false;
    };
    static void paint(QPainter& painter, const QRectF& frame, const Spec& spec);
};

} // namespace qv
