#pragma once

#include "kit/View.h"

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace qv {

class ThemeStore;

namespace PromoScenes {
struct Inputs;
}

// The themes and glass store shot: a mock glass control bar over eight real
// tiles, six of them each in a built-in palette of its own.
namespace ThemesShot {

struct Copy {
    QString kicker, head, body;
    QStringList chips;
};
Copy copy(bool german);

// A store on the one built-in palette `id`, over the file
// "qvn-palette-<id>-<UUID>.json" in `folder`, that persists no preferences.
// The palette stays in memory when the file cannot be written.
std::unique_ptr<ThemeStore> palette(const QString& id, const QString& folder);

// The showcase: its hosts and palette stores are made now, once, in the
// folder of the capture's theme file, and go with `owner`.
kit::View showcase(const PromoScenes::Inputs& in, bool german, QWidget& owner);

} // namespace ThemesShot
} // namespace qv
