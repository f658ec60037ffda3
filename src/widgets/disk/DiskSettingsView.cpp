/*
 * Builds a panel with one two-way choice, which disks to list, and a hint below it. The selector
 * keeps no setting of its own: it gets a getter and a setter that go through the binding for the
 * "show" option, and the getter turns whatever is stored into one of the two offered values.
 */
#include "widgets/disk/DiskSettingsView.h"
#include "widgets/disk/DiskOptions.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/common/SettingsBinding.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

DiskSettingsView::DiskSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    const WidgetOption& option = DiskOptions::show();
    // The getter and setter below each capture a copy of this binding, because they are called
    // after the constructor has returned.
    const SettingsBinding binding = bind(instance, option);
    // Any stored text other than "startup" lists every disk, so it reads as All; nothing is written until a click.
    m_show = new SettingsSegmented(
        {QStringLiteral("all"), QStringLiteral("startup")},
        [](const QString& v) {
            // Labels are chosen here, not read from the option's choices, so a third choice would
            // need its own value and label in this view.
            return v == QLatin1String("all") ? L(QStringLiteral("disk.show.all"), QStringLiteral("All disks"))
                                             : L(QStringLiteral("disk.show.startup"), QStringLiteral("Startup disk"));
        },
        {[binding] { return binding.get() == QLatin1String("startup") ? QStringLiteral("startup") : QStringLiteral("all"); },
         [binding](const QString& v) { binding.set(v); }},
        chrome, false, this);
    m_show->setObjectName(option.key);
    stack->addWidget(new OptionRow(L(option.labelKey, option.label), m_show, chrome, this));
    stack->addSpacing(OptionStack::hintGap);
    stack->addWidget(optionHint(L(QStringLiteral("disk.note"),
                                  QStringLiteral("Click a disk to open it in the file manager. External drives get an eject "
                                                 "button on hover. A disk with less than a tenth free turns red and pulses.")),
                                chrome, this));
    // Takes up the spare height, which keeps the row and its hint at the top.
    stack->addStretch(1);
}

} // namespace qv
