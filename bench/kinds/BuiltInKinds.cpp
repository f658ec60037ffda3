#include "widgets/WidgetViews.h"

#include <QCoreApplication>

namespace {

// The built kinds' metadata and traits, installed as the running program
// installs them, once the application object exists.
void installBuiltInKinds()
{
    qv::registerBuiltInKinds();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installBuiltInKinds)
