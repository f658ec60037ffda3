/*
 * Shows two hints, the number of parked files and a button that empties the list. The view keeps
 * no list of its own: refresh() decodes the count from the instance each time, and clearAll()
 * writes an empty list back through the binding and then refreshes.
 */
#include "widgets/dropzone/DropZoneSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"
#include "widgets/dropzone/DropZoneWidget.h"

#include <QHBoxLayout>
#include <QLabel>

namespace qv {

namespace {

QList<DropZoneItem> storedItems(const WidgetInstanceBinding& binding)
{
    // A binding without a getter is treated as an instance without settings, so the panel reads as
    // empty instead of calling an empty std::function, which would throw.
    const WidgetInstance i = binding.get ? binding.get() : WidgetInstance();
    if (!i.settings || !i.settings->contains(QStringLiteral("items")))
        return {};
    return DropZoneStore::decode(i.settings->value(QStringLiteral("items")));
}

} // namespace

DropZoneSettingsView::DropZoneSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
{
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(optionHint(L(QStringLiteral("dropzone.intro"),
                                  QStringLiteral("Drag files onto the tile on your desktop to park them, then drag them back "
                                                 "out wherever you need them.")),
                                chrome, this));
    stack->addWidget(optionHint(L(QStringLiteral("dropzone.note"),
                                  QStringLiteral("Files are never copied or moved. The widget only remembers where they live. "
                                                 "Up to %d at a time."),
                                  DropZoneStore::maxItems),
                                chrome, this));
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 0);
    line->setSpacing(8);
    m_count = UI::label(QString(), UI::font(11, QFont::DemiBold), UI::color(chrome.textPrimary), row);
    m_count->setObjectName(QStringLiteral("count"));
    line->addWidget(m_count);
    line->addStretch(1);
    m_clear = new KitButton(L(QStringLiteral("dropzone.clear"), QStringLiteral("Clear all")),
                            AccentButtonStyle{AccentButtonStyle::Kind::glass}, chrome, row);
    m_clear->setObjectName(QStringLiteral("clear"));
    connect(m_clear, &QPushButton::clicked, this, &DropZoneSettingsView::clearAll);
    line->addWidget(m_clear);
    stack->addWidget(row);
    // Has to come last, since refresh() uses both m_count and m_clear.
    refresh();
}

void DropZoneSettingsView::clearAll()
{
    // Both halves are needed: the getter to read the instance, the setter to store it.
    if (!m_instance.get || !m_instance.set)
        return;
    // The instance is fetched anew and only one key replaced, so its other settings survive the
    // write.
    WidgetInstance i = m_instance.get();
    WidgetSettings s = i.settings.value_or(WidgetSettings());
    // Stores an encoded empty list and leaves the key in place.
    s.insert(QStringLiteral("items"), DropZoneStore::encode({}));
    i.settings = s;
    m_instance.set(i);
    refresh();
}

void DropZoneSettingsView::refresh()
{
    // With three files parked the label reads "3 parked" and the button is enabled; after
    // clearing, the count is 0, the label changes and the button is disabled.
    const qsizetype n = storedItems(m_instance).size();
    m_count->setText(n == 0 ? L(QStringLiteral("dropzone.nothingParked"), QStringLiteral("Nothing parked"))
                            : L(QStringLiteral("dropzone.parked"), QStringLiteral("%d parked"), n));
    m_clear->setEnabled(n > 0);
}

} // namespace qv
