#pragma once

#include "custom/document/CustomAction.h"

#include <QString>
#include <optional>

namespace qv {

class CustomStores;
class CustomWidgetRuntime;
struct CustomValueBag;
struct CustomWidgetDefinition;

// Carries out the click action of a custom widget element on a live tile.
// Failures are silent: an unresolvable target simply does nothing.
namespace CustomActionRunner {

struct Services {
    CustomStores* stores = nullptr;
    CustomWidgetRuntime* runtime = nullptr;
};

void run(const CustomAction& action, const CustomValueBag& values, const CustomWidgetDefinition& definition,
         const Services& services);

// The desktop-file id of an installed application named by `name`: an id
// (when it holds "."), else its Name, any Name[xx] or its file name in any
// letter case; NoDisplay and Hidden entries are left out. None for names
// with "/" or anything that is not plain text.
std::optional<QString> appId(const QString& name);

} // namespace CustomActionRunner
} // namespace qv
