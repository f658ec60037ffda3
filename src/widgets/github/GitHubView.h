#pragma once

#include "services/github/GitHubService.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/LaidOutTileView.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

namespace qv {

class WidgetNotice;
class WidgetWaiting;

// The GitHub tile: the user's four counts, larger sizes the login, the
// contribution heat map and the chosen repository's build state. A placed
// tile that is shown asks the service every 60 s (the service decides whether
// to fetch) and opens the matching GitHub page on a click; pictures and
// previews draw the sample reading and call nothing.
class GitHubView : public LaidOutTileView {
    Q_OBJECT
public:
    static constexpr int roundMs = 60000;
    enum class Shown { content, connect, failed, waiting };

    GitHubView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~GitHubView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    bool live() const;
    Shown shown() const;
    // The failure notice's message, the notice's title and text as drawn.
    QString noticeTitle() const;
    QString noticeMessage() const;
    // The reading and repository drawn (demo or the service's).
    std::optional<GitHubReading> shownReading() const;
    std::optional<GitHubRepoStatus> shownRepo() const;
    bool roundsRun() const { return m_rounds.isActive(); }

    // "card.<reviews|assigned|prs|inbox>", "value.<…>", "login", "heatmap",
    // "contributions", "caption", "pill", "repoCard", "hero".
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    QStringList textOf(const QString& id) const { return m_layout.textLines(id); }
    // A click on a part's page (tests): opens nothing in demo mode.
    void open(const QString& path) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void followRounds();
    void round();
    void relayout();
    void placeStateViews(Shown shown);
    void placeAreas(const QHash<QString, QString>& paths, const QHash<QString, QString>& tips);

    QPointer<GitHubService> m_service;
    QMetaObject::Connection m_changed;
    QTimer m_rounds;
    std::optional<QString> m_lastRepo;
    WidgetNotice* m_notice = nullptr;
    WidgetWaiting* m_waiting = nullptr;
    std::optional<Shown> m_stateShown;
    QString m_noticeTitle;
    QString m_noticeMessage;
    QString m_reported;
    DrawnButtonAreas m_areas{this};
};

} // namespace qv
