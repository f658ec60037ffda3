#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "services/droptools/DropWorkflow.h"

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qv {

class SegmentedSelector;

// The Drop Tools settings: the instance's output format and longest side,
// then the shared list of image workflows with an inline editor. Nothing of a
// workflow reaches the store before Save Workflow.
class DropToolsSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit DropToolsSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                   QWidget* parent = nullptr);

    std::optional<DropWorkflow> draft() const { return m_draft; }
    std::optional<QString> message() const { return m_error; }

    // The editor's actions.
    void edit(const QUuid& id);
    void newWorkflow();
    void chooseDestination();
    void clearDestination();
    void saveDraft();
    void cancel();
    void deleteDraft();

private:
    DropWorkflowStore* store() const;
    void rebuild();

    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    std::optional<DropWorkflow> m_draft;
    std::optional<QString> m_error;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
};

} // namespace qv
