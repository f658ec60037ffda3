#pragma once

#include "CustomFixture.h"
#include "custom/stores/CustomStoreClock.h"
#include "settings/Preferences.h"

#include <QTemporaryDir>
#include <memory>

namespace qv::test {

// The custom fixture (en_US, UTC) with a preferences file of its own and a
// clock the test sets.
class CustomStoresFixture : public CustomFixture {
protected:
    QTemporaryDir dir;
    QString prefsPath = dir.filePath(QStringLiteral("defaults.json"));
    std::unique_ptr<Preferences> prefs = std::make_unique<Preferences>(prefsPath);
    QDateTime clockNow = now;
    CustomClock clock = [this] { return clockNow; };

    // Saves and opens the preferences again, as a second start-up would.
    Preferences& reopen()
    {
        prefs->sync();
        prefs = std::make_unique<Preferences>(prefsPath);
        return *prefs;
    }
};

} // namespace qv::test
