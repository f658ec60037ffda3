#pragma once

#include "ui/design/SettingsPages.h"

#include <QObject>
#include <optional>

namespace qv {

class Preferences;

// What the Settings & Design section shows and writes, apart from its views:
// the page, which is whatever "quorvane.settings.page" holds, whoever writes
// it (a capture may force one), and the tab click that stores it.
class SettingsPaneModel : public QObject {
    Q_OBJECT
public:
    struct Tab {
        QString id;
        QString title;
        QString symbol;
    };
    static QList<Tab> tabs();

    // `live`: the window, which follows only the stored page; a capture may
    // force `snapshotPage`.
    SettingsPaneModel(Preferences& preferences, bool live, std::optional<SettingsPage> snapshotPage,
                      QObject* parent = nullptr);

    Preferences& preferences() const { return m_preferences; }
    // The page to show now.
    SettingsPage page() const;
    // A tab click: stores the page; the page follows through the key's change.
    void select(SettingsPage page);
    // A tab's id; false for an id that names no page.
    bool select(const QString& id);

signals:
    // The stored page changed (maybe to the one shown).
    void pageChanged();
    // The banner was closed or brought back: the header's height changed.
    void bannerChanged();

private:
    Preferences& m_preferences;
    bool m_live;
    std::optional<SettingsPage> m_snapshotPage;
};

} // namespace qv
