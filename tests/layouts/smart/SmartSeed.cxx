// Seeds the data folder (QVX_APP_SUPPORT_DIR) of the live smart-layout test:
// the profile "Terminal" holding no widgets beside Default holding grid.json's,
// and the rule "debian-xterm → Terminal".
#include "layouts/LayoutProfileStore.h"
#include "layouts/SmartLayoutRuleStore.h"
#include "model/GridStore.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QList<qv::LayoutDisplay> displays = {
        {"display-screen", "screen", QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900), true}};
    qv::GridStore grid;
    qv::LayoutProfileStore profiles(std::nullopt, grid.layout(), displays);
    const qv::LayoutProfile terminal = profiles.createProfile(QStringLiteral("Terminal"), qv::GridLayout{}, displays);
    profiles.capture(grid.layout(), profiles.activeProfileID(), displays, true);
    qv::SmartLayoutRuleStore rules;
    qv::SmartLayoutRule rule = qv::SmartLayoutRule::make(QUuid::createUuid(), QStringLiteral("xterm"), terminal.id,
                                                         true, qv::SmartLayoutRule::Trigger::application, 0, 0);
    rule.applicationBundleID = QStringLiteral("debian-xterm");
    rules.add(rule);
    return 0;
}
