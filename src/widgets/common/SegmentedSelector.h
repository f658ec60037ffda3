#pragma once

#include "look/Theme.h"
#include "widgets/common/SettingsBinding.h"

#include <QList>
#include <QPair>
#include <QWidget>

class QButtonGroup;
class QAbstractButton;

namespace qv {

// A segmented choice among option values, bound to one settings key:
// choosing a segment writes its value through the binding at once.
class SegmentedSelector : public QWidget {
    Q_OBJECT
public:
    using Option = QPair<QString, QString>; // value, visible label

    SegmentedSelector(const QList<Option>& options, SettingsBinding binding, const Theme& chrome,
                      QWidget* parent = nullptr);
    // The declared option's values with their labels in the interface language,
    // bound to its key and default; named after the key.
    SegmentedSelector(const WidgetOption& option, const WidgetInstanceBinding& instance, const Theme& chrome,
                      QWidget* parent = nullptr);

    // Marks the segment of the bound value (none when it is not an option).
    void refresh();
    QString selectedValue() const;
    // The button of an option value (tests click it).
    QAbstractButton* button(const QString& value) const;
    const SettingsBinding& binding() const { return m_binding; }

signals:
    void chosen(const QString& value);

private:
    QList<Option> m_options;
    SettingsBinding m_binding;
    QButtonGroup* m_group;
};

} // namespace qv
