#pragma once

#include "look/Theme.h"
#include "ui/notices/Notice.h"
#include "ui/notices/NoticeBanner.h"
#include "ui/window/ConfigWindowState.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace qv {

namespace UI {
class Tween;
}
class NoticeService;
struct TrayHooks;

// The first "banner" notice atop the settings window's detail area. It follows
// the service: a dismissed notice goes, the next one due takes its place, and
// with none it takes no room.
// A new first notice comes in with a fade while the pane below eases down, an
// old one fades out as the room closes (0.2 s, eased out; at once under
// reduce motion). Padded 24 at the sides and 12 on top, at most 1120 wide.
class NoticeBannerHost : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidePadding = 24;
    static constexpr int topPadding = 12;
    static constexpr double easeSeconds = 0.2;

    NoticeBannerHost(NoticeService& service, const Theme& chrome, QWidget* parent = nullptr);
    NoticeBanner* banner() const { return m_banner; }
    // Where the banner stands in the host, and whether a change is easing in.
    QRect bannerRect() const;
    bool isEasing() const;
    double bannerOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void logPlaces();
    void place();
    int bannerHeight(const QWidget* banner) const;
    NoticeService& m_service;
    Theme m_chrome;
    QPointer<NoticeBanner> m_banner;
    QPointer<NoticeBanner> m_leaving;
    int m_fromHeight = 0;
    int m_toHeight = 0;
    UI::Tween* m_ease = nullptr; // 0 → 1 across a change
};

namespace NoticeWindow {

// The id of the first "sheet" notice due now, for the window's sheet rules.
std::optional<QString> dueSheetNotice(NoticeService& service);

// Presents the notice sheet over `window` while the state names a notice, and
// tells the state when it closes; each change of the feed asks the state to
// consider a due notice.
// `chrome` gives the window's chrome when the sheet opens; the sheet follows it after.
void followSheet(ConfigWindowState& state, NoticeService& service, QWidget* window, std::function<Theme()> chrome);

// The tray menu's notice entry: the first "menu" notice, its impression, and
// a click that runs its first action that is not "dismiss" (else dismisses it).
void fillTrayHooks(TrayHooks& hooks, NoticeService& service);

// The two product sheets of the window's sequence: which sheets they are, and
// a sheet modal to `window` that closes into the state.
bool isPromoSheet(ConfigWindowState::Sheet sheet);
QWidget* makePromoSheet(ConfigWindowState::Sheet sheet, ConfigWindowState& state, QWidget* window, QColor accent);

} // namespace NoticeWindow

} // namespace qv
