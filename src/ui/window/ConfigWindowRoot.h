#pragma once

#include "ConfigSection.h"
#include "look/Theme.h"
#include "ui/window/ConfigColumns.h"
#include "ui/window/ConfigPanes.h"
#include "ui/window/ConfigSheets.h"
#include "ui/window/ConfigWindowState.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;
class QWindow;

namespace qv {

class AppSettings;
class CustomWidgetStore;
class GridStore;
class TickCoordinator;
class SidebarColumn;
class SidebarPlacement;
class ThemeStore;

// The content of the settings window: the sidebar (search, catalogue or hits)
// beside the pane of the current section. Live, it follows the navigation
// notices and runs the one-time sheets; static, it draws one section for a
// picture and remembers nothing.
class ConfigWindowRoot : public QWidget {
    Q_OBJECT
public:
    // The stores the live window works on; the application fills them at start-up.
    struct Environment {
        GridStore* grid = nullptr;
        ThemeStore* theme = nullptr;
        AppSettings* settings = nullptr;
        TickCoordinator* ticker = nullptr;
        // The user's custom widgets (the Custom Widgets page, the sidebar search).
        CustomWidgetStore* customWidgets = nullptr;
        std::function<std::optional<QString>()> pendingUpdate;
    };
    static void setEnvironment(Environment environment);
    static const Environment& environment();

    static void setPaneFactory(ConfigPanes::Factory factory);
    // Null goes back to the sheets of this build.
    static void setSheetFactory(ConfigSheets::Factory factory);

    // Live: the given section (remembered at once), else the launch section.
    explicit ConfigWindowRoot(std::function<void()> onShowDesktop = {},
                              std::optional<ConfigSection> initialSelection = std::nullopt, QWidget* parent = nullptr);
    // Static: one fixed section in the given scheme.
    static ConfigWindowRoot* makeStatic(const ConfigSection& section, bool dark, QWidget* parent = nullptr);
    ~ConfigWindowRoot() override;

    static ConfigSection lastSelection() { return ConfigWindowState::lastSelection(); }
    static void setLastSelection(const ConfigSection& section) { ConfigWindowState::setLastSelection(section); }
    // The section named after "--open-pane" among this process's arguments.
    static ConfigSection launchSection();
    // Whether the object is the settings window (it carries the content marker).
    static bool isSettingsWindow(const QObject* object);

    void select(const ConfigSection& section, std::optional<QUuid> instanceID = std::nullopt);
    ConfigSection selection() const { return m_state->selection(); }
    // The instance the shown pane edits, else the one asked for.
    std::optional<QUuid> focusedInstance() const;
    ConfigWindowState& state() const { return *m_state; }
    SidebarColumn* sidebar() const { return m_sidebar; }
    QWidget* pane() const { return m_pane; }
    qreal sidebarWidth() const { return m_sidebarWidth; }
    bool isFullScreen() const { return m_fullScreen; }
    const Theme& chrome() const { return m_chrome; }
    // Takes another chrome while open (the desktop's dark or contrast choice changed).
    void takeChrome(const Theme& chrome);
    // The sheet shown over the window now, if any.
    QWidget* sheet(ConfigWindowState::Sheet sheet) const { return m_sheetViews[size_t(sheet)]; }
    // Raises the sheet shown over the window and gives it the keyboard; false
    // when none shows.
    bool raiseSheet();

signals:
    void selectionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ConfigWindowRoot(std::function<void()> onShowDesktop, std::optional<ConfigSection> initialSelection,
                     std::optional<ConfigSection> staticSelection, const Theme& chrome, QWidget* parent);
    void build();
    void paintChrome();
    void showPane();
    void applyWidth(qreal width);
    void observeNotices();
    void syncSheets();
    std::function<void()> guideSetUpDesktop(GridStore* grid);
    void watchHostExposure();
    void followFocus();
    QWidget* shownSheet() const;

    std::function<void()> m_onShowDesktop;
    bool m_dark = false;
    Theme m_chrome;
    ConfigWindowState* m_state = nullptr;
    SidebarColumn* m_sidebar = nullptr;
    SidebarPlacement* m_placement = nullptr;
    QVBoxLayout* m_detail = nullptr;
    QPointer<QWidget> m_pane;
    ConfigSection m_paneSection;
    std::optional<QUuid> m_paneFocus;
    std::optional<QUuid> m_paneStack;
    std::optional<QUuid> m_bound;
    qreal m_sidebarWidth = 372;
    bool m_fullScreen = false;
    bool m_appeared = false;
    QPointer<QWidget> m_watchedWindow;
    QPointer<QWindow> m_exposureWatch;
    std::array<QPointer<QWidget>, ConfigWindowState::sheetCount> m_sheetViews;
};

} // namespace qv
