#pragma once

#include "UpdatePreviewSlide.h"

#include <QList>
#include <QString>
#include <functional>

namespace qv {

// The What's New window without its views: the page list, the current page
// and the last move, which buttons show, the badge, and the closing step that
// every way of dismissing the window runs exactly once.
class WhatsNewPager {
public:
    struct Hooks {
        std::function<void()> markClosed;                      // the seen state's closing step
        std::function<void()> onClose;                         // the host dismisses the window
        std::function<void(const ConfigDestination&)> onOpen;  // after onClose, for a highlight's place
        std::function<void(const QString&)> openURL;           // the partner page; the window stays open
        std::function<void()> openShortcuts;                   // after onClose, for a highlight without a place
    };

    // The pages: this release's highlights, then the release before's unless seen.
    static QList<UpdatePreviewSlide> pageList(bool sawPrevious);
    // Any requested page, clamped to 0 … count − 1 (0 for an empty list).
    static int clampPage(qint64 page, int count);

    WhatsNewPager(QList<UpdatePreviewSlide> slides, qint64 initialPage, bool previewsUpdate, Hooks hooks = {});
    // Pages of both kinds: highlights and fixed pages.
    WhatsNewPager(QList<WhatsNewPage> pages, qint64 initialPage, bool previewsUpdate, Hooks hooks = {});

    const QList<WhatsNewPage>& pages() const { return m_pages; }
    int count() const { return int(m_pages.size()); }
    // The placed page, or the clamped initial page before the window showed.
    int currentPage() const;
    // The window showed: the initial page becomes the page.
    void place();
    bool isPlaced() const { return m_page >= 0; }
    // The last move: positive forwards, the number of pages for a dot.
    int direction() const { return m_direction; }
    WhatsNewPage page() const;

    // Moves by `delta` pages, clamped; false when the page stays.
    bool go(int delta);
    // A page dot: the current one does nothing.
    bool goToDot(int dot);
    void back();
    // Continue, or Done on the last page.
    void primary();

    bool isLast() const { return currentPage() >= count() - 1; }
    bool showsBack() const { return currentPage() >= 1; }
    bool showsSkip() const { return !isLast(); }
    QString primaryTitle() const;
    bool isPreviousPage() const;
    QString badge() const;
    QString title() const;
    QString body() const;
    HighlightAction pageAction() const;
    // The page's button opens the partner address instead of closing.
    bool opensPartnerPage() const;

    // Done, Skip, Escape, the window's close button, the session ending:
    // the closing step, then onClose; false when the window already closed.
    bool close();
    // The highlight button: closes, then opens the highlight's place (the
    // user's shortcuts for one without a place); the partner page's opens its
    // address and leaves the window open.
    void runHighlight();
    bool isClosed() const { return m_closed; }

private:
    QList<WhatsNewPage> m_pages;
    qint64 m_initial = 0;
    bool m_previews = false;
    Hooks m_hooks;
    int m_page = -1;
    int m_direction = 1;
    bool m_closed = false;
};

} // namespace qv
