#pragma once

#include <QObject>
#include <QString>

namespace qv::platform {

// The program's optional modules: features whose libraries are large (the web
// engine, the camera's media framework, PDF pages) live in shared libraries
// of their own, loaded on first use, so that a desktop without them never
// maps those libraries. Any thread.
namespace Modules {

struct Module {
    const char* name;    // the file is "libqv_<name>.so"
    const char* package; // the distribution's package a failed load names
};

// The loaded module's root object (kept for the process's life), or null
// with `problem` set to a sentence naming the package.
QObject* load(const Module& module, QString* problem = nullptr);

template <class Interface>
Interface* load(const Module& module, QString* problem = nullptr)
{
    QObject* root = load(module, problem);
    auto* found = qobject_cast<Interface*>(root);
    if (root && !found && problem)
        *problem = QStringLiteral("The module %1 does not fit this version of Quorvane.").arg(QLatin1String(module.name));
    return found;
}

// The sentence a feature shows when its module does not load.
QString notAvailable(const Module& module);

// Where modules are looked for: QV_MODULE_DIR when set, else beside the
// program (its build) and the installed folder.
QStringList folders();

} // namespace Modules
} // namespace qv::platform
