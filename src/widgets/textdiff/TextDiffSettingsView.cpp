/*
 * Lays out the settings as a stack: a selector for which lines to show, two toggles and a note.
 * Each control works on a binding made from the widget instance and an option from
 * TextDiffOptions, so reads and writes go straight to the stored settings and the view keeps no
 * copy. The labels and values come from those options too, which makes them the one place to
 * change a choice.
 */
#include "widgets/textdiff/TextDiffSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SettingsToggle.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/textdiff/TextDiffOptions.h"

#include <QHash>
#include <QLabel>

namespace qv {

namespace {

// On exactly when the stored value is "ignore"; off writes "compare", never an empty value.
Binding<bool> ignoresBinding(const WidgetInstanceBinding& instance, const WidgetOption& option)
{
    // Both functions capture the binding by value, because they are called long after this
    // function has returned.
    const SettingsBinding stored = bind(instance, option);
    return {[stored] { return stored.get() == QLatin1String("ignore"); },
            [stored](const bool& on) { stored.set(on ? QStringLiteral("ignore") : QStringLiteral("compare")); }};
}

} // namespace

TextDiffSettingsView::TextDiffSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    const WidgetOption& show = TextDiffOptions::show();
    // Anything but "changes" stored reads as all lines, so one option is always chosen.
    const SettingsBinding shown = bind(instance, show);
    // The selector works with stored values, so this table turns them into localised labels. A
    // value without an entry is shown as it is.
    QHash<QString, QString> labels;
    QStringList values;
    for (const WidgetOptionValue& v : show.values) {
        values << v.value;
        labels.insert(v.value, L(v.labelKey, v.label));
    }
    auto* selector = new SettingsSegmented(
        values, [labels](const QString& v) { return labels.value(v, v); },
        {[shown] { return shown.get() == QLatin1String("changes") ? QStringLiteral("changes") : QStringLiteral("all"); },
         [shown](const QString& v) { shown.set(v); }},
        chrome, false, this);
    // The option keys serve as object names, so the controls can be found by "show", "case" and
    // "trim".
    selector->setObjectName(show.key);
    m_show = selector;
    stack->addWidget(new OptionRow(L(show.labelKey, show.label), m_show, chrome, this));

    // Takes the member pointer by reference, so the toggle it creates is what ignoreCase() and
    // ignoreSpaces() return later. Capturing by reference is fine because it is called only within
    // this constructor.
    const auto toggle = [&](const WidgetOption& option, SettingsToggle*& made) {
        const QString title = L(option.labelKey, option.label);
        made = new SettingsToggle(ignoresBinding(instance, option), title, std::nullopt, chrome, this);
        made->setObjectName(option.key);
        stack->addWidget(new OptionRow(title, made, chrome, this));
    };
    toggle(TextDiffOptions::ignoreCase(), m_case);
    toggle(TextDiffOptions::ignoreSpaces(), m_trim);
    stack->addWidget(optionHint(L(QStringLiteral("textdiff.settings.note"),
                                  QStringLiteral("Paste a text into each side, or click into a side and type. Scroll over the "
                                                 "result to move through it. Your texts are kept in memory only and are gone "
                                                 "when you quit the app.")),
                                chrome, this));
}

} // namespace qv
