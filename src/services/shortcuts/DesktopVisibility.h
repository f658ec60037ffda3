#pragma once

#include <QObject>

namespace qv {

// What the Shortcuts actions and the other process may do with the desktop
// widgets: show them, hide them, and ask whether they are shown.
class DesktopVisibility : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isVisible() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

} // namespace qv
