/*
 * Draws one notice as a row of symbol, texts, optional code, action buttons and an optional close
 * button, and tells the service when the banner appears or is closed. The row is built once from
 * the notice in the constructor. Showing it leads through showEvent to noteNoticeShown, and the
 * close button calls dismiss on the service. The service may be null, in which case neither is
 * reported.
 */
#include "ui/notices/NoticeBanner.h"

#include "kit/Drawing.h"
#include "settings/Localization.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"
#include "ui/notices/NoticeButtons.h"
#include "ui/notices/NoticeService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

void noteNoticeShown(QWidget* view, NoticeService* service, const Notice& notice)
{
    // An impression is reported only for a view that is visible in a window meant for the screen;
    // a window rendered with WA_DontShowOnScreen must not count as seen by the user.
    if (!service || !view->isVisible() || view->window()->testAttribute(Qt::WA_DontShowOnScreen))
        return;
    service->shown(notice);
}

NoticeBanner::NoticeBanner(const Notice& notice, NoticeService* service, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_notice(notice)
    , m_service(service)
    , m_accent(NoticeLook::accent(notice))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 9, 14, 9);
    row->setSpacing(12);

    row->addWidget(noticeSymbol(NoticeLook::icon(notice), m_accent, QSize(26, 22), 16, this), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(UI::label(NoticeLook::title(notice), UI::font(12.5, QFont::DemiBold), UI::ink(chrome, &Theme::textPrimary), this));
    if (const QString body = NoticeLook::body(notice); !body.isEmpty()) {
        QLabel* line = UI::label(body, UI::font(11.5), UI::ink(chrome, &Theme::textSecondary), this, true);
        // With a line spacing of 15 the limit is 32 pixels; longer text is cut off by the label's
        // height.
        line->setMaximumHeight(line->fontMetrics().lineSpacing() * 2 + 2); // two lines at most
        line->setMinimumWidth(160);
        texts->addWidget(line);
    }
    // The stretch of 1 gives spare width to the texts, while the other parts keep their own size.
    row->addLayout(texts, 1);

    if (notice.code && !notice.code->isEmpty())
        row->addWidget(new NoticeCode(*notice.code, m_accent, chrome, this), 0, Qt::AlignVCenter);
    m_buttons = new NoticeButtons(notice, service, {}, this);
    row->addWidget(m_buttons, 0, Qt::AlignVCenter);

    if (notice.dismissible) {
        auto* close = new QToolButton(this);
        close->setAutoRaise(true);
        close->setFixedSize(22, 22);
        close->setCursor(Qt::PointingHandCursor);
        close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        const QString caption = L(QStringLiteral("notice.dismiss"), QStringLiteral("Close"));
        close->setToolTip(caption.toHtmlEscaped());
        close->setAccessibleName(caption);
        auto* glyph = noticeSymbol(QStringLiteral("xmark"), UI::color(chrome.textSecondary), QSize(22, 22), 10, close);
        // The glyph covers the whole button, so without this it would receive the mouse events
        // meant for the button beneath.
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The glyph gets its ink as a fixed colour, so it has to be given the new one when the
        // theme changes.
        UI::followChrome(glyph, [glyph](const UI::ChromeChangeEvent& change) { glyph->setInk(UI::color(change.to().textSecondary)); });
        connect(close, &QAbstractButton::clicked, this, [this] {
            // The click only informs the service; the banner does not hide itself here.
            if (m_service)
                m_service->dismiss(m_notice);
        });
        row->addWidget(close, 0, Qt::AlignVCenter);
        m_close = close;
    }
}

void NoticeBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = kit::continuousRoundedRect(QRectF(rect()), 11);
    p.fillPath(shape, UI::withAlpha(m_accent, 0.1));
    p.setPen(QPen(UI::withAlpha(m_accent, 0.28), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(kit::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10.5));
}

void NoticeBanner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // This runs at each show event, so one banner that is hidden and shown again reports more than
    // once.
    noteNoticeShown(this, m_service, m_notice);
}

} // namespace qv
