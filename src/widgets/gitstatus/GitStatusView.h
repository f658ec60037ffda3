#pragma once

#include "services/gitstatus/GitStatusService.h"
#include "widgets/common/LaidOutTileView.h"

#include <QTimer>
#include <functional>
#include <optional>

namespace qv {

// The Git Project tile: the card of a ready reading, or the message of any
// other. A placed tile that is shown reads its folder at once and every 60 s
// after, off the main thread and one reading at a time; pictures and
// previews draw the sample card and read nothing.
class GitStatusView : public LaidOutTileView {
    Q_OBJECT
public:
    using Loader = std::function<GitProjectReading(const GitRepositorySelection&)>;
    static constexpr int intervalMs = 60000;

    GitStatusView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    void setEnvironment(const ViewEnvironment& environment) override;
    // Another reader in place of git (tests).
    void setLoader(Loader loader);

    bool live() const;
    // What the tile shows now.
    GitProjectReading shownReading() const;
    int readingsStarted() const { return m_started; }
    bool readingDue() const { return m_timer.isActive(); }
    // "title", "detail", "head", "state", "project", "commit", "commitTitle",
    // "tracking", "conflicts", "recent.<i>", "age.<i>", "staged", "modified", "untracked".
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    QStringList texts() const { return m_texts; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool shouldRead() const;
    void follow();
    void startReading();
    void relayout();

    Loader m_loader;
    std::optional<GitRepositorySelection> m_lastSelection;
    GitProjectReading m_lastReading;
    std::optional<GitRepositorySelection> m_inFlight;
    QTimer m_timer;
    int m_started = 0;
    QStringList m_texts;
};

} // namespace qv
