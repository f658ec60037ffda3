#pragma once

#include "LockPaneModel.h"
#include "look/Theme.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace qv {

class AppSettings;
class ConfigCard;
class LockGallery;
class LockPaneEditor;
class PaneTabBar;
class ThemeStore;
class TickCoordinator;

// What the pane works on.
struct LockPaneEnvironment {
    GridStore* grid = nullptr;
    ThemeStore* theme = nullptr;
    AppSettings* settings = nullptr;
    TickCoordinator* ticker = nullptr;
    Preferences* preferences = nullptr; // the page and placement preferences
    LockPaneModel::ContextSource context = &LockScreenContext::current;
    bool dark = true;
    std::optional<QDateTime> pinnedTime; // pictures draw at a fixed time
};

// The Lock Screen section: a header with the feature's status, a page bar and
// three pages. Arrange holds the scaled lock screen to arrange on, its tools
// and the inspector of the selected tile, then the gallery to add from;
// Privacy lists what a stranger could read; Options the placement switches and
// what the feature rests on on this desktop.
class LockPane : public QWidget {
    Q_OBJECT
public:
    using Page = LockPaneModel::Page;

    struct Status {
        QColor dot;
        QString key;
        QString text;
        bool switchShown = false;
    };
    // No Linux locker lets a program draw over it: `canElevate` is false here.
    static Status status(bool canElevate, bool enabled, const Theme& chrome);
    static bool canElevate();

    LockPane(LockPaneEnvironment environment, bool embedInScroll, std::optional<Page> snapshotPage, const Theme& chrome,
             QWidget* parent = nullptr);
    ~LockPane() override;

    LockPaneModel& model() { return *m_model; }
    Page page() const;
    void choosePage(Page page);
    // Applies the stores' state to every card now (otherwise on the next pass).
    void refresh();

    // The tools over the preview, in order, that are offered now: "copyDesktop", "arrange", "fullscreen".
    QStringList offeredTools() const;
    void runTool(const QString& tool);
    // The display the preview imitates; an index outside the list means the first.
    int previewScreen() const { return m_previewScreen; }
    void setPreviewScreen(int index);
    static QString screenLabel(int index);

    LockPaneEditor* editor() const { return m_editor; }
    LockGallery* gallery() const { return m_gallery; }
    PaneTabBar* tabBar() const { return m_tabs; }
    QWidget* currentPage() const;
    QWidget* inspector() const { return m_inspector; }
    QWidget* tool(const QString& name) const;
    // The motion card's chips, by rate, and the note under them.
    QList<QAbstractButton*> motionChips() const { return m_motionChips; }
    QLabel* motionNote() const { return m_motionNote; }
    // The note for a rate: still, 8, 15 and 30 their own, any other the full rate's.
    static QString motionNoteText(double fps);

signals:
    void refreshed();

private:
    void scheduleRefresh();
    void rebuildTabs();
    QWidget* buildArrange();
    QWidget* buildPrivacy();
    QWidget* buildOptions();
    QWidget* buildMotion(QWidget* page);
    void refreshMotion();
    void refreshPreview();
    void refreshInspector();
    void refreshAddNote();
    void refreshPrivacy();
    QWidget* privacyContent();
    QWidget* sizeCard(const WidgetInstance& instance);
    QWidget* hintRow();
    void showFullScreen();
    void logGeometry();

    LockPaneEnvironment m_env;
    std::unique_ptr<LockPaneModel> m_model;
    bool m_embed;
    std::optional<Page> m_snapshotPage;
    Theme m_chrome;
    int m_previewScreen = 0;
    bool m_scheduled = false;

    QVBoxLayout* m_top = nullptr;
    PaneTabBar* m_tabs = nullptr;
    std::optional<int> m_tabCount;
    QStackedLayout* m_pages = nullptr;
    QWidget* m_pageWidgets[3] = {};
    // Arrange.
    QWidget* m_displayRow = nullptr;
    QWidget* m_previewHolder = nullptr;
    LockPaneEditor* m_editor = nullptr;
    QPointer<QWidget> m_readOnly;
    QPointer<QWidget> m_readOnlyNote;
    QWidget* m_tools = nullptr;
    QHash<QString, QWidget*> m_toolButtons;
    QWidget* m_inspector = nullptr;
    QVBoxLayout* m_inspectorLayout = nullptr;
    QPointer<QWidget> m_inspectorContent;
    LockGallery* m_gallery = nullptr;
    QLabel* m_addNote = nullptr;
    // Options.
    QList<QAbstractButton*> m_motionChips;
    QLabel* m_motionNote = nullptr;
    // Privacy.
    ConfigCard* m_privacyCard = nullptr;
    QPointer<QWidget> m_privacyContent;
};

} // namespace qv
