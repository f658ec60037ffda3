/*
 * Lets tests run widget actions and look at what they would have done. The constructor redirects
 * the data folders, adds one fake application and installs hooks that record programs, addresses
 * and questions; the destructor takes the hooks away and puts the folders back. A test sets answer
 * before it triggers an action, then reads started, opened and asked.
 */
#pragma once

#include "custom/stores/CustomStores.h"
#include "custom/view/CustomActionRunner.h"
#include "model/WidgetAction.h"
#include "platform/DesktopNotifier.h"
#include "services/custom/CustomVariables.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace qv::customview {

// What a widget's actions reach, made harmless: a data home of its own, fake
// applications in a temporary XDG_DATA_DIRS, the element stores over a
// preferences file, a recording launcher and a question whose answer the test sets.
struct CustomActionWorld : ::testing::Test {
    struct Quiet : platform::DesktopNotifier {
        void post(const QString&, const QString&) override {}
    };

    test::ScopedDataHome home;
    QTemporaryDir system;
    // Read before the constructor's body changes both variables, so the destructor can put these
    // values back.
    QByteArray oldDirs = qgetenv("XDG_DATA_DIRS"), oldHome = qgetenv("XDG_DATA_HOME");
    std::unique_ptr<Preferences> prefs = std::make_unique<Preferences>(home.path() + QStringLiteral("/defaults.json"));
    CustomVariables variables{*prefs};
    Quiet notices;
    // Built from the preferences, variables and notices above, so it is declared after them and
    // destroyed before them.
    std::unique_ptr<CustomStores> stores = std::make_unique<CustomStores>(*prefs, variables, notices, home.dataDir());
    QList<QPair<QString, QStringList>> started; // program and arguments
    QList<QUrl> opened;
    QStringList asked; // the details shown
    bool answer = true;

    CustomActionWorld()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/share"));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(system.path()));
        QDir().mkpath(system.path() + "/applications");
        writeApp("org.example.Tea.desktop", "[Desktop Entry]\nType=Application\nName=Tea Brewer\nName[de]=Teekocher\nExec=/usr/bin/tea-brewer\n");
        // Both hooks report success without starting anything, so an action carries on as if its
        // program or address had opened.
        WidgetAction::setLauncherForTesting(WidgetAction::Launcher{
            [this](const QString& p, const QStringList& a) {
                started.append({p, a});
                return true;
            },
            [this](const QUrl& u) {
                opened.append(u);
                return true;
            }});
        CustomActionRunner::setAsk([this](const QString&, const QString& detail) {
            asked.append(detail);
            // Read at the time of the question, so a test can change it between two actions.
            return answer;
        });
    }
    ~CustomActionWorld() override
    {
        // The hooks hold this object's address and must be gone before its members are destroyed.
        CustomActionRunner::setAsk(std::nullopt);
        WidgetAction::setLauncherForTesting(std::nullopt);
        qputenv("XDG_DATA_DIRS", oldDirs);
        qputenv("XDG_DATA_HOME", oldHome);
    }
    // The name is the file name the application is found under; a second call with the same name
    // replaces the entry.
    void writeApp(const char* name, const QByteArray& text)
    {
        QFile f(system.path() + "/applications/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
};

} // namespace qv::customview
