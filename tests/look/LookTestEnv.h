/*
 * Gives look tests an isolated start and a way to observe the theme store. The fixture puts a new
 * data home, default preferences and a single-process role in place before a test and undoes them
 * after it, while the recorder collects change signals for comparison with an expected list.
 */
#pragma once

#include "LookPrinters.h"
#include "look/Metrics.h"
#include "look/Theme.h"
#include "look/ThemeStore.h"
#include "settings/AppRole.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace qv::test {

// A fresh data folder and preference file per test, in a single process.
class LookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = std::make_unique<ScopedDataHome>();
        Preferences::resetStandard();
        AppRoles::setCurrent(AppRole::Single);
    }
    void TearDown() override
    {
        // Preferences are reset while the temporary home still exists; the home goes last, in the
        // reverse order of SetUp.
        Preferences::resetStandard();
        AppRoles::setCurrent(AppRole::Single);
        m_home.reset();
    }

    Preferences& prefs() { return Preferences::standard(); }
    QString dataPath(const QString& name) const { return QDir(m_home->dataDir()).filePath(name); }
    QStringList dataFiles() const
    {
        return QDir(m_home->dataDir()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // ASSERT_TRUE returns from this function only, so on failure nothing is written but the
        // calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads the same as an empty one; dataFiles() tells them
        // apart.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<ScopedDataHome> m_home;
};

// Records the names of the store's change signals in the order they come.
class Announcements {
public:
    explicit Announcements(ThemeStore& store)
    {
        // The signal is a template parameter because each member pointer may have its own type,
        // and the slot ignores any arguments. The store is the context object, so the connections
        // last as long as the store, and this recorder must outlive the store's last signal.
        auto hook = [this, &store](auto signal, const char* name) {
            QObject::connect(&store, signal, &store, [this, name] { m_names << QLatin1String(name); });
        };
        hook(&ThemeStore::currentChanged, "current");
        hook(&ThemeStore::glassStrengthChanged, "glassStrength");
        hook(&ThemeStore::tileCornerChanged, "tileCorner");
        hook(&ThemeStore::glassClearChanged, "glassClear");
        hook(&ThemeStore::glassLiquidChanged, "glassLiquid");
        hook(&ThemeStore::glassTintChanged, "glassTint");
        hook(&ThemeStore::accentOverrideChanged, "accentOverride");
        hook(&ThemeStore::uniformColorsChanged, "uniformColors");
        hook(&ThemeStore::exactColorsChanged, "exactColors");
        hook(&ThemeStore::outlineWidthChanged, "outlineWidth");
        hook(&ThemeStore::outlineColorChanged, "outlineColor");
        hook(&ThemeStore::perDisplayChanged, "perDisplay");
    }
    // Emptying the list means the next call returns only what was announced since this one.
    QStringList take()
    {
        QStringList out = m_names;
        m_names.clear();
        return out;
    }

private:
    QStringList m_names;
};

} // namespace qv::test
