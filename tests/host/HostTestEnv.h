#pragma once

#include "support/TestEnv.h"
#include "look/ThemeStore.h"
#include "model/WidgetInstance.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>
#include <memory>

namespace qv::test {

// An instance of the kind at the origin, with these settings.
inline WidgetInstance make(const QString& kind, WidgetSettings settings = {}, WidgetSize size = WidgetSize::small)
{
    return WidgetInstance(QUuid::createUuid(), kind, size, 0, 0, -1, -1, {}, {}, settings);
}

// A fresh data home and a theme store that never writes.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = std::make_unique<ScopedDataHome>();
        Preferences::resetStandard();
        store = std::make_unique<ThemeStore>(ThemeStore::Illustration{}, Theme::defaultTheme());
    }
    void TearDown() override
    {
        store.reset();
        m_home.reset();
        Preferences::resetStandard();
    }

    std::unique_ptr<ThemeStore> store;

private:
    std::unique_ptr<ScopedDataHome> m_home;
};

} // namespace qv::test
