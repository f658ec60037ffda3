#pragma once

#include "services/machinebackup/MachineBackupStatus.h"
#include "widgets/common/LaidOutTileView.h"

#include <QDateTime>
#include <QTimer>
#include <functional>

namespace qv {

// The backup tile: when the last backup completed and on which disk, with a
// freshness verdict; what the backup tool is doing, or why it cannot say.
// A live tile samples the shared monitor once a minute while it is shown.
class TimeMachineView : public LaidOutTileView {
    Q_OBJECT
public:
    // Asks for a status and answers through the callback on the main thread.
    using Load = std::function<void(std::function<void(const MachineBackupStatus&)>, QObject* context)>;

    TimeMachineView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr, Load load = {});
    ~TimeMachineView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    bool demo() const;
    MachineBackupStatus shownStatus() const;
    QDateTime reference() const;
    bool sampling() const { return m_timer.isActive(); }
    void sample();
    // How many times the body was laid out (tests).
    int layouts() const { return m_layouts; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void relayout();
    void restart();

    Load m_load;
    MachineBackupStatus m_live;
    QDateTime m_checkedAt;
    QTimer m_timer;
    int m_generation = 0;
    int m_layouts = 0;
};

} // namespace qv
