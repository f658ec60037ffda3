#pragma once

#include "desktop/PanelWindow.h"
#include "host/ViewEnvironment.h"

#include <QPointer>
#include <QWidget>

namespace qv {

class DesktopController;
class PanelState;
class StackControls;
class WidgetHostView;

// The root view of a desktop panel: it draws the instance the controller
// hands to the panel's state through the tile host, framed to the tile, with
// the liveliness the panel's state and the settings allow. It never watches
// the store: one change of the arrangement reaches only the panels it alters.
class WidgetDesktopRoot : public QWidget {
    Q_OBJECT
public:
    WidgetDesktopRoot(DesktopController& controller, PanelState& state, QWidget* parent = nullptr);

    // The real panel of the instance handed to `state`: a desktop window hosting its root view.
    static PanelWindowPtr makePanel(DesktopController& controller, PanelState& state);

    WidgetHostView* host() const { return m_host; }
    // The stack's controls, once the tile has been in a stack (none before).
    StackControls* stackControls() const { return m_stackControls; }
    // The highlight ring's opacity now (0 while the tile is not highlighted).
    double highlightOpacity() const;
    // What the tile is told now.
    ViewEnvironment environment() const;
    // The id of the display the panel stands on (as layouts name displays), none before it has one.
    std::optional<QString> displayKey() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Ring;
    void refresh();
    void refreshStack();
    void refreshHighlight();
    QRect tileRect() const;
    QRect ringRect() const;

    DesktopController& m_controller;
    QPointer<PanelState> m_state;
    WidgetHostView* m_host = nullptr;
    StackControls* m_stackControls = nullptr;
    Ring* m_ring = nullptr;
    QMetaObject::Connection m_screenChanged;
};

} // namespace qv
