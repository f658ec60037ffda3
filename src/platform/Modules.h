#pragma once

#include <QObject>
#include <QtPlugin>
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

// The loaded module's instance of the interface `iid` names (the module
// stays loaded for the process's life, and a failed load is not tried
// again), or null with `missing` set to the package to install; the log says
// what failed. A feature says so in its own words. A module offers its
// interface through `QV_MODULE` (platform/ModuleEntry.h).
void* load(const Module& module, const char* iid, QString* missing = nullptr);

template <class Interface>
Interface* load(const Module& module, QString* missing = nullptr)
{
    return static_cast<Interface*>(load(module, qobject_interface_iid<Interface*>(), missing));
}

// Where modules are looked for: QV_MODULE_DIR when set, else beside the
// program (its build) and the installed folder.
QStringList folders();

} // namespace Modules
} // namespace qv::platform
