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

// Until the desktop panels run in this process: only the shown state.
class DesktopVisibilityFlag : public DesktopVisibility {
    Q_OBJECT
public:
    using DesktopVisibility::DesktopVisibility;
    bool isVisible() const override { return m_visible; }
    void show() override { m_visible = true; }
    void hide() override { m_visible = false; }

private:
    bool m_visible = false;
};

} // namespace qv
