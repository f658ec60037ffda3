/*
 * Builds and paints the body of a notice sheet as one centred column, leaving out body, code box
 * and action buttons when the notice has none. The closing link and the action buttons both
 * receive the caller's onClose, so the sheet never closes its own window. Showing the widget
 * reports the impression to the service. The sheet also paints the glow around the icon tile,
 * which is a child widget.
 */
#include "ui/notices/NoticeSheet.h"

#include "kit/Drawing.h"
#include "settings/Localization.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"
#include "ui/notices/NoticeBanner.h"
#include "ui/notices/NoticeButtons.h"
#include "ui/notices/NoticeService.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qv {

namespace {

// The accent tile with the notice's icon, its shadow drawn by the sheet.
class NoticeIconTile : public QWidget {
public:
    NoticeIconTile(const QString& icon, QColor accent, QWidget* parent)
        : QWidget(parent)
        , m_accent(accent)
    {
        setFixedSize(66, 66);
        // The glyph covers the whole 66 by 66 tile, so it lets mouse events through to the tile.
        auto* glyph = noticeSymbol(icon, Qt::white, QSize(66, 66), 30, this);
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QColor accent() const { return m_accent; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(kit::continuousRoundedRect(QRectF(rect()), 16), m_accent);
    }

private:
    QColor m_accent;
};

} // namespace

NoticeSheet::NoticeSheet(const Notice& notice, NoticeService* service, const Theme& chrome, std::function<void()> onClose,
                         QWidget* parent)
    : QWidget(parent)
    , m_notice(notice)
    , m_service(service)
    , m_surface(UI::color(chrome.surface))
{
    const QColor accent = NoticeLook::accent(notice);
    setFixedWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(16);

    column->addWidget(new NoticeIconTile(NoticeLook::icon(notice), accent, this), 0, Qt::AlignHCenter);
    QLabel* title = UI::label(NoticeLook::title(notice), UI::roundedFont(19), UI::ink(chrome, &Theme::textPrimary), this, true);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    if (const QString body = NoticeLook::body(notice); !body.isEmpty()) {
        QLabel* line = UI::label(body, UI::font(13), UI::ink(chrome, &Theme::textSecondary), this, true);
        line->setAlignment(Qt::AlignHCenter);
        column->addWidget(line);
    }
    if (notice.code && !notice.code->isEmpty())
        column->addWidget(new NoticeCode(*notice.code, accent, chrome, this), 0, Qt::AlignHCenter);
    // Created even for a notice without buttons, so buttons() always has an object to return; only
    // a filled row takes a place in the column.
    m_buttons = new NoticeButtons(notice, service, onClose, this);
    if (!m_buttons->buttons().isEmpty())
        column->addWidget(m_buttons, 0, Qt::AlignHCenter);

    // The caption depends on the actions alone: with none the link reads "OK", with one or more it
    // reads "Not now".
    const QString caption = notice.actions.isEmpty() ? L(QStringLiteral("notice.ok"), QStringLiteral("OK"))
                                                     : L(QStringLiteral("notice.later"), QStringLiteral("Not now"));
    auto* link = new NoticeCapsule(caption, NoticeCapsule::Look::link, UI::color(chrome.textSecondary),
                                   UI::font(12, QFont::Medium), this);
    // A notice that is not dismissible is only closed, and its record stays undismissed. The
    // service is held by a QPointer, so closing still works after the service is gone.
    connect(link, &QAbstractButton::clicked, this, [this, onClose] {
        if (m_service && m_notice.dismissible)
            m_service->dismiss(m_notice);
        if (onClose)
            onClose();
    });
    column->addWidget(link, 0, Qt::AlignHCenter);
    m_link = link;
}

void NoticeSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_radius > 0)
        p.fillPath(kit::continuousRoundedRect(QRectF(rect()), m_radius), m_surface);
    else
        p.fillRect(rect(), m_surface);
    // The icon tile's glow, outside the tile's own bounds.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (auto* tile = dynamic_cast<NoticeIconTile*>(child)) {
            // The tile class has no Q_OBJECT, so findChildren cannot pick it out by type and the
            // cast does. Qt clips a child's painting to its own rectangle, hence the glow is
            // painted here; the tile then covers its middle. The radius 16 must match the tile's
            // own.
            QPainterPath path = kit::continuousRoundedRect(QRectF(tile->geometry()), 16);
            UI::shadow(p, path, UI::withAlpha(tile->accent(), 0.4), 12, QPointF(0, 6));
        }
}

void NoticeSheet::setCornerRadius(qreal radius)
{
    m_radius = radius;
    // With rounded corners the pixels outside the path are never filled, so the background must be
    // translucent for them to show through.
    setAttribute(Qt::WA_TranslucentBackground, radius > 0);
    update();
}

void NoticeSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Reported on showing, not on construction, so a sheet that is built but never shown reports
    // nothing.
    noteNoticeShown(this, m_service, m_notice);
}

} // namespace qv
