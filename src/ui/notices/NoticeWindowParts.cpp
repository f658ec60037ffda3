/*
 * Connects the notice service to the places in the application window and the tray menu where
 * notices appear. The banner host listens to changed(), asks for the first banner notice and
 * cross-fades to it while its own height eases along. Sheets run through ConfigWindowState
 * instead: it says which notice is up, a dialog is opened or closed to match, and the dialog's end
 * is reported back. The tray hooks pass only a notice's id and texts to the menu and look the
 * notice up again when the menu reports back.
 */
#include "ui/notices/NoticeWindowParts.h"

#include "ui/kit/ChromeFollow.h"
#include "ui/kit/SettingsRow.h"
#include "ui/kit/Tween.h"
#include "ui/kit/UIStyle.h"
#include "ui/notices/NoticeBanner.h"
#include "ui/notices/NoticeButtons.h"
#include "ui/notices/NoticeService.h"
#include "ui/notices/NoticeSheet.h"
#include "ui/notices/PromoSheet.h"
#include "ui/tray/TrayHooks.h"
#include "ui/window/ConfigWindowState.h"

#include <QDialog>
#include <QLoggingCategory>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

Q_DECLARE_LOGGING_CATEGORY(lcNotices)

NoticeBannerHost::NoticeBannerHost(NoticeService& service, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_chrome(chrome)
{
    setObjectName(QStringLiteral("NoticeBannerHost"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Each step of the tween runs place(), which reads the progress back from m_ease.
    m_ease = new UI::Tween([this] { place(); }, this, 1);
    // A banner made later takes the chrome shown then.
    UI::followChrome(this, m_chrome);
    connect(&service, &NoticeService::changed, this, &NoticeBannerHost::refresh);
    // The signal covers later changes only; this call picks up a feed that is already loaded.
    refresh();
}

QRect NoticeBannerHost::bannerRect() const
{
    const QRect page = PageWidth::pageRect(rect());
    return page.adjusted(sidePadding, topPadding, -sidePadding, 0);
}

// Includes the padding above the banner, which place() takes off again. Without a banner the
// result is 0, so the host's room closes completely.
int NoticeBannerHost::bannerHeight(const QWidget* banner) const
{
    if (!banner)
        return 0;
    // Before the first layout the rectangle may have no width; 800 then serves for measuring
    // wrapped text.
    const int w = bannerRect().width() > 0 ? bannerRect().width() : 800;
    const int h = banner->hasHeightForWidth() ? banner->heightForWidth(w) : banner->sizeHint().height();
    return topPadding + std::max(h, banner->minimumSizeHint().height());
}

bool NoticeBannerHost::isEasing() const { return m_ease->isMoving(); }

double NoticeBannerHost::bannerOpacity() const { return m_ease->value(); }

QSize NoticeBannerHost::sizeHint() const
{
    const double u = m_ease->value();
    // Easing from 0 to 96, a progress of 0.25 gives a height of 24.
    return QSize(400, int(std::lround(m_fromHeight + (m_toHeight - m_fromHeight) * u)));
}

void NoticeBannerHost::place()
{
    const double u = m_ease->value();
    const QRect r = bannerRect();
    // Both banners get the same top left corner and opposite opacities: at progress 0.25 the new
    // one has 0.25 and the old one 0.75.
    auto lay = [&](NoticeBanner* banner, double opacity) {
        if (!banner)
            return;
        banner->setGeometry(r.left(), r.top(), r.width(), bannerHeight(banner) - topPadding);
        UI::fadeTo(banner, opacity);
    };
    lay(m_banner, u);
    lay(m_leaving, 1 - u);
    if (m_leaving && u >= 1) {
        m_leaving->hide();
        // Deletion waits for the event loop, because place() can run inside a signal that started
        // in this very banner, such as its dismissal.
        m_leaving->deleteLater();
        m_leaving = nullptr;
    }
    // The vertical size policy is Fixed, so the layout must ask for sizeHint() again at each step
    // or the height would not move.
    updateGeometry();
    setVisible(m_banner || m_leaving);
}

// The ease itself resizes the host at every step. Measuring anew during it would set both heights
// equal and end the movement with a jump, so that happens only at rest.
void NoticeBannerHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The room a wrapped banner needs follows the width.
    if (!m_ease->isMoving())
        m_fromHeight = m_toHeight = bannerHeight(m_banner);
    place();
}

void NoticeBannerHost::refresh()
{
    // Whole notices are compared, not just ids, so a notice whose content changed gets a new
    // banner while an unchanged one does not fade again.
    const std::optional<Notice> first = m_service.first(Notice::Placement::banner);
    if (m_banner && first && m_banner->notice() == *first)
        return;
    // Read before the banners are swapped: a change halfway from 0 to 96 starts the next ease at
    // 48, not at either end.
    const int height = sizeHint().height();
    // There is room for one leaving banner, so one still fading from an earlier change goes at
    // once.
    if (m_leaving) {
        m_leaving->hide();
        m_leaving->deleteLater();
    }
    m_leaving = m_banner;
    m_banner = nullptr;
    if (first) {
        m_banner = new NoticeBanner(*first, &m_service, m_chrome, this);
        m_banner->show();
        qCInfo(lcNotices, "notice banner shows %s", qPrintable(first->id));
        logPlaces();
    } else if (m_leaving && isVisible()) {
        qCInfo(lcNotices, "notice banner hidden");
    }
    // The first notice changed: the new one fades in and the old one out as
    // the room eases to the new one's height.
    m_fromHeight = height;
    m_toHeight = bannerHeight(m_banner);
    m_ease->jumpTo(0);
    // The parent's visibility is asked because the host hides itself while it has no banner.
    m_ease->setTarget(1, UI::Curve::easeOut(easeSeconds), parentWidget() && parentWidget()->isVisible());
    place();
}

// Where the banner's buttons stand on the screen once laid out: the log a
// session test reads to press them.
void NoticeBannerHost::logPlaces()
{
    // The host is the timer's context object, so nothing runs once the host is destroyed.
    QTimer::singleShot(300, this, [banner = m_banner] {
        if (!banner || !banner->isVisible())
            return;
        const auto place = [](const char* name, QWidget* control) {
            if (!control || !control->isVisible())
                return;
            const QPoint centre = control->mapToGlobal(control->rect().center());
            qCInfo(lcNotices, "notice banner control %s at %d %d", name, centre.x(), centre.y());
        };
        if (!banner->buttons()->buttons().isEmpty())
            place("action", banner->buttons()->buttons().first());
        place("close", banner->closeButton());
    });
}

void NoticeBannerHost::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The call in refresh() logs nothing if the banner is still hidden when its timer fires, so
    // showing the host asks again.
    logPlaces();
}

namespace NoticeWindow {

std::optional<QString> dueSheetNotice(NoticeService& service)
{
    if (const auto first = service.first(Notice::Placement::sheet))
        return first->id;
    return std::nullopt;
}

// Keeps at most one dialog in step with state.noticeShown(). The connections end with window, but
// state and service are captured by reference and must live as long as it does.
void followSheet(ConfigWindowState& state, NoticeService& service, QWidget* window, std::function<Theme()> chrome)
{
    // A feed that arrives while the window is open may bring a notice due now.
    QObject::connect(&service, &NoticeService::changed, window, [&state] { state.presentNoticeWhenIdle(); });
    // Shared by all runs of the handler below; the QPointer becomes null when the dialog is
    // deleted, which allows the next one to open.
    auto dialog = std::make_shared<QPointer<QDialog>>();
    QObject::connect(&state, &ConfigWindowState::sheetsChanged, window, [&state, &service, window, chrome, dialog] {
        const std::optional<QString> id = state.noticeShown();
        if (!id) {
            if (*dialog)
                (*dialog)->close();
            return;
        }
        // The signal can come while the dialog is already up; it then stays as it is.
        if (*dialog)
            return;
        std::optional<Notice> notice;
        for (const Notice& n : service.feed())
            if (n.id == *id)
                notice = n;
        // The id may have left the feed since it was chosen. Without this report the state would
        // go on counting a notice as shown that has no dialog to close it.
        if (!notice) {
            state.closeNotice();
            return;
        }
        auto* sheet = new QDialog(window->window());
        sheet->setObjectName(QStringLiteral("NoticeSheetDialog"));
        sheet->setProperty(UI::followsChromeProperty, true);
        sheet->setWindowModality(Qt::WindowModal);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setWindowTitle(NoticeLook::title(*notice));
        const Theme shown = chrome();
        UI::applyChrome(sheet, shown, true);
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new NoticeSheet(*notice, &service, shown, [sheet] { sheet->close(); }, sheet));
        QObject::connect(sheet, &QDialog::finished, &state, [&state] { state.closeNotice(); });
        // Covers a dialog deleted without finishing, for example along with its parent window. An
        // ordinary close reaches closeNotice() through both signals.
        QObject::connect(sheet, &QObject::destroyed, &state, [&state] { state.closeNotice(); });
        *dialog = sheet;
        sheet->show();
    });
}

void fillTrayHooks(TrayHooks& hooks, NoticeService& service)
{
    // The hooks may outlive the service; they then offer no notice and do nothing.
    QPointer<NoticeService> guard(&service);
    // Searches the menu notices due at the moment of the call, so an id that is no longer among
    // them is ignored.
    const auto find = [guard](const QString& id) -> std::optional<Notice> {
        if (guard)
            for (const Notice& n : guard->notices(Notice::Placement::menu))
                if (n.id == id)
                    return n;
        return std::nullopt;
    };
    // The menu has room for one notice, the first in the service's order.
    hooks.notice = [guard](const QDateTime& now) -> std::optional<TrayMenuInput::NoticeItem> {
        if (!guard)
            return std::nullopt;
        const QList<Notice> all = guard->notices(Notice::Placement::menu, now);
        if (all.isEmpty())
            return std::nullopt;
        const Notice& n = all.first();
        return TrayMenuInput::NoticeItem{n.id, NoticeLook::title(n), NoticeLook::body(n), NoticeLook::icon(n)};
    };
    hooks.noticeShown = [guard, find](const QString& id, const QDateTime& now) {
        if (const auto n = find(id)) {
            qCInfo(lcNotices, "tray menu shows notice %s", qPrintable(id));
            // find() returns a notice only while the guard is set, so it is not tested again here.
            guard->shown(*n, now);
        }
    };
    hooks.noticeClicked = [guard, find](const QString& id) {
        const auto n = find(id);
        if (!n)
            return;
        // The first action that is not a dismissal stands for the click: dismiss followed by a
        // link runs the link. With no such action the click dismisses the notice.
        for (const Notice::Action& a : n->actions)
            if (a.kind != Notice::Action::Kind::dismiss) {
                guard->perform(a, *n);
                return;
            }
        guard->dismiss(*n);
    };
}

bool isPromoSheet(ConfigWindowState::Sheet sheet)
{
    return sheet == ConfigWindowState::Sheet::brimletPromo || sheet == ConfigWindowState::Sheet::halyardPromo;
}

// Expects a sheet that isPromoSheet() accepts, since every value but the first promo gives the
// second. The dialog is returned unshown, with window as its parent.
QWidget* makePromoSheet(ConfigWindowState::Sheet sheet, ConfigWindowState& state, QWidget* window, QColor accent)
{
    const bool brimlet = sheet == ConfigWindowState::Sheet::brimletPromo;
    auto* dialog = new QDialog(window);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(brimlet ? QStringLiteral("Brimlet") : QStringLiteral("Halyard"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    // The dialog belongs to the window, not to the state, so it may finish after the state is
    // gone.
    QPointer<ConfigWindowState> guard(&state);
    column->addWidget(new PromoSheet(brimlet ? PromoProduct::brimlet() : PromoProduct::halyard(), accent,
                                     [dialog] { dialog->close(); }, dialog));
    // However the sheet ends, the window's sequence goes on.
    QObject::connect(dialog, &QDialog::finished, dialog, [guard, sheet] {
        if (guard)
            guard->closeSheet(sheet);
    });
    return dialog;
}

} // namespace NoticeWindow

} // namespace qv
