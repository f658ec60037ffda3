#pragma once

#include "ui/custom/CustomEditorServices.h"

#include <memory>

namespace qv {

class CustomWidgetCheckup;
class CustomWidgetRuntime;

// The custom widget checkup as the editor calls it, and the editor's other
// services (the built-in looks) filled in from the layer that owns them.
class CustomEditorCheckupAdapter : public CustomEditorCheckup {
public:
    explicit CustomEditorCheckupAdapter(CustomWidgetRuntime* runtime);
    ~CustomEditorCheckupAdapter() override;

    std::optional<CustomCheckSummary> result(const QUuid& id) const override;
    void noteImport(const QUuid& id, const QStringList& repairs, const std::optional<QString>& note) override;
    QCoro::Task<CustomWidgetDefinition> run(CustomWidgetDefinition definition, Theme theme) override;
    QString fixRequest(const CustomWidgetDefinition& definition) const override;

    CustomWidgetCheckup& checkup() const { return *m_checkup; }
    // Puts this adapter, the runtime and the looks into the editor's shared
    // services, and the one drawing of custom widgets into the window's layer.
    void install(CustomWidgetRuntime* runtime);
    static void uninstall(const CustomEditorCheckupAdapter* adapter);
    // The rule-based designer of custom widgets, as the improve card calls it.
    static const CustomEditorDesigner& designer();

private:
    std::unique_ptr<CustomWidgetCheckup> m_checkup;
};

} // namespace qv
