#pragma once

#include "look/Theme.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/common/SettingsBinding.h"

#include <QList>
#include <QPair>

namespace qv {

// The kit's segmented control over a settings key, the way widget settings
// views choose among a declared option's values.
// The declared option's values with their labels in the interface language,
// bound to its key and default; named after the key.
SegmentedSelector* optionSelector(const WidgetOption& option, const WidgetInstanceBinding& instance,
                                  const Theme& chrome, QWidget* parent);
// Values with their visible labels, over a settings binding; named after its key.
SegmentedSelector* optionSelector(const QList<QPair<QString, QString>>& options, const SettingsBinding& binding,
                                  const Theme& chrome, QWidget* parent);
// The selector of a settings key among a view's selectors, none when absent.
SegmentedSelector* selectorFor(const QList<SegmentedSelector*>& selectors, const QString& key);

} // namespace qv
