#pragma once

#include "kit/Motion.h"
#include "services/reminders/RemindersService.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/reminders/RemindersWidget.h"

#include <QHash>
#include <QSet>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace qv {

class WidgetNotice;
class WidgetWaiting;

// The Reminders tile: open reminders as checkable rows (a count and the next
// one in the small size), overdue ones in red, a button that moves one to
// tomorrow, an undo for 8 s after an edit and a notice when an edit fails.
// Only a live tile reads and writes the user's reminders; every other tile
// shows four samples and keeps its edits to itself.
class RemindersView : public LaidOutTileView {
    Q_OBJECT
public:
    RemindersView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~RemindersView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    bool isLive() const;
    // The list the settings choose, read when the settings come.
    const RemindersService::Filter& filter() const { return m_filter; }
    std::optional<RemindersWidget::Status> status() const;
    // The reminders to show, ordered.
    QList<ReminderItem> items() const;
    // In a demo, how long a row the "_gone" seed takes fades out before it goes.
    static constexpr double goneSeconds = 0.3;
    QDateTime now() const { return m_now; }
    // Whether the consent view stands for the denied state.
    bool showsConsent() const;

    // A row's checkbox (toggle) or move-to-tomorrow button.
    void edit(const QString& id, ReminderEdit::Action action);
    void edit(const ReminderItem& item, ReminderEdit::Action action);
    void undo();
    // Shows the failure's text for 5 s.
    void showFailure(ReminderFailure failure);
    const std::optional<ReminderEdit>& lastEdit() const { return m_lastEdit; }
    const std::optional<QString>& editError() const { return m_editError; }
    bool editInFlight() const { return m_inFlight; }

    // The frame of a laid-out part ("row.<id>", "check.<id>", "tomorrow.<id>", "undo").
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    // The state view over the tile, when one is shown.
    WidgetNotice* notice() const;
    WidgetWaiting* waiting() const;

    // The checkmarks' springs and the rows' fades.
    kit::Motion& motion() { return m_motion; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    RemindersService* service() const;
    std::optional<QString> seededState() const;
    bool seededDone(const QString& id) const;
    void follow();
    void refresh(const QDateTime& now);
    void relayout();
    QSet<QString> goneIDs() const;
    void followGone();
    void placeButtons(const QList<ReminderItem>& shown);
    void placeStateView(const std::optional<RemindersWidget::Status>& status, const Theme& theme);
    void setEditError(const std::optional<QString>& text);
    void setLastEdit(const std::optional<ReminderEdit>& edit);
    void undoFailed(ReminderFailure failure);

    QDateTime m_now;
    RemindersService::Filter m_filter;
    QHash<QString, ReminderFields> m_mockEdits;
    // A demo's "_gone" seed as last laid out, and its rows still fading out.
    QSet<QString> m_gone;
    QSet<QString> m_leaving;
    bool m_goneKnown = false;
    std::optional<ReminderEdit> m_lastEdit;
    std::optional<QString> m_editError;
    bool m_inFlight = false;
    bool m_wasLive = false;
    double m_contentHeight = 0;
    double m_rowHeight = 0;
    std::optional<RemindersService::Filter> m_refreshKey;
    QTimer m_undoExpiry;
    QTimer m_noticeExpiry;
    QPointer<RemindersService> m_followed;
    QMetaObject::Connection m_tick;
    DrawnButtonAreas m_buttons{this};
    QPointer<WidgetNotice> m_notice;
    QPointer<WidgetWaiting> m_waiting;
    QString m_noticeKey;
    QString m_logged;
    QString m_loggedControls;
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
};

} // namespace qv
