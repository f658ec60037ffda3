#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRegion>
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
// than the pixels are worth. On X, where the server's copy of a window is
// what shows, one that drew nothing between two looks already hands back the
// pages of its store's pixels (one that draws all the time once a minute):
// each repaint draws all it sends anew. One
// clock looks at every window that drew, a few times a period: no wake-ups
// of their own.
// On X, Qt sends a repainted part that is not the whole window through a
// buffer of that part's size, which its store keeps as long as it lives: a
// window whose large parts were drawn a while ago (a tile drawn whole each
// minute, the start's second paint) draws its next paint into a store made
// anew, all of it, which Qt sends whole without that buffer.
class PanelRest : public QObject {
public:
    explicit PanelRest(QWidget* window, std::function<void()> letGo = {});
    ~PanelRest() override;

    // The window painted `region` (window points; Qt's paint events; frames
    // put straight into its store are seen by the store's pixels changing).
    void painted(const QRegion& region);
    // Qt is about to paint what is marked in the window (its update request).
    void aboutToPaint();
    // How many paints went into a store made anew before them.
    int freshStores() const { return m_freshStores; }
    // How long a window draws nothing, or no large part, before its next
    // paint goes into a store made anew; set, on any platform (tests).
    void setFreshAfter(int ms);
    bool resting() const { return m_resting; }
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
    // Replaces the store with an empty one: Qt paints the whole window
    // into a store made anew at its next paint.
    void replaceWithEmptyStore(QWindow* handle);
    void watchExposes(QWindow* handle);
    // Takes what was painted since the last update request or expose into account.
    void closePass();
    // Whether the store sent a large part a while ago.
    bool keepsLargeBuffer() const;
    // Replaces the store of a window that draws and marks all of it to be
    // painted: true where it did.
    bool freshStore();

    QPointer<QWidget> m_window;
    std::function<void()> m_letGo;
    QElapsedTimer m_quiet; // since the store was last seen to change
    qint64 m_seenKey = 0;
    bool m_paintedSince = false;
    bool m_looked = false; // on the clock
    bool m_resting = false;
    bool m_dropped = false; // the store's pixels handed back since it last drew
    QElapsedTimer m_droppedAt;
    static constexpr int dropEveryMs = 60000; // at most, for a window that draws between every two looks
    QPointer<QWindow> m_exposes; // the window whose exposes are watched
    int m_rests = 0;
    QElapsedTimer m_rested; // since the last rest
    int m_periodMs = 15000;
    // What was painted since Qt's last update request or expose (window points).
    QRegion m_pass;
    QElapsedTimer m_paintedAt; // the last paint
    bool m_lastLarge = false; // the last pass Qt was asked for painted a large part
    bool m_bufferLarge = false; // the store sent a large part, not all of it
    QElapsedTimer m_bufferAt; // when it last did
    bool m_forced = false; // the pass under way paints all of a store made anew
    int m_freshStores = 0;
    int m_freshAfterMs = 30000;
    bool m_freshEverywhere = false;
};

} // namespace qv
