#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class QWindow;

namespace qv {

// A desktop tile's window at rest: one that drew nothing for a whole period
// gives back what its next paint rebuilds. Its backing store goes (the
// pixels, Qt's flush buffer and the server's copy) for an empty one, so the
// next update or expose repaints the whole window as when it was first
// shown; `letGo` drops what the window's content keeps for its repaints, and
// the freed pages go back to the system.
// A window that draws within every period keeps everything, and one that
// draws again within a minute of resting (a reading each minute) waits a
// longer period from then on: a whole repaint each minute would cost more
// than the pixels are worth. A hidden window (a stack's card turned away, the
// desktop put away) rests at the clock's next look, whatever its period: its
// pixels would not be shown again. On X, where the server's copy of a window is
// what shows, one that drew nothing between two looks already hands back the
// pages of its store's pixels (one that draws all the time every ten seconds):
// each repaint draws all it sends anew. One
// clock looks at every window that drew, a few times a period: no wake-ups
// of their own.
class PanelRest : public QObject {
public:
    // `letGo` at rest; `sentWhole` once a whole repaint is sent (see synced).
    explicit PanelRest(QWidget* window, std::function<void()> letGo = {}, std::function<void()> sentWhole = {});
    ~PanelRest() override;

    // The window painted (Qt's paint events; frames put straight into its
    // store are seen by the store's pixels changing).
    void painted();
    bool resting() const { return m_resting; }
    // Whether the window's next repaint should be whole: it drew nothing for a
    // while. Qt sends a part of a window through a buffer of that part's size,
    // which the store keeps for its life; the whole window goes straight.
    bool repaintsWhole() const;
    // Qt synced the window's store (painted and sent what was marked), whole
    // where repaintsWhole asked or the window woke from its rest: then the
    // server's copy holds every pixel, so the store's pages go back at once,
    // and `sentWhole` lets go of what the content keeps for repaints of a part.
    void synced(bool whole);
    // How long a window goes without drawing before its next repaint is whole (tests).
    void setWholeAfter(int ms) { m_wholeAfterMs = ms; }
    int rests() const { return m_rests; }
    int periodMs() const { return m_periodMs; }
    // The period a window must go without drawing (tests).
    void setPeriod(int ms);
    // The period of a window that drew again within it after resting.
    static constexpr int eachMinuteMs = 75000;
    // Rests the window now, as a period without drawing does.
    void rest();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class RestClock;
    // The clock's look: rests the window once its store stayed unchanged for the period.
    void look();
    qint64 storeKey() const;
    // Hands back the pages of the store's pixels: true where it did.
    bool dropDrawnPixels();

    QPointer<QWidget> m_window;
    std::function<void()> m_letGo;
    std::function<void()> m_sentWhole;
    int m_wholeAfterMs = 20000;
    QElapsedTimer m_quiet; // since the store was last seen to change
    QElapsedTimer m_lastPaint;
    qint64 m_syncedKey = 0; // the store as Qt's last sync left it: frames put straight since move it
    qint64 m_seenKey = 0;
    bool m_paintedSince = false;
    bool m_looked = false; // on the clock
    bool m_resting = false;
    bool m_restedHidden = false; // its last rest came with a hide, not a quiet period
    bool m_dropped = false; // the store's pixels handed back since it last drew
    bool m_quietSeen = false; // a look found it quiet since it last drew
    QElapsedTimer m_droppedAt;
    static constexpr int dropEveryMs = 10000; // at most, for a window that draws between every two looks
    QPointer<QWindow> m_exposes; // the window whose exposes are watched
    int m_rests = 0;
    QElapsedTimer m_rested; // since the last rest
    int m_periodMs = 15000;
};

} // namespace qv
