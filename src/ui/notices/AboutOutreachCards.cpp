/*
 * Builds the About column once, at construction: whether the tip and wish cards are available is
 * judged at that moment, and an unavailable one leaves its pointer null, so callers of tipCard()
 * and wishCard() must test for that.
 */
#include "ui/notices/AboutOutreachCards.h"

#include "ui/notices/NoticeCard.h"
#include "ui/notices/TipCard.h"
#include "ui/notices/UpdateWishCard.h"

#include <QVBoxLayout>

namespace qv {

AboutOutreachCards::AboutOutreachCards(NoticeService& service, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_notices = new NoticeCards(service, chrome, this);
    column->addWidget(m_notices);
    if (TipCard::isAvailable()) {
        m_tip = new TipCard(chrome, this);
        column->addWidget(m_tip);
    }
    if (UpdateWishCard::isAvailable()) {
        m_wish = new UpdateWishCard(chrome, nullptr, this);
        column->addWidget(m_wish);
    }
}

} // namespace qv
