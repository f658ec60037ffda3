#pragma once

#include "SettingsPages.h"
#include "SettingsPaneModel.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace qv {

class CustomAIBanner;
class PaneTabBar;
class Preferences;

// The Settings & Design section: header, tab bar and the shown page. The
// page is whatever "quorvane.settings.page" holds, whoever writes it.
class SettingsPane : public QWidget {
    Q_OBJECT
public:
    // `embedInScroll`: the live window (the pane scrolls its page and follows
    // only the stored page); captures pass false and may force a page.
    SettingsPane(const GeneralEnvironment& environment, const Theme& chrome, bool embedInScroll,
                 std::optional<SettingsPage> snapshotPage = std::nullopt, QWidget* parent = nullptr);

    // What draws the rating card between the title and the banner (by
    // default the partner-store rating prompt); none leaves the slot empty.
    using RatingPromptFactory = std::function<QWidget*(const Theme& chrome)>;
    static void setRatingPromptFactory(RatingPromptFactory factory);

    SettingsPage page() const { return m_page; }
    SettingsPaneModel& model() const { return *m_model; }
    CustomAIBanner* banner() const { return m_banner; }
    QWidget* pageView() const { return m_view; }
    // A tab click: stores the page (shown through the key's change).
    void select(SettingsPage page);
    // The general pane half shown now, if the page is Desktop or App.
    GeneralPane* half() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Live only: logs where the header's and the page's main controls stand,
    // which is what a session test clicks.
    void logPlaces();
    void showPage();

    GeneralEnvironment m_env;
    Theme m_chrome;
    bool m_embedInScroll;
    SettingsPaneModel* m_model; // child
    SettingsPage m_page = SettingsPage::look;
    PaneTabBar* m_tabs = nullptr;
    CustomAIBanner* m_banner = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_scroll = nullptr;
    QPointer<QWidget> m_view;
};

} // namespace qv
