#pragma once

#include "custom/document/CustomAction.h"

#include <QString>
#include <functional>
#include <optional>

namespace qv {

class CustomStores;
class CustomVariables;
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

// Opens the web page a widget's link or open button names, by the address
// rule (CustomAddresses): never when a file or this computer's network
// shaped it, after the user saw it in full when other values did, at once
// otherwise. True when it was opened.
bool openAddress(const QString& text, const CustomValueBag& values, const CustomWidgetDefinition& definition,
                 const CustomVariables* variables);

// Asks the user before a click goes on (an address shown in full, an
// application's first start from a widget); true to go on. The application
// installs its dialog at start-up; with none installed the answer is no.
using Ask = std::function<bool(const QString& question, const QString& detail)>;
bool ask(const QString& question, const QString& detail);
void setAsk(std::optional<Ask> ask);
// The preference that keeps which widget may start which application:
// "UUID|desktop-file id", the newest 400.
QString appChoicesKey();

// The desktop-file id of an installed application named by `name`: an id
// (when it holds "."), else its Name, any Name[xx] or its file name in any
// letter case; NoDisplay and Hidden entries are left out. None for names
// with "/" or anything that is not plain text.
std::optional<QString> appId(const QString& name);

} // namespace CustomActionRunner
} // namespace qv
