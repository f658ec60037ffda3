#pragma once

#include "model/WidgetSize.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

// What lock-screen placement reads from outside: the screens, the two
// placement preferences and the sizes each kind allows. A caller builds one
// per call (the preferences are read fresh then), tests build their own.
struct LockScreenContext {
    // The sizes a kind allows in display order; none for a kind without a definition.
    using AllowedSizes = std::function<std::optional<QList<WidgetSize>>(const QString& kind)>;

    // Screen frames in global points, y growing upward, in the platform's order.
    QList<QRectF> screens;
    bool snapToGrid = true;
    bool keepSystemAreasClear = true;
    // Unset: every kind is treated as having no definition (only its own size).
    AllowedSizes allowedSizes;

    static inline const QString snapKey = QStringLiteral("quorvane.lock.snapToGrid");
    static inline const QString keepClearKey = QStringLiteral("quorvane.lock.keepSystemAreasClear");

    // Both preferences read now: on unless the key holds the Boolean false.
    static bool snapsToGrid();
    static bool keepsSystemAreasClear();

    // A context with the stored preferences and the given screens and sizes.
    static LockScreenContext fromPreferences(QList<QRectF> screens = {}, AllowedSizes allowedSizes = {});
    // The stored preferences, the screens of the current screen provider and the
    // sizes of the widget registry, as they are now.
    static LockScreenContext current();
    // The registry's allowed sizes of a kind; none for a kind it does not know.
    static std::optional<QList<WidgetSize>> registryAllowedSizes(const QString& kind);
};

} // namespace qv
