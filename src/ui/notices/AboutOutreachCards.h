#pragma once

#include "look/Theme.h"

#include <QWidget>

namespace qv {

class NoticeCards;
class NoticeService;
class TipCard;
class UpdateWishCard;

// What the About pane carries of the notices and outreach, in one column: a
// card per "about" notice, the tip card and the wish form, each only when
// there is something to show (a default build has neither tip nor wish
// address, so only notice cards can appear). A pane adds this one widget.
class AboutOutreachCards : public QWidget {
    Q_OBJECT
public:
    AboutOutreachCards(NoticeService& service, const Theme& chrome, QWidget* parent = nullptr);
    NoticeCards* noticeCards() const { return m_notices; }
    TipCard* tipCard() const { return m_tip; }
    UpdateWishCard* wishCard() const { return m_wish; }

private:
    NoticeCards* m_notices;
    TipCard* m_tip = nullptr;
    UpdateWishCard* m_wish = nullptr;
};

} // namespace qv
