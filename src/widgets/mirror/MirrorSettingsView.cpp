#include "widgets/mirror/MirrorSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/mirror/MirrorOptions.h"

#include <QLabel>

namespace qv {

MirrorSettingsView::MirrorSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    for (const WidgetOption* option : {&MirrorOptions::shape(), &MirrorOptions::mirrored()}) {
        SegmentedSelector* selector = optionSelector(*option, instance, chrome, this);
        m_selectors << selector;
        stack->addWidget(new OptionRow(L(option->labelKey, option->label), selector, chrome, this));
    }
    stack->addWidget(optionHint(L(QStringLiteral("mirror.note"),
                                  QStringLiteral("The camera runs only while this widget is on screen and stops the moment it is "
                                                 "not. Nothing is recorded, saved or sent anywhere.")),
                                chrome, this));
}

} // namespace qv
