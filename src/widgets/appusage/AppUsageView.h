#pragma once

#include "services/appusage/AppUsageLedger.h"
#include "widgets/common/LaidOutTileView.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace qv {

class AppUsageService;
class DrawnButtonArea;

// The App Time tile: the most used applications (or kinds of use) of its
// range as one big entry, a column, a row of icons or a list with bars and the
// goal row, by size. A placed tile counts while it is shown (it holds the
// service from showing to hiding, and when destroyed while shown), reloads at
// once on an option or a cleared ledger and then every chosen interval, and
// starts an application on a click. Pictures, previews and a tile handed no
// service draw the sample data and touch neither service nor applications.
class AppUsageView : public LaidOutTileView {
    Q_OBJECT
public:
    AppUsageView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~AppUsageView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    bool demoMode() const;
    // What the reload follows: minutes, range, grouping, goal and the
    // service's revision ("30-24h-false-off-0").
    QString identity() const;
    // The rows drawn and the goal progress shown, as the layout takes them.
    QList<AppUsageRow> shownRows() const;
    bool showsEmpty() const;
    struct Progress {
        AppUsageGoal goal;
        double seconds;
        double target;
    };
    std::optional<Progress> goalProgress() const;
    // Starts the application of a shown row (index into shownRows()).
    void open(int row);
    // Loads counted so far (tests).
    int loads() const { return m_loads; }
    const QTimer& reloadTimer() const { return m_reload; }
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AppUsageService* service() const;
    void follow();
    void hold(bool shown);
    void reload(bool force);
    void load();
    void relayout();
    void placeAreas();

    QPointer<AppUsageService> m_followed;
    QPointer<AppUsageService> m_held; // retained from showing to hiding
    bool m_onScreen = false;
    AppUsageSummary m_summary;
    double m_goalSeconds = 0;
    std::optional<QString> m_loadedFor;
    QTimer m_reload;
    int m_loads = 0;
    QList<AppUsageRow> m_shown;
    QList<DrawnButtonArea*> m_open;
};

} // namespace qv
