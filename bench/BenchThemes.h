#pragma once

#include "look/ThemeStore.h"

#include <QTemporaryDir>

namespace qv::bench {

// One theme store for a benchmark program, over an empty data home of its own
// so that no user's looks or files are read.
inline ThemeStore& themes()
{
    static QTemporaryDir home;
    static bool once = [] {
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        qputenv("QVX_APP_SUPPORT_DIR", home.path().toUtf8());
        return true;
    }();
    (void)once;
    static ThemeStore store(ThemeStore::Illustration{}, Theme::defaultTheme());
    return store;
}

} // namespace qv::bench
