#pragma once

#include "look/Theme.h"
#include "ui/notices/Notice.h"
#include "ui/notices/NoticeBanner.h"
#include "ui/window/ConfigWindowState.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace qv {

class NoticeService;
struct TrayHooks;

// The first "banner" notice atop the settings window's detail area. It follows
// the service: a dismissed notice goes, the next one due takes its place, and
// with none it takes no room.
class NoticeBannerHost : public QWidget {
    Q_OBJECT
public:
    NoticeBannerHost(NoticeService& service, const Theme& chrome, QWidget* parent = nullptr);
    NoticeBanner* banner() const { return m_banner; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void logPlaces();
    NoticeService& m_service;
    Theme m_chrome;
    QPointer<NoticeBanner> m_banner;
};

namespace NoticeWindow {

// The id of the first "sheet" notice due now, for the window's sheet rules.
std::optional<QString> dueSheetNotice(NoticeService& service);

// Presents the notice sheet over `window` while the state names a notice, and
// tells the state when it closes; each change of the feed asks the state to
// consider a due notice.
void followSheet(ConfigWindowState& state, NoticeService& service, QWidget* window, const Theme& chrome);

// The tray menu's notice entry: the first "menu" notice, its impression, and
// a click that runs its first action that is not "dismiss" (else dismisses it).
void fillTrayHooks(TrayHooks& hooks, NoticeService& service);

// The two product sheets of the window's sequence: which sheets they are, and
// a sheet modal to `window` that closes into the state.
bool isPromoSheet(ConfigWindowState::Sheet sheet);
QWidget* makePromoSheet(ConfigWindowState::Sheet sheet, ConfigWindowState& state, QWidget* window, QColor accent);

} // namespace NoticeWindow

} // namespace qv
