#include "ui/notices/NoticeWindowParts.h"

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
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 14, 20, 0);
    connect(&service, &NoticeService::changed, this, &NoticeBannerHost::refresh);
    refresh();
}

void NoticeBannerHost::refresh()
{
    const std::optional<Notice> first = m_service.first(Notice::Placement::banner);
    if (m_banner && first && m_banner->notice() == *first)
        return;
    if (m_banner) {
        layout()->removeWidget(m_banner);
        m_banner->hide();
        m_banner->deleteLater();
        m_banner = nullptr;
    }
    if (first) {
        m_banner = new NoticeBanner(*first, &m_service, m_chrome, this);
        layout()->addWidget(m_banner);
        qCInfo(lcNotices, "notice banner shows %s", qPrintable(first->id));
        logPlaces();
    } else if (isVisible()) {
        qCInfo(lcNotices, "notice banner hidden");
    }
    setVisible(bool(first));
}

// Where the banner's buttons stand on the screen once laid out: the log a
// session test reads to press them.
void NoticeBannerHost::logPlaces()
{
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
    logPlaces();
}

namespace NoticeWindow {

std::optional<QString> dueSheetNotice(NoticeService& service)
{
    if (const auto first = service.first(Notice::Placement::sheet))
        return first->id;
    return std::nullopt;
}

void followSheet(ConfigWindowState& state, NoticeService& service, QWidget* window, const Theme& chrome)
{
    // A feed that arrives while the window is open may bring a notice due now.
    QObject::connect(&service, &NoticeService::changed, window, [&state] { state.presentNoticeWhenIdle(); });
    auto dialog = std::make_shared<QPointer<QDialog>>();
    QObject::connect(&state, &ConfigWindowState::sheetsChanged, window, [&state, &service, window, chrome, dialog] {
        const std::optional<QString> id = state.noticeShown();
        if (!id) {
            if (*dialog)
                (*dialog)->close();
            return;
        }
        if (*dialog)
            return;
        std::optional<Notice> notice;
        for (const Notice& n : service.feed())
            if (n.id == *id)
                notice = n;
        if (!notice) {
            state.closeNotice();
            return;
        }
        auto* sheet = new QDialog(window->window());
        sheet->setObjectName(QStringLiteral("NoticeSheetDialog"));
        sheet->setWindowModality(Qt::WindowModal);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setWindowTitle(NoticeLook::title(*notice));
        UI::applyChrome(sheet, chrome, true);
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new NoticeSheet(*notice, &service, chrome, [sheet] { sheet->close(); }, sheet));
        QObject::connect(sheet, &QDialog::finished, &state, [&state] { state.closeNotice(); });
        QObject::connect(sheet, &QObject::destroyed, &state, [&state] { state.closeNotice(); });
        *dialog = sheet;
        sheet->show();
    });
}

void fillTrayHooks(TrayHooks& hooks, NoticeService& service)
{
    QPointer<NoticeService> guard(&service);
    const auto find = [guard](const QString& id) -> std::optional<Notice> {
        if (guard)
            for (const Notice& n : guard->notices(Notice::Placement::menu))
                if (n.id == id)
                    return n;
        return std::nullopt;
    };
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
            guard->shown(*n, now);
        }
    };
    hooks.noticeClicked = [guard, find](const QString& id) {
        const auto n = find(id);
        if (!n)
            return;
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

QWidget* makePromoSheet(ConfigWindowState::Sheet sheet, ConfigWindowState& state, QWidget* window, QColor accent)
{
    const bool brimlet = sheet == ConfigWindowState::Sheet::brimletPromo;
    auto* dialog = new QDialog(window);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(brimlet ? QStringLiteral("Brimlet") : QStringLiteral("Halyard"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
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
