#pragma once

#include "host/TileView.h"
#include "host/ViewEnvironment.h"
#include "model/WidgetSize.h"

#include <QPointer>
#include <memory>
#include <optional>

class QTimer;

namespace qv {

class TerminalApprovals;
class TerminalScreen;
class TerminalSession;

// The Terminal tile's controller: which session the tile shows (the placed
// instance's own from the desktop's registry, else a placeholder of its own
// that belongs to nobody), the prompt's submit, history steps and keyboard
// focus, and the monitor loop. Pictures, previews and films never run a
// command; a monitor command that came from outside waits for approval.
class TerminalView : public TileView {
    Q_OBJECT
public:
    TerminalView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~TerminalView() override;

    void setEnvironment(const ViewEnvironment& environment) override;
    QSize sizeHint() const override;

    TerminalSession* session() const { return m_session; }
    bool usesPlaceholder() const;
    TerminalScreen* screen() const { return m_screen; }
    QMap<QString, QPointF> demoAnchors() const override;
    // Pictures, previews and sample content: nothing runs, nothing is typed.
    bool isStill() const { return m_env.showsDemoContent || m_env.snapshotMode; }
    bool isMonitor() const;
    // The monitor loop's key: "off", or the command, "|" and the interval.
    QString monitorKey() const;
    bool monitorRuns() const;
    // The monitored command waits for the user's approval on this machine.
    bool commandHeld() const;
    std::optional<int> historyIndex() const { return m_historyIndex; }

    void beginEditing();
    void submit();
    void stepHistory(int step);
    void pressEscape();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void chooseSession();
    void refreshScreen();
    void restartMonitor();
    void monitorTick();
    // The panel is exposed and not covered by other windows.
    bool seen() const;
    void focusFieldLater();
    const WidgetInstance* instance() const { return m_env.widgetInstance ? &*m_env.widgetInstance : nullptr; }

    WidgetSize m_size;
    ViewEnvironment m_env;
    TerminalScreen* m_screen = nullptr;
    QPointer<TerminalSession> m_session;
    std::unique_ptr<TerminalSession> m_placeholder;
    QPointer<TerminalApprovals> m_approvals;
    QTimer* m_monitor = nullptr;
    QString m_runningKey; // the key of the loop that runs now
    std::optional<int> m_historyIndex;
    bool m_shown = false;
    bool m_due = false; // a monitor run was skipped while nobody could see it
    bool m_wantsFocus = false; // the prompt takes focus again once its command ends
};

} // namespace qv
