#pragma once

#include "widgets/common/DrawnButton.h"
#include "widgets/common/LaidOutTileView.h"
#include "parts/WidgetNotice.h"
#include "parts/WidgetWaiting.h"
#include "widgets/revenue/RevenueWidget.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <optional>

namespace qv {

// The Revenue tile: a waiting mark while the report loads, a notice asking
// for the provider's key or explaining a failure, or the figure board (the
// header, the first figure large, the others as cells or one line). A
// placed, shown tile asks the store when its question, the keys or its
// activity change and at every minute; the store decides whether anything
// is loaded. Pictures, previews and samples draw the sample report.
class RevenueView : public LaidOutTileView {
    Q_OBJECT
public:
    using Opener = std::function<bool(const QUrl&)>;

    RevenueView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~RevenueView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    RevenueChoice choice() const;
    RevenueStore::Query query() const;
    // The tile may ask for loads: live, allowed to sample, neither a picture nor a sample.
    bool active() const;
    RevenueStore::Status shownStatus() const;
    QList<RevenueFigure> shownFigures() const { return m_figures; }
    // "waiting", "connect", "failed", "empty" or "board".
    QString face() const { return m_face; }
    WidgetNotice* notice() const { return m_notice.data(); }

    // A click on a figure.
    void open(const RevenueFigure& figure);
    static void setOpenerForTesting(Opener opener);

    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    QStringList textOf(const QString& id) const { return m_layout.textLines(id); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Trigger {
        RevenueStore::Query query;
        int revision = 0;
        bool active = false;
        friend bool operator==(const Trigger&, const Trigger&) = default;
    };
    RevenueStore* store() const;
    void follow();
    void ask();
    void relayout();
    void placeFaces(const RevenueStore::Status& status, const Theme& theme);
    void placeAreas();
    kit::View board(const RevenueFigure& first, const QList<RevenueFigure>& rest, const RevenueChoice& choice, const Theme& theme) const;

    QPointer<RevenueStore> m_store;
    QMetaObject::Connection m_statusChanged;
    QMetaObject::Connection m_revisionChanged;
    std::optional<Trigger> m_trigger;
    QList<RevenueFigure> m_figures;
    QString m_face;
    QString m_noticeKey;
    QPointer<WidgetNotice> m_notice;
    QPointer<WidgetWaiting> m_waiting;
    DrawnButtonAreas m_areas{this};
    QString m_reported;
};

} // namespace qv
