/*
 * Switches the whole process to a German locale on construction and puts the old locale and
 * LOCPATH back on destruction, so other threads see the change too.
 */
#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>
#include <string>

namespace qv::test {

// The process under de_DE.UTF-8 (decimal comma) while it lives: the locale is
// compiled into a private folder, so the machine needs none installed.
class GermanLocale {
public:
    GermanLocale()
    {
        // A null locale only asks for the current name. It is copied at once, since later
        // setlocale calls may overwrite the returned text.
        const char* was = std::setlocale(LC_ALL, nullptr);
        saved = was ? was : "C";
        if (const char* path = std::getenv("LOCPATH"))
            savedPath = path;
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && folder.isValid()) {
            QProcess::execute(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                                            QStringLiteral("UTF-8"), folder.filePath(QStringLiteral("de_DE.UTF-8"))});
            ::setenv("LOCPATH", folder.path().toLocal8Bit().constData(), 1);
            std::setlocale(LC_ALL, "de_DE.UTF-8");
        }
        const char* now = std::setlocale(LC_NUMERIC, nullptr);
        active = now && std::string(now).starts_with("de_DE");
    }
    // An empty savedPath removes LOCPATH.
    ~GermanLocale()
    {
        std::setlocale(LC_ALL, saved.c_str());
        if (savedPath.empty())
            ::unsetenv("LOCPATH");
        else
            ::setenv("LOCPATH", savedPath.c_str(), 1);
    }
    // Stays false if the locale could not be set, so check it before relying on the decimal comma.
    bool active = false;

private:
    QTemporaryDir folder;
    std::string saved;
    std::string savedPath;
};

} // namespace qv::test
