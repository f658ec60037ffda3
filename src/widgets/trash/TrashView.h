#pragma once

#include "kit/Motion.h"
#include "services/trash/TrashService.h"
#include "widgets/common/LaidOutTileView.h"

#include <QPointer>
#include <optional>

class QTimer;

namespace qv {

class DrawnButtonArea;

// The Trash tile: a gauge around the trash symbol, the number of items and
// their size, and Empty Trash, which arms on the first click and empties on
// a second one within 3 s. A placed tile reads the Trash when shown and every
// 20 s while it stays shown; pictures and samples show 14 items and never
// touch the Trash.
class TrashView : public LaidOutTileView {
    Q_OBJECT
public:
    static constexpr int refreshMilliseconds = 20000;
    static constexpr int armMilliseconds = 3000;

    TrashView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~TrashView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    // The state drawn: a film's seed, the sample, or the service's.
    TrashState shownState() const;
    bool armed() const;
    bool live() const;
    // A click on the empty button.
    void tapEmpty();
    bool refreshLoopRuns() const;

    // "count", "size", "gauge", "empty" (the button), "message", "access".
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    QStringList textOf(const QString& id) const { return m_layout.textLines(id); }
    // The empty button's arming ease.
    kit::Motion& motion() { return m_motion; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void relayout();
    void placeButton();
    void report();
    bool filmPlays() const { return m_env.interactionDemo; }
    // Pictures draw the emptied and armed seeds too ("--set _emptied=1"); a
    // placed tile never reads them.
    bool seedsShown() const { return filmPlays() || m_env.snapshotMode; }

    QPointer<TrashService> m_service;
    QMetaObject::Connection m_stateChanged;
    QMetaObject::Connection m_emptyingChanged;
    QTimer* m_loop = nullptr;
    std::optional<quint64> m_confirmation;
    quint64 m_nextToken = 0;
    DrawnButtonArea* m_button = nullptr;
    QString m_reported;
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
};

} // namespace qv
