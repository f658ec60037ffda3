#pragma once

#include "LayoutPaneModel.h"
#include "SmartRuleEditor.h"
#include "layouts/LayoutProfileStore.h"
#include "layouts/SmartLayoutCoordinator.h"
#include "layouts/SmartLayoutRule.h"
#include "layouts/SmartLayoutRuleStore.h"
#include "model/GridStore.h"
#include "look/Theme.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QTimer;
class QVBoxLayout;

namespace qv {

class GridStore;
class LayoutProfileStore;
class SmartLayoutCoordinator;
class SmartLayoutRuleStore;

// The Layouts page of Settings & Design: the header with its example scenes,
// the Profiles card and the Smart Switching card, with the rename and delete
// alerts and the rule editor. Every change goes through the page's model to
// the stores or the coordinator; the page redraws from what they publish.
class LayoutProfilesPane : public QWidget {
    Q_OBJECT
public:
    // The application hands the live page its stores through this.
    static void setLiveStores(std::function<LayoutsPaneStores()> provider);
    // The page as Settings & Design shows it: the process's stores when
    // `live`, else temporary ones the page owns over the starter desktop
    // (drawn as a picture).
    static LayoutProfilesPane* makePage(const Theme& chrome, bool live);
    // Temporary stores in a private folder, over `layout` when given, else empty.
    static std::unique_ptr<TemporaryLayoutStores> temporaryStores(const std::optional<GridLayout>& layout = std::nullopt);
    static LayoutsPaneStores storesOf(TemporaryLayoutStores& temporary);

    LayoutProfilesPane(LayoutsPaneStores stores, const Theme& chrome, bool embedInScroll, bool embedded,
                       bool snapshotMode, QWidget* parent = nullptr);
    ~LayoutProfilesPane() override;
    void adopt(std::unique_ptr<TemporaryLayoutStores> temporary);

    const LayoutsPaneStores& stores() const { return m_model->stores(); }
    LayoutPaneModel& model() const { return *m_model; }
    bool snapshotMode() const { return m_snapshot; }

    // What the rows and buttons do.
    void activate(const QUuid& id);
    void createProfile();
    void duplicate(const QUuid& id);
    void saveCurrent();
    void askRename(const QUuid& id);
    void askDeleteProfile(const QUuid& id);
    void askDeleteRule(const QUuid& id);
    void editRule(const SmartLayoutRule& rule);
    void setRuleEnabled(const QUuid& id, bool enabled);
    void resume();
    // The editor's Save: replaces the rule of that id, else appends it, then
    // lets the rules take effect unless a hand-made switch paused them.
    void storeRule(const SmartLayoutRule& rule);
    // Scrolls the page so the automation's status and its note show.
    void revealStatus();

    // The alert open now (rename, delete profile, delete rule), its field
    // (rename only), and the rule editor.
    QDialog* alert() const { return m_alert; }
    QLineEdit* alertField() const { return m_alertField; }
    SmartRuleEditor* editor() const { return m_editor; }
    QLineEdit* newProfileField() const { return m_newName; }
    QString newProfileName() const;
    // The menu entries of a profile row as offered (for tests): their titles.
    QStringList profileMenuTitles(const QUuid& id) const;
    // Redraws now what a change would redraw on the next turn.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* header();
    QWidget* profilesCard();
    QWidget* automationCard();
    QWidget* profileRow(const LayoutProfile& profile, int index);
    QWidget* ruleRow(const SmartLayoutRule& rule, int index);
    QWidget* ruleIdea(int index);
    QWidget* menuButton(const QString& name, std::function<void(QMenu*)> fill);
    void scheduleRefresh();
    void rebuildProfiles();
    void rebuildRules();
    void rebuildStatus();
    QDialog* openAlert(const QString& name, const QString& title, const QString& message, const QString& confirm,
                       bool destructive, bool withField, std::function<void()> onConfirm);
    void logPlaces();
    void logMenu(QMenu* menu);

    std::unique_ptr<TemporaryLayoutStores> m_temporary;
    LayoutPaneModel* m_model; // child
    Theme m_chrome;
    bool m_embedded;
    bool m_snapshot;
    bool m_refreshQueued = false;
    QVBoxLayout* m_profileList = nullptr;
    QVBoxLayout* m_ruleList = nullptr;
    QLineEdit* m_newName = nullptr;
    QLabel* m_displayLine = nullptr;
    QWidget* m_status = nullptr;
    QWidget* m_resume = nullptr;
    QLabel* m_pauseNote = nullptr;
    QPointer<QDialog> m_alert;
    QPointer<QLineEdit> m_alertField;
    QPointer<SmartRuleEditor> m_editor;
    QTimer* m_placeTimer = nullptr;
};

} // namespace qv
