#pragma once

#include "desktop/PanelWindow.h"
#include "host/ViewEnvironment.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

namespace qv {

class DesktopController;
class PanelState;
class StackControls;
class WidgetHostView;
struct WidgetInstance;

// The root view of a desktop panel: it looks its instance up on every change
// of the arrangement and draws it through the tile host, framed to the tile,
// with the liveliness the panel's state and the settings allow.
class WidgetDesktopRoot : public QWidget {
    Q_OBJECT
public:
    WidgetDesktopRoot(DesktopController& controller, const QUuid& id, PanelState& state, QWidget* parent = nullptr);

    // The real panel of an instance: a desktop window hosting its root view.
    static PanelWindowPtr makePanel(DesktopController& controller, const WidgetInstance& instance, PanelState& state);

    WidgetHostView* host() const { return m_host; }
    StackControls* stackControls() const { return m_stackControls; }
    // The highlight ring's opacity now (0 while the tile is not highlighted).
    double highlightOpacity() const;
    // What the tile is told now.
    ViewEnvironment environment() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Ring;
    void refresh();
    void refreshStack();
    void refreshHighlight();
    QRect tileRect() const;

    DesktopController& m_controller;
    QUuid m_id;
    QPointer<PanelState> m_state;
    WidgetHostView* m_host = nullptr;
    StackControls* m_stackControls = nullptr;
    Ring* m_ring = nullptr;
};

} // namespace qv
