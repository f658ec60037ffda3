#pragma once

#include "look/Theme.h"
#include "ui/notices/Notice.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;

namespace qv {

class NoticeButtons;
class NoticeService;

// A notice as the body of a sheet over the settings window: the icon tile,
// title, body, code box, action buttons and a "Not now" (or "OK") link.
// `onClose` is called when the sheet should go away.
class NoticeSheet : public QWidget {
    Q_OBJECT
public:
    NoticeSheet(const Notice& notice, NoticeService* service, const Theme& chrome, std::function<void()> onClose,
                QWidget* parent = nullptr);
    const Notice& notice() const { return m_notice; }
    NoticeButtons* buttons() const { return m_buttons; }
    QAbstractButton* secondaryLink() const { return m_link; }
    // Rounds the sheet's corners (a capture draws it as a floating window).
    void setCornerRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    Notice m_notice;
    QPointer<NoticeService> m_service;
    QColor m_surface;
    qreal m_radius = 0;
    NoticeButtons* m_buttons;
    QAbstractButton* m_link;
};

} // namespace qv
