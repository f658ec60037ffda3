#include "CustomEditorCheckupAdapter.h"

#include "custom/view/CustomCheckup.h"
#include "custom/view/CustomLooks.h"
#include "custom/view/CustomPalette.h"

#include <QCoro/QCoroTask>

namespace qv {

CustomEditorCheckupAdapter::CustomEditorCheckupAdapter(CustomWidgetRuntime* runtime)
{
    CustomWidgetCheckup::Services services;
    services.runtime = runtime;
    m_checkup = std::make_unique<CustomWidgetCheckup>(services);
    QObject::connect(m_checkup.get(), &CustomWidgetCheckup::resultsChanged, m_checkup.get(), [this](const QUuid& id) {
        if (onResults)
            onResults(id);
    });
}

CustomEditorCheckupAdapter::~CustomEditorCheckupAdapter()
{
    uninstall(this);
}

std::optional<CustomCheckSummary> CustomEditorCheckupAdapter::result(const QUuid& id) const
{
    const std::optional<CustomWidgetCheckup::Result> r = m_checkup->result(id);
    if (!r)
        return std::nullopt;
    CustomCheckSummary s;
    s.running = r->running;
    s.fresh = r->fresh;
    s.checked = r->checked;
    s.note = r->note;
    s.repairs = r->repairs;
    for (const CustomWidgetCheckup::SourceLine& line : r->sources)
        if (!line.ok)
            s.problems << line.message;
    for (const CustomWidgetDoctor::Problem& p : r->problems)
        s.problems << p.line();
    return s;
}

void CustomEditorCheckupAdapter::noteImport(const QUuid& id, const QStringList& repairs, const std::optional<QString>& note)
{
    m_checkup->noteImport(id, repairs, note);
}

QCoro::Task<CustomWidgetDefinition> CustomEditorCheckupAdapter::run(CustomWidgetDefinition definition, Theme theme)
{
    CustomWidgetCheckup* checkup = m_checkup.get();
    co_return co_await checkup->run(std::move(definition), std::move(theme));
}

QString CustomEditorCheckupAdapter::fixRequest(const CustomWidgetDefinition& definition) const
{
    return m_checkup->fixRequest(definition);
}

void CustomEditorCheckupAdapter::install(CustomWidgetRuntime* runtime)
{
    CustomEditorServices& s = CustomEditorServices::shared();
    s.runtime = runtime;
    s.checkup = this;
    s.looks = [] {
        QList<CustomEditorLook> out;
        for (const CustomLook& look : CustomLooks::all())
            out << CustomEditorLook{look.id, look.title, look.background, look.accent};
        return out;
    };
    s.applyLook = [](const QString& id, const CustomWidgetDefinition& d) {
        const std::optional<CustomLook> look = CustomLooks::named(id);
        return look ? CustomLooks::apply(*look, d) : d;
    };
    s.paletteColor = [](const std::optional<QString>& word, const QColor& accent, const Theme& theme) {
        return CustomPalette::color(word, accent, theme, false);
    };
    s.paletteLabel = [](const QString& word) { return CustomPalette::label(word); };
}

void CustomEditorCheckupAdapter::uninstall(const CustomEditorCheckupAdapter* adapter)
{
    CustomEditorServices& s = CustomEditorServices::shared();
    if (s.checkup == adapter) {
        s.checkup = nullptr;
        s.runtime = nullptr;
    }
}

} // namespace qv
