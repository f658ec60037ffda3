#pragma once

#include "kit/Motion.h"

#include "services/activity/ActivitySnapshot.h"
#include "widgets/common/LaidOutTileView.h"

#include <QElapsedTimer>
#include <QPointer>
#include <functional>
#include <memory>

namespace qv {

struct ActivityPaints;
class ActivityService;
class ActivitySampling;
class DrawnButtonArea;
class PacedTimelineView;
class WidgetWaiting;

// The Activity tile: the processor load as a ring or a header, a bar per
// core, the load's recent history, the memory bar with its pressure and the
// programs using the most processor time or memory. A click on the program
// list flips its ranking; a click on the header opens the system monitor.
class ActivityView : public LaidOutTileView {
    Q_OBJECT
public:
    // Reads the service its host hands in; without one it draws the demo.
    ActivityView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~ActivityView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    // The reading shown: the demo one in pictures and demos, else the service's.
    const ActivitySnapshot& shownSnapshot() const;
    const QList<double>& shownHistory() const;
    bool showsProcesses() const { return m_showsProcesses; }
    bool byMemory() const { return m_byMemory; }
    // The program list's click: the other ranking.
    void flipRanking();
    // The header's click: the system monitor, never in pictures or demos.
    void openMonitor();
    // What the header's click runs (tests).
    void setMonitorOpener(std::function<bool()> opener) { m_openMonitor = std::move(opener); }

    ActivitySampling* sampling() const { return m_sampling; }
    // The share of the ring's arc drawn now: it eases to a new reading while motion plays.
    double drawnArc() const { return *m_arc; }
    // Each core's bar drawn now: springs to a new reading while motion plays.
    const QList<double>& drawnCores() const { return *m_cores; }
    bool isEasing() const;
    // How many times a tree was built and laid out (tests).
    int layouts() const { return m_layouts; }
    // The numbers' rolls and the list's flip.
    kit::Motion& motion() { return m_motion; }
    static constexpr double easeSeconds = 0.6;
    WidgetWaiting* waiting() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool demo() const { return m_env.snapshotMode || m_env.showsDemoContent || m_service.isNull(); }
    ActivityService* service() const;
    void bindService();
    void readOptions();
    void updateSampling();
    void relayout();
    void placeButtons();
    // Repaints the parts a reading changed: `around` with the content's
    // shadow around them, `inside` within the content alone.
    void repaintParts(const QList<QRect>& inside, const QList<QRect>& around);
    void takeReading();
    void easeArcTo(double target, const QList<double>& cores);
    void arcFrame(const QDateTime& now);

    QPointer<ActivityService> m_service;
    std::shared_ptr<double> m_arc = std::make_shared<double>(-1); // below 0 until the first drawing
    double m_arcFrom = 0, m_arcTo = 0;
    std::shared_ptr<QList<double>> m_cores = std::make_shared<QList<double>>();
    QList<double> m_coresFrom, m_coresTo;
    QDateTime m_arcStart;
    QElapsedTimer m_shownAt; // since the reading shown was laid out
    QDateTime m_loggedAt; // the reading last logged
    bool m_readingWaits = false; // a newer reading waits for the next pass
    bool m_passReads = false; // the last pass started the reading under way
    PacedTimelineView* m_arcTimeline = nullptr;
    ActivitySampling* m_sampling = nullptr;
    QPointer<WidgetWaiting> m_waiting;
    DrawnButtonArea* m_header = nullptr;
    DrawnButtonArea* m_list = nullptr;
    std::function<bool()> m_openMonitor;
    bool m_byMemory = false;
    bool m_flipped = false; // flipped since the last layout
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
    bool m_showsProcesses = true;
    std::shared_ptr<ActivitySnapshot> m_drawn = std::make_shared<ActivitySnapshot>(); // the reading drawn now
    std::shared_ptr<ActivityPaints> m_paints; // its colours
    std::shared_ptr<QList<double>> m_history = std::make_shared<QList<double>>(); // the load's history drawn now
    QString m_laidStructure; // what the kept tree holds besides its texts; empty when none is kept
    int m_layouts = 0;
};

} // namespace qv
