/*
 * Stacks the place settings, a gap and a hint in one column, all built in the constructor. The
 * stretch at the end takes up spare height, so the rows stay at the top.
 */
#include "widgets/sun/SunSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "widgets/common/PlaceSettingsView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

SunSettingsView::SunSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // Parented to this view, which deletes it; place() lends the pointer and gives no ownership.
    m_place = new PlaceSettingsView(instance, chrome, {}, this);
    stack->addWidget(m_place);
    stack->addSpacing(OptionStack::hintGap);
    stack->addWidget(optionHint(L(QStringLiteral("sun.note"),
                                  QStringLiteral("Sunrise, sunset and the sun's path are calculated on this computer "
                                                 "from the place. Scroll over the widget to see other days.")),
                                chrome, this));
    stack->addStretch(1);
}

} // namespace qv
