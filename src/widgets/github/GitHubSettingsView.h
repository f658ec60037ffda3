#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class GitHubService;
class SettingsTokenRow;

// GitHub settings: the access token (kept in the secret store, never shown
// back; Save or Return stores it, Remove deletes it) with the service's
// failure in amber, and the repository of the build state, stored as typed.
class GitHubSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit GitHubSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(), QWidget* parent = nullptr);

    QLineEdit* tokenField() const { return m_token; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* removeButton() const { return m_remove; }
    QLineEdit* repoField() const { return m_repo; }
    QLabel* failureLine() const { return m_failure; }
    bool showsSavedToken() const;

    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void report();

    WidgetInstanceBinding m_instance;
    QPointer<GitHubService> m_service;
    SettingsTokenRow* m_tokenRow = nullptr;
    QLineEdit* m_token = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_failure = nullptr;
    QLineEdit* m_repo = nullptr;
};

} // namespace qv
