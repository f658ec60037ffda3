#pragma once

#include "look/Theme.h"
#include "ui/notices/Notice.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace qv {

class NoticeButtons;
class NoticeService;

// A notice as a titled card of the About pane: the body, the code box, the
// action buttons and a "Close" link. Any pane may host it; NoticeCards below
// hosts one card per "about" notice and follows the service.
class NoticeCard : public QWidget {
    Q_OBJECT
public:
    NoticeCard(const Notice& notice, NoticeService* service, const Theme& chrome, QWidget* parent = nullptr);
    const Notice& notice() const { return m_notice; }
    NoticeButtons* buttons() const { return m_buttons; }
    QAbstractButton* closeLink() const { return m_close; }

protected:
    void showEvent(QShowEvent*) override;

private:
    Notice m_notice;
    QPointer<NoticeService> m_service;
    NoticeButtons* m_buttons;
    QAbstractButton* m_close = nullptr;
};

// The About pane's notice cards: one per notice of placement "about", in
// display order, rebuilt whenever the service announces a change. Empty (and
// taking no room) when there is none.
class NoticeCards : public QWidget {
    Q_OBJECT
public:
    NoticeCards(NoticeService& service, const Theme& chrome, QWidget* parent = nullptr);
    QList<NoticeCard*> cards() const;

private:
    void rebuild();
    NoticeService& m_service;
    Theme m_chrome;
};

} // namespace qv
