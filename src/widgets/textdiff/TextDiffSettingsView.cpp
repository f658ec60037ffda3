#include "widgets/textdiff/TextDiffSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SettingsToggle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/textdiff/TextDiffOptions.h"

#include <QLabel>

namespace qv {

namespace {

// On exactly when the stored value is "ignore"; off writes "compare", never an empty value.
Binding<bool> ignoresBinding(const WidgetInstanceBinding& instance, const WidgetOption& option)
{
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
    m_show = optionSelector(show, instance, chrome, this);
    stack->addWidget(new OptionRow(L(show.labelKey, show.label), m_show, chrome, this));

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
