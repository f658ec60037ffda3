#pragma once

#include <QtPlugin>
#include <cstring>

// A module's one entry point (platform/Modules.h), written once at the end of
// its source: the loader asks for an interface by its id (Q_DECLARE_INTERFACE)
// and is handed the module's one `Implementation`, made at the first ask and
// kept for the program's life; another id is refused.
#define QV_MODULE(Interface, Implementation)                                                                           \
    extern "C" Q_DECL_EXPORT void* qv_module_instance(const char* iid)                                                 \
    {                                                                                                                  \
        if (std::strcmp(iid, ::qobject_interface_iid<Interface*>()) != 0)                                              \
            return nullptr;                                                                                            \
        static Interface* const instance = new Implementation;                                                         \
        return instance;                                                                                               \
    }
