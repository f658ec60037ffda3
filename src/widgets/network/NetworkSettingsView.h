/*
 * Declares a settings view whose interface source can be passed in, with accessors that expose its
 * menu, texts and selectors.
 */
#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "services/network/NetworkReader.h"

#include <QList>
#include <QWidget>
#include <functional>

class QLabel;

namespace qv {

class InlineMenu;
class SegmentedSelector;

// Network settings: the interface counted (all or one), the rate unit and
// whether the local address shows.
class NetworkSettingsView : public QWidget {
    Q_OBJECT
public:
    using InterfaceList = std::function<QList<NetInterface>()>;
    // An empty `list` falls back to NetworkReader::interfaces(). Whichever is used runs on the
    // first show, not during construction.
    explicit NetworkSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                 InterfaceList list = {}, QWidget* parent = nullptr);

    // The first show deletes this menu and creates another, so a pointer fetched earlier dangles
    // afterwards.
    InlineMenu* interfaceMenu() const { return m_menu; }
    QString menuLabel() const;
    QString interfaceNote() const;
    // Empty until the first show, and unchanged after it.
    const QList<NetInterface>& interfaces() const { return m_interfaces; }
    // In row order: the unit first, then the address.
    QList<SegmentedSelector*> selectors() const { return m_selectors; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString selected() const;
    QString labelOf(const QString& value) const;
    void rebuildMenu();
    void refresh();

    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    // Callable once constructed, so showEvent calls it without a check.
    InterfaceList m_list;
    QList<NetInterface> m_interfaces;
    bool m_listed = false;
    InlineMenu* m_menu = nullptr;
    QLabel* m_menuText = nullptr;
    QLabel* m_note = nullptr;
    QWidget* m_menuHolder = nullptr;
    QList<SegmentedSelector*> m_selectors;
};

} // namespace qv
