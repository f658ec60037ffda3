#pragma once

#include "kit/Motion.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/smarthome/SmartHomeWidget.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class QTimer;

namespace qv {

class HomeAssistantService;

// The Smart Home tile: a grid of buttons that run a shortcut or switch a
// Home Assistant entity, lit while their entity is on; large tiles add a
// header counting what is on. A placed tile reads its entities' states every
// 20 s while shown (the list followed as buttons come and go) and acts on a
// click; a lock that is locked and a cover act only on a second click within
// 3 s. Pictures, sample hosts and films show sample states and do nothing.
class SmartHomeView : public LaidOutTileView {
    Q_OBJECT
public:
    using Runner = std::function<bool(const QString& name)>;
    static constexpr int refreshMilliseconds = 20000;
    static constexpr int flashMilliseconds = 300;
    static constexpr int armMilliseconds = 3000;
    static constexpr int markMilliseconds = 1400;

    SmartHomeView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr, Runner runner = {});
    // The buttons' press springs.
    kit::Motion& motion() { return m_motion; }
    ~SmartHomeView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    // Reads the service and acts: not a picture, a sample or a film.
    bool live() const;
    // The buttons drawn (the size's share of them).
    QList<SmartHomeWidget::Slot> shownSlots() const;
    bool isOn(const SmartHomeWidget::Slot& slot) const;
    bool isLit(const SmartHomeWidget::Slot& slot) const;
    bool isUnavailable(const SmartHomeWidget::Slot& slot) const;
    QString stateText(const SmartHomeWidget::Slot& slot) const;
    // Entity buttons that are on, as the header counts them.
    int onCount() const;
    // The connection's failure message where the size shows it.
    std::optional<QString> failureLine() const;
    // Whether a click on this button only arms it.
    bool needsConfirm(const SmartHomeWidget::Slot& slot) const;

    // A click on button `index` (its number, 1...6).
    void press(int index);
    std::optional<int> armedIndex() const { return m_armed; }
    std::optional<int> flashingIndex() const { return m_flashing; }
    bool refreshLoopRuns() const;

    // "slot.<n>", "caption.<n>", "state.<n>", "header", "count", "failure", "empty".
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    QStringList textOf(const QString& id) const { return m_layout.textLines(id); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void followLoop();
    void refreshNow();
    void relayout();
    void placeAreas();
    std::optional<QString> entityState(const SmartHomeWidget::Slot& slot) const;
    QColor tinted(const QColor& c) const;

    Runner m_runner;
    QPointer<HomeAssistantService> m_service;
    QMetaObject::Connection m_statesChanged;
    QMetaObject::Connection m_linkChanged;
    QTimer* m_loop = nullptr;
    QStringList m_loopEntities;
    std::optional<int> m_flashing;
    std::optional<int> m_armed;
    quint64 m_armToken = 0;
    std::optional<int> m_failed;
    quint64 m_failToken = 0;
    DrawnButtonAreas m_areas{this};
    QString m_reported;
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
};

} // namespace qv
