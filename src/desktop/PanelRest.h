#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace qv {

// A desktop tile's window at rest: one that drew nothing for a whole period
// gives back what its next paint rebuilds. Its backing store goes (the
// pixels, Qt's flush buffer and the server's copy) for an empty one, so the
// next update or expose repaints the whole window as when it was first
// shown; `letGo` drops what the window's content keeps for its repaints.
// A window that draws within every period keeps everything.
class PanelRest : public QObject {
public:
    explicit PanelRest(QWidget* window, std::function<void()> letGo = {});

    // The window painted (Qt's paint events; frames put straight into its
    // store are seen by the store's pixels changing).
    void painted();
    bool resting() const { return m_resting; }
    int rests() const { return m_rests; }
    // The period a window must go without drawing (tests).
    void setPeriod(int ms);
    // Rests the window now, as a period without drawing does.
    void rest();

protected:
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 storeKey() const;
    void startCheck();

    QPointer<QWidget> m_window;
    std::function<void()> m_letGo;
    QBasicTimer m_check;
    qint64 m_seenKey = 0;
    bool m_paintedSince = false;
    bool m_resting = false;
    bool m_watchingExposes = false;
    int m_rests = 0;
    int m_periodMs = 15000;
};

} // namespace qv
