#pragma once

#include "ui/window/ConfigSection.h"
#include "ui/sidebar/SidebarWidgetSearch.h"

#include <QObject>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace qv {

class AppSettings;
class Preferences;
class SidebarPrefs;

// What the settings window's parts share, without any view: the section and
// its routing, the search text and highlighted hit, and the one-time sheets
// with the rules that chain them. Deferred steps go through the scheduler,
// which by default runs them on this object's thread with this object as
// context, so none outlives the window.
class ConfigWindowState : public QObject {
    Q_OBJECT
public:
    enum class Sheet { firstRunGuide, whatsNew, brimletPromo, halyardPromo, glassIntro, lockScreenIntro };
    static constexpr int sheetCount = 6;

    // Runs a step after a delay in milliseconds.
    using Scheduler = std::function<void(int ms, std::function<void()> step)>;

    // What decides the one-time sheets; every answer is "no" when unset.
    struct SheetRules {
        std::function<bool()> whatsNewPending;
        std::function<bool()> brimletPending;
        std::function<bool()> halyardPending;
        // The id of a due feed notice, best first.
        std::function<std::optional<QString>()> dueNotice;
        // Whether this build can show the sheet at all.
        std::function<bool(Sheet)> available;
    };

    static constexpr int lockIntroDelayMs = 350;
    static constexpr int whatsNewAfterGuideMs = 350;
    static constexpr int nextSheetMs = 450;
    static constexpr int glassIntroCheckMs = 700;

    ConfigWindowState(Preferences& preferences, AppSettings* settings, SidebarPrefs& sidebar,
                      std::optional<ConfigSection> staticSelection = std::nullopt, QObject* parent = nullptr);

    // The section named after "--open-pane" on the command line: "general",
    // "appearance", "lock", else a widget kind; the clock without one.
    static ConfigSection launchSection(const QStringList& arguments);
    static ConfigSection lastSelection();
    static void setLastSelection(const ConfigSection& section);

    void setScheduler(Scheduler scheduler) { m_scheduler = std::move(scheduler); }
    void setSheetRules(SheetRules rules) { m_rules = std::move(rules); }
    // The glass-look intro shows even when seen ("--glass-intro").
    void setGlassIntroForced(bool forced) { m_glassForced = forced; }

    // The application's settings (none in some tests).
    AppSettings* settings() const { return m_settings; }

    bool isStatic() const { return m_static.has_value(); }
    // The static section when set, else the selection.
    ConfigSection effectiveSection() const { return m_static.value_or(m_selection); }
    const ConfigSection& selection() const { return m_selection; }
    const std::optional<QUuid>& focusInstance() const { return m_focus; }
    const std::optional<QUuid>& stackInDetail() const { return m_stack; }
    const std::optional<QUuid>& customEditRequest() const { return m_customEdit; }
    // The custom widget to open, handed out once.
    std::optional<QUuid> takeCustomEditRequest() { return std::exchange(m_customEdit, std::nullopt); }

    // The live window's first section: it becomes the last selection too.
    void setInitialSelection(const ConfigSection& section);
    void select(const ConfigSection& section, std::optional<QUuid> instanceID = std::nullopt);
    // Pane names of notices and links; anything else is ignored.
    void openPane(const QString& name);
    static bool namesPane(const QString& name);
    // The in-process navigation notices and "qvn.openPane"; wrong payloads are ignored.
    void handleNotice(const QString& name, const QVariantMap& userInfo);

    // Search.
    const QString& widgetQuery() const { return m_query; }
    void setWidgetQuery(const QString& query);
    const std::optional<SidebarSearchResult::Destination>& searchSelection() const { return m_searchSelection; }
    bool moveSearch(int step, const QList<SidebarSearchResult>& hits);
    bool openWithReturn(const QList<SidebarSearchResult>& hits);
    void openSearchResult(const SidebarSearchResult& hit);

    // Sheets.
    bool isShown(Sheet sheet) const { return m_sheets[size_t(sheet)]; }
    bool otherSheetOpen() const;
    const std::optional<QString>& noticeShown() const { return m_notice; }
    bool sawOtherSheet() const { return m_sawOtherSheet; }
    // The window appeared: the first sheet, or the notice check.
    void appear();
    // A sheet was dismissed by any means; what follows it starts.
    void closeSheet(Sheet sheet);
    void finishGuide(bool tryLooks);
    void closeNotice();
    void presentNoticeWhenIdle();
    void presentGlassIntroSoon();

signals:
    void selectionChanged();
    void customEditRequested();
    void searchChanged();
    void sheetsChanged();

private:
    void schedule(int ms, std::function<void()> step);
    void setSheet(Sheet sheet, bool shown);
    bool available(Sheet sheet) const;
    void afterClose(Sheet sheet);
    void presentNoticeSoon();
    void presentNoticeIfDue();
    void glassIntroCheck();
    void selectDestination(const SidebarSearchResult::Destination& destination);

    Preferences& m_preferences;
    AppSettings* m_settings = nullptr;
    SidebarPrefs& m_sidebar;
    std::optional<ConfigSection> m_static;
    Scheduler m_scheduler;
    SheetRules m_rules;
    bool m_glassForced = false;

    ConfigSection m_selection;
    std::optional<QUuid> m_focus;
    std::optional<QUuid> m_stack;
    std::optional<QUuid> m_customEdit;
    QString m_query;
    std::optional<SidebarSearchResult::Destination> m_searchSelection;
    std::array<bool, sheetCount> m_sheets{};
    std::optional<QString> m_notice;
    bool m_sawOtherSheet = false;
};

} // namespace qv
