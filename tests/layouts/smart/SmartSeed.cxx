// Seeds the data folder (QVX_APP_SUPPORT_DIR) of the live smart-layout test:
// the profiles "Terminal" (no widgets) and "Studio" (the first widget only)
// beside Default holding grid.json's, and the rules "debian-xterm → Terminal"
// and "audio QV-Test → Studio".
#include "layouts/LayoutProfileStore.h"
#include "layouts/SmartLayoutRuleStore.h"
#include "model/GridStore.h"
#include "widgets/WidgetViews.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The arrangement keeps only kinds the catalogue knows: the built ones too.
    qv::registerBuiltInKinds();
    const QList<qv::LayoutDisplay> displays = {
        {"display-screen", "screen", QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900), true}};
    qv::GridStore grid;
    qv::LayoutProfileStore profiles(std::nullopt, grid.layout(), displays);
    const qv::LayoutProfile terminal = profiles.createProfile(QStringLiteral("Terminal"), qv::GridLayout{}, displays);
    qv::GridLayout first = grid.layout();
    first.instances = first.instances.mid(0, 1);
    const qv::LayoutProfile studio = profiles.createProfile(QStringLiteral("Studio"), first, displays);
    profiles.capture(grid.layout(), profiles.activeProfileID(), displays, true);
    qv::SmartLayoutRuleStore rules;
    qv::SmartLayoutRule rule = qv::SmartLayoutRule::make(QUuid::createUuid(), QStringLiteral("xterm"), terminal.id,
                                                         true, qv::SmartLayoutRule::Trigger::application, 0, 0);
    rule.applicationBundleID = QStringLiteral("debian-xterm");
    rules.add(rule);
    qv::SmartLayoutRule audio = qv::SmartLayoutRule::make(QUuid::createUuid(), QStringLiteral("studio"), studio.id,
                                                          true, qv::SmartLayoutRule::Trigger::audio, 0, 0);
    audio.audioDeviceName = QStringLiteral("QV-Test");
    rules.add(audio);
    return 0;
}
