/*
 * Builds a settings column of three option rows with hints, where the interface row is an inline
 * menu that starts with "All" as its sole item. The interface list is read on the first show,
 * which rebuilds the menu in its holder with one item for each interface. Picking an item writes
 * through the settings binding and then refreshes the closed menu's text and the hint. Both are
 * worked out from the stored value each time, so the view keeps no copy of the choice.
 */
#include "widgets/network/NetworkSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/InlineMenu.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SymbolMark.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/network/NetworkOptions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qv {

NetworkSettingsView::NetworkSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, InterfaceList list,
                                         QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
    , m_list(list ? std::move(list) : InterfaceList([] { return NetworkReader::interfaces(); }))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_menuHolder = new QWidget(this);
    auto* holderLayout = new QHBoxLayout(m_menuHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    // The list is still empty here, so a stored interface shows its raw name until the first show.
    rebuildMenu();
    const WidgetOption& iface = NetworkOptions::interface();
    stack->addWidget(new OptionRow(L(iface.labelKey, iface.label), m_menuHolder, chrome, this));
    stack->addSpacing(OptionStack::hintGap);
    m_note = optionHint(interfaceNote(), chrome, this);
    m_note->setObjectName(QStringLiteral("interfaceNote"));
    stack->addWidget(m_note);

    const struct {
        const WidgetOption& option;
        const char* noteKey;
        const char* note;
    } rows[] = {
        {NetworkOptions::unit(), "network.unit.note",
         "Mbit/s is what an internet plan is sold in. A 300 Mbit line tops out around 37 MB/s."},
        {NetworkOptions::ip(), "network.ip.note",
         "Shown on the 2\u00D72 and larger. Hide it if your desktop ends up in screenshots."},
    };
    for (const auto& row : rows) {
        stack->addSpacing(OptionStack::rowGap);
        SegmentedSelector* selector = optionSelector(row.option, instance, chrome, this);
        m_selectors.append(selector);
        stack->addWidget(new OptionRow(L(row.option.labelKey, row.option.label), selector, chrome, this));
        stack->addSpacing(OptionStack::hintGap);
        // The unit hint's figure is 300 / 8 = 37.5. The notes are decoded as UTF-8 because the
        // address note holds a multiplication sign, which Latin-1 would split into two characters.
        stack->addWidget(optionHint(L(QString::fromLatin1(row.noteKey), QString::fromUtf8(row.note)), chrome, this));
    }
    stack->addStretch(1);
}

QString NetworkSettingsView::selected() const
{
    return bind(m_instance, NetworkOptions::interface()).get();
}

QString NetworkSettingsView::labelOf(const QString& value) const
{
    if (value == QLatin1String("all"))
        return L(QStringLiteral("network.interface.all"), QStringLiteral("All"));
    for (const NetInterface& i : m_interfaces)
        if (i.bsdName == value)
            return i.displayName;
    // Reached before the list is read, or when the stored interface is no longer in it: the raw
    // name stands in, so the label isn't blank.
    return value;
}

QString NetworkSettingsView::menuLabel() const
{
    return labelOf(selected());
}

QString NetworkSettingsView::interfaceNote() const
{
    const QString value = selected();
    if (value == QLatin1String("all"))
        return L(QStringLiteral("network.interface.all.note"),
                 QStringLiteral("Every active connection added together. With a VPN up, that counts the same traffic twice."));
    // With "en0" stored and listed as "Wi-Fi", this reads "Counting Wi-Fi only (en0)."
    return L(QStringLiteral("network.interface.one.note"), QStringLiteral("Counting %@ only (%@)."), labelOf(value), value);
}

// Replaces the menu and its label, then appends a stretch to the holder's layout. A caller that
// rebuilds must first take out the earlier stretch, as showEvent does.
void NetworkSettingsView::rebuildMenu()
{
    // Null on the first call, where delete does nothing. Later, destroying the widget also drops
    // it from the holder's layout.
    delete m_menu;
    auto* label = new QWidget;
    auto* row = new QHBoxLayout(label);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(5);
    m_menuText = UI::label(menuLabel(), UI::font(12.5), UI::color(m_chrome.textPrimary), label);
    m_menuText->setObjectName(QStringLiteral("interfaceLabel"));
    row->addWidget(m_menuText);
    row->addWidget(new SymbolMark(QStringLiteral("arrow.up.arrow.down"), UI::color(m_chrome.textPrimary), QSize(10, 10), 8));
    QList<InlineMenuItem> items;
    // Only texts are refreshed after a pick, so the menu whose action is running isn't deleted
    // under it.
    const auto choose = [this](const QString& value) {
        bind(m_instance, NetworkOptions::interface()).set(value);
        refresh();
    };
    InlineMenuItem all;
    all.title = L(QStringLiteral("network.interface.all"), QStringLiteral("All"));
    all.symbol = QStringLiteral("square.grid.2x2");
    all.action = [choose] { choose(QStringLiteral("all")); };
    items.append(all);
    for (const NetInterface& i : m_interfaces) {
        InlineMenuItem item;
        item.title = i.displayName;
        item.symbol = QStringLiteral("network");
        const QString name = i.bsdName;
        // Both captures are copies, since the action runs long after this loop's locals are gone.
        item.action = [choose, name] { choose(name); };
        items.append(item);
    }
    m_menu = new InlineMenu(items, 240, label, m_chrome, m_menuHolder);
    m_menu->setObjectName(QStringLiteral("interface"));
    m_menuHolder->layout()->addWidget(m_menu);
    static_cast<QHBoxLayout*>(m_menuHolder->layout())->addStretch(1);
}

void NetworkSettingsView::refresh()
{
    if (m_menuText)
        m_menuText->setText(menuLabel());
    if (m_note)
        m_note->setText(interfaceNote());
}

void NetworkSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_listed)
        return;
    // Read once when first shown; not refreshed while the view stays open.
    m_listed = true;
    m_interfaces = m_list();
    // The stretch is the last item in the layout. Left in place, it would sit before the new menu
    // and push it away from the left edge.
    QLayoutItem* stretch = m_menuHolder->layout()->takeAt(m_menuHolder->layout()->count() - 1);
    delete stretch;
    rebuildMenu();
    // The rebuilt menu already has its new label; this call is for the hint, which can now use the
    // display name.
    refresh();
}

} // namespace qv
