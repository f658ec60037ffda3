/*
 * Turns a list of values and labels into a segmented control that reads and writes one setting.
 * The overload for a declared option only resolves the labels and the binding, then hands over to
 * the general one.
 */
#include "widgets/common/OptionSelector.h"

#include "settings/Localization.h"

namespace qv {

SegmentedSelector* optionSelector(const WidgetOption& option, const WidgetInstanceBinding& instance,
                                  const Theme& chrome, QWidget* parent)
{
    QList<QPair<QString, QString>> labelled;
    // A value without a translation key shows its declared label as it is.
    for (const WidgetOptionValue& v : option.values)
        labelled.append({v.value, v.labelKey.isEmpty() ? v.label : L(v.labelKey, v.label)});
    return optionSelector(labelled, bind(instance, option), chrome, parent);
}

SegmentedSelector* optionSelector(const QList<QPair<QString, QString>>& options, const SettingsBinding& binding,
                                  const Theme& chrome, QWidget* parent)
{
    QStringList values;
    QHash<QString, QString> labels;
    for (const auto& [value, label] : options) {
        values << value;
        labels.insert(value, label);
    }
    // Both lambdas hold their own copy of the binding, and a value without a label shows itself.
    auto* selector = new SettingsSegmented(
        values, [labels](const QString& v) { return labels.value(v, v); },
        {[binding] { return binding.get(); }, [binding](const QString& v) { binding.set(v); }}, chrome, false, parent);
    // selectorFor() finds the control by this name.
    selector->setObjectName(binding.key());
    return selector;
}

SegmentedSelector* selectorFor(const QList<SegmentedSelector*>& selectors, const QString& key)
{
    for (auto* s : selectors)
        if (s->objectName() == key)
            return s;
    return nullptr;
}

} // namespace qv
