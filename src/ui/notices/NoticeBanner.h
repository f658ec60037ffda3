#pragma once

#include "look/Theme.h"
#include "ui/notices/Notice.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace qv {

class NoticeButtons;
class NoticeService;

// A notice as a strip atop the settings window's detail area: icon, title and
// body, the code box, the action buttons and a close button. Counts an
// impression when it comes into view on screen; a capture passes no service
// and counts nothing.
class NoticeBanner : public QWidget {
    Q_OBJECT
public:
    NoticeBanner(const Notice& notice, NoticeService* service, const Theme& chrome, QWidget* parent = nullptr);
    const Notice& notice() const { return m_notice; }
    NoticeButtons* buttons() const { return m_buttons; }
    QAbstractButton* closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    Notice m_notice;
    QPointer<NoticeService> m_service;
    QColor m_accent;
    NoticeButtons* m_buttons;
    QAbstractButton* m_close = nullptr;
};

// Counts the impression of `notice` when `view` is shown on screen (not when
// it is drawn off screen).
void noteNoticeShown(QWidget* view, NoticeService* service, const Notice& notice);

} // namespace qv
