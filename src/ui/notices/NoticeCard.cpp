/*
 * Shows notices as cards in a pane. A NoticeCard lays out one notice, and its buttons and close
 * link act through the NoticeService. Dismissing makes the service emit changed(), on which
 * NoticeCards discards its cards and builds new ones from the service's current list. No card
 * removes itself; that happens only through this round trip.
 */
#include "ui/notices/NoticeCard.h"

#include "settings/Localization.h"
#include "ui/kit/PaneFrame.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"
#include "ui/notices/NoticeBanner.h"
#include "ui/notices/NoticeButtons.h"
#include "ui/notices/NoticeService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

NoticeCard::NoticeCard(const Notice& notice, NoticeService* service, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_notice(notice)
    , m_service(service)
{
    const QColor accent = NoticeLook::accent(notice);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new ConfigCard(NoticeLook::title(notice), NoticeLook::icon(notice), accent, chrome, this);
    outer->addWidget(card);

    auto* content = new QWidget(card);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    if (const QString body = NoticeLook::body(notice); !body.isEmpty())
        column->addWidget(UI::label(body, UI::font(11.5), UI::ink(chrome, &Theme::textSecondary), content, true));
    if (notice.code && !notice.code->isEmpty())
        column->addWidget(new NoticeCode(*notice.code, accent, chrome, content), 0, Qt::AlignLeft);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // No onDone is passed: an action that ends the notice dismisses it in the service, and the
    // host follows changed().
    m_buttons = new NoticeButtons(notice, service, {}, content);
    row->addWidget(m_buttons, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // For a notice that may not be dismissed there is no link, and closeLink() stays null.
    if (notice.dismissible) {
        auto* close = new NoticeCapsule(L(QStringLiteral("notice.dismiss"), QStringLiteral("Close")),
                                        NoticeCapsule::Look::link, UI::color(chrome.accent), UI::font(11.5, QFont::Medium),
                                        content);
        connect(close, &QAbstractButton::clicked, this, [this] {
            if (m_service)
                m_service->dismiss(m_notice);
        });
        row->addWidget(close, 0, Qt::AlignVCenter);
        m_close = close;
    }
    column->addLayout(row);
    card->addContent(content);
}

void NoticeCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    noteNoticeShown(this, m_service, m_notice);
}

NoticeCards::NoticeCards(NoticeService& service, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_chrome(chrome)
{
    UI::followChrome(this, m_chrome);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    connect(&service, &NoticeService::changed, this, &NoticeCards::rebuild);
    rebuild();
}

QList<NoticeCard*> NoticeCards::cards() const
{
    // The child widgets are the only record of the cards; no separate list has to be kept in step.
    return findChildren<NoticeCard*>(QString(), Qt::FindDirectChildrenOnly);
}

void NoticeCards::rebuild()
{
    // The cast holds because the constructor installs a QVBoxLayout before its first call here.
    auto* column = static_cast<QVBoxLayout*>(layout());
    for (NoticeCard* old : cards()) {
        column->removeWidget(old);
        old->hide();
        // A rebuild can run inside a click on one of these very cards (close link, dismiss(),
        // changed()), so deleting at once would destroy the button while its signal is still being
        // delivered. Until the event loop deletes the card, hide() keeps it out of sight.
        old->deleteLater();
    }
    const QList<Notice> notices = m_service.notices(Notice::Placement::about);
    for (const Notice& n : notices)
        column->addWidget(new NoticeCard(n, &m_service, m_chrome, this));
    setVisible(!notices.isEmpty());
}

} // namespace qv
