#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace qv {

// The one-time hint beside the tray item: a small frameless window titled
// like its headline, placed next to `anchor` and inside its screen. It frees
// itself when closed.
class MenuBarHint {
public:
    static QWidget* show(const QString& title, const QString& body, const QRect& anchor);
};

} // namespace qv
