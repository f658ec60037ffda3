/*
 * Builds a row of checkable buttons, one per option, and keeps their checked state in step with a
 * settings binding. A click writes the option's value, reads the binding back to mark the
 * segments, and then emits chosen. The stored value decides what is marked, so a change made
 * elsewhere shows only after refresh() is called.
 */
#include "widgets/common/SegmentedSelector.h"

#include "settings/Localization.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace qv {

namespace {

QList<SegmentedSelector::Option> labelled(const WidgetOption& option)
{
    QList<SegmentedSelector::Option> out;
    // A value without a label key shows its plain label; otherwise that label goes along with the
    // key to the lookup.
    for (const WidgetOptionValue& v : option.values)
        out.append({v.value, v.labelKey.isEmpty() ? v.label : L(v.labelKey, v.label)});
    return out;
}

} // namespace

SegmentedSelector::SegmentedSelector(const WidgetOption& option, const WidgetInstanceBinding& instance,
                                     const Theme& chrome, QWidget* parent)
    : SegmentedSelector(labelled(option), bind(instance, option), chrome, parent)
{
    setObjectName(option.key);
}

SegmentedSelector::SegmentedSelector(const QList<Option>& options, SettingsBinding binding, const Theme& chrome,
                                     QWidget* parent)
    : QWidget(parent)
    , m_options(options)
    , m_binding(std::move(binding))
    , m_group(new QButtonGroup(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QString accent = chrome.accent.toQColor().name();
    const QString text = chrome.textPrimary.toQColor().name();
    // HexArgb keeps the separator's alpha, which the plain name() used for the other two colours
    // leaves out.
    const QString line = chrome.separator.toQColor().name(QColor::HexArgb);
    setStyleSheet(QStringLiteral("QToolButton { padding: 3px 10px; border: 1px solid %3; color: %2; }"
                                 "QToolButton:checked { background: %1; color: white; border-color: %1; }")
                      .arg(accent, text, line));
    for (int i = 0; i < m_options.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setText(m_options[i].second);
        b->setCheckable(true);
        b->setAutoRaise(false);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The button's id is its index in m_options; the click handler and the lookups below rely
        // on this.
        m_group->addButton(b, i);
        row->addWidget(b);
    }
    // Exclusivity is ours: a value outside the options shows no segment.
    m_group->setExclusive(false);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id < 0 || id >= m_options.size())
            return;
        m_binding.set(m_options[id].first);
        // With exclusivity off, a click on the checked segment unchecks it and a click on another
        // leaves two checked; reading the binding back puts both right. Listeners of chosen thus
        // find the value written and the segments marked.
        refresh();
        emit chosen(m_options[id].first);
    });
    refresh();
}

void SegmentedSelector::refresh()
{
    const QString value = m_binding.get();
    // setChecked does not emit idClicked, so marking the segments never writes to the binding.
    for (int i = 0; i < m_options.size(); ++i)
        m_group->button(i)->setChecked(m_options[i].first == value);
}

QString SegmentedSelector::selectedValue() const
{
    for (int i = 0; i < m_options.size(); ++i)
        if (m_group->button(i)->isChecked())
            return m_options[i].first;
    return {};
}

QAbstractButton* SegmentedSelector::button(const QString& value) const
{
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options[i].first == value)
            return m_group->button(i);
    return nullptr;
}

} // namespace qv
