#pragma once

#include "kit/Motion.h"
#include "services/sports/SportsData.h"
#include "widgets/common/LaidOutTileView.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <optional>

namespace qv {

class RemoteImageCache;
class SportsService;
class WidgetNotice;
class WidgetWaiting;

// The football tile: one featured match on the small and wide sizes (the
// wheel steps through the round), the round as rows with the table as
// further pages on large, and a table column (or the cup card) beside the
// rows on wideTall. Pictures and sample tiles draw the built-in samples and
// never ask the service; a placed tile asks it on appearing, on a league
// change and on each minute, and the service decides whether to fetch.
class SportsView : public LaidOutTileView {
    Q_OBJECT
public:
    SportsView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~SportsView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    SportsLeague league() const;
    std::optional<qint64> favorite() const;
    // A demo seed's number, read only in pictures and interaction demos.
    std::optional<qint64> override(const QString& key) const;
    std::optional<SportsMatchday> matchday(const QDateTime& now) const;
    std::optional<SportsTable> table() const;
    QDateTime now() const;
    // Asks the service, unless the tile draws samples.
    void refresh(const QDateTime& now);
    bool asksService() const;

    // The small and wide sizes' shown match and the featured one.
    std::pair<int, int> picked(const QList<SportsMatch>& matches, const QDateTime& now) const;
    void stepPick(int delta, int count, int featured);
    int pick() const { return m_pick; }
    // The page and match changes' fades and the page dots' moves ("pick", "page", "tablePage").
    kit::Motion& motion() { return m_motion; }
    // A scroll step over the tile, as the wheel delivers it (`overTable`: over the wideTall table column).
    void scrollSteps(int steps, bool overTable);
    std::optional<int> page() const { return m_page; }
    std::optional<int> tablePage() const { return m_tablePage; }
    int pageCount() const { return m_pageCount; }
    int tablePageCount() const { return m_tablePageCount; }
    // The page shown last in the list, and in the table column.
    int shownPage() const { return m_shownPage; }
    int shownTablePage() const { return m_shownTablePage; }
    // Rows per page of the list last laid out.
    int rowsPerPage() const { return m_per; }
    int tableRowsPerPage() const { return m_tablePer; }

    WidgetNotice* notice() const;
    WidgetWaiting* waiting() const;
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    QStringList textOf(const QString& id) const { return m_layout.textLines(id); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void followService();
    void leagueTask();
    void relayout();
    void placeNotice(const QString& key, const std::function<void()>& make);
    void clearStates(bool keepNotice, bool keepWaiting);
    void report(const QString& line);

    QPointer<SportsService> m_service;
    QMetaObject::Connection m_changed;
    RemoteImageCache* m_images = nullptr;
    QMetaObject::Connection m_imagesArrived;
    QString m_taskLeague;
    // Each change of the shown match or page eases in: the new one fades in
    // and the dots move from the page shown before. The body is laid out
    // anew each frame while one moves, and not at all between changes.
    void easeIn(const QString& id, double seconds, int from);
    double easedIn(const QString& id) const;
    kit::Motion m_motion{[this] { relayout(); }};
    int m_dotsFrom = 0, m_tableDotsFrom = 0;
    int m_pick = 0;
    std::optional<int> m_page;
    std::optional<int> m_tablePage;
    int m_pageCount = 1;
    int m_tablePageCount = 1;
    int m_shownPage = 0;
    int m_shownTablePage = 0;
    int m_featured = 0;
    int m_matchCount = 0;
    int m_per = 1;
    int m_tablePer = 1;
    int m_favoriteRow = 0;
    QPointer<WidgetNotice> m_notice;
    QString m_noticeKey;
    QPointer<WidgetWaiting> m_waiting;
    QRectF m_waitingRect;
    QString m_reported;
};

} // namespace qv
