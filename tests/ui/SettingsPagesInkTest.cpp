#include "InkContrast.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "ui/detail/WidgetDetailPane.h"
#include "ui/kit/KitDialog.h"
#include "ui/kit/UIStyle.h"
#include "ui/window/ConfigPanes.h"
#include "ui/window/ConfigWindowRoot.h"
#include "widgets/WidgetViews.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <memory>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Every kind's page (its header, size bar, style rows and the kind's own
// settings view) and every pane, in the window's light and dark schemes and
// in the window itself: each label, choice, hint and button reads at 4.5:1
// against what is behind it. The tile on the stage is the desktop's picture,
// not the window's text, and stays out.
TEST(SettingsPagesInk, EveryPageAndPaneReadsInBothSchemes)
{
    Preferences::resetStandard();
    test::ScopedDataHome home;
    GridStore grid(home.path() + QStringLiteral("/grid.json"));
    ThemeStore theme(ThemeStore::Illustration{}, Theme::defaultTheme());
    test::ReviewPictureDir pictures{"QV_INK_PICTURES"};
    // The kinds' own views, as the program has them; this program's other
    // tests meet the kinds without views again afterwards.
    registerBuiltInWidgetViews();
    const auto restore = qScopeGuard([] {
        ConfigPanes::setPictureStores(std::nullopt);
        for (const WidgetDefinitionPtr& definition : WidgetRegistry::catalog())
            WidgetRegistry::installViews(definition->kind(), {}, {});
    });
    QList<ConfigSection> sections;
    using Kind = ConfigSection::Kind;
    for (Kind kind : {Kind::general, Kind::appearance, Kind::layouts, Kind::updates, Kind::about, Kind::stacks,
                      Kind::custom, Kind::lockScreen})
        sections << ConfigSection::of(kind);
    for (const WidgetDefinitionPtr& definition : WidgetRegistry::catalog())
        sections << ConfigSection::widget(definition->kind());
    for (const bool dark : {true, false}) {
        ConfigPanes::setPictureStores(WidgetDetailPane::Context{&grid, &theme, nullptr, nullptr, dark});
        int views = 0;
        for (const ConfigSection& section : sections) {
            const QString name = section.kind == Kind::widget ? section.widgetKind
                                                              : QString::number(int(section.kind));
            SCOPED_TRACE((name + (dark ? QStringLiteral(" dark") : QStringLiteral(" light"))).toStdString());
            std::unique_ptr<ConfigWindowRoot> root(ConfigWindowRoot::makeStatic(section, dark));
            // Tall enough that the whole page is laid out and drawn unscrolled.
            root->resize(1260, 4000);
            root->setAttribute(Qt::WA_DontShowOnScreen);
            root->show();
            QCoreApplication::processEvents();
            const QStringList faint = test::faintTexts(root.get(), 4.5, {QStringLiteral("qv::WidgetPreviewStage")});
            if (!faint.isEmpty())
                root->grab().save(pictures.filePath(name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"))));
            EXPECT_TRUE(faint.isEmpty()) << faint.join(QLatin1Char('\n')).toStdString();
            if (section.kind == Kind::widget && !root->findChild<QWidget*>(QStringLiteral("noOptions")))
                ++views;
        }
        EXPECT_GT(views, 40); // pages that show a kind's own settings view
    }
}

// A ready-made question (the quit and ready-made desktop questions) in either
// scheme: the chrome's surface, no stock question mark, and buttons, the
// default one included, that read at 4.5:1.
TEST(SettingsPagesInk, ReadyMadeQuestionsTakeTheKitsLook)
{
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const Theme chrome = Theme::windowChrome(dark, false);
        QMessageBox box(QMessageBox::Question, QStringLiteral("Leave widgets on the Desktop?"),
                        QStringLiteral("Leave widgets on the Desktop?"));
        box.setInformativeText(QStringLiteral("Quorvane can keep running in the system tray."));
        UI::styleMessageBox(box, chrome);
        QPushButton* keep = box.addButton(QStringLiteral("Keep Widgets"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        box.setDefaultButton(keep);
        box.setAttribute(Qt::WA_DontShowOnScreen);
        box.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        const QImage picture = box.grab().toImage();
        EXPECT_EQ(QColor(picture.pixel(2, picture.height() / 2)), UI::color(chrome.surface));
        const QStringList faint = test::faintTexts(&box, 4.5);
        EXPECT_TRUE(faint.isEmpty()) << faint.join(QLatin1Char('\n')).toStdString();
        // The default button is the prominent one: its fill is the chrome's.
        const QRect k(keep->mapTo(&box, QPoint(0, 0)), keep->size());
        EXPECT_EQ(test::readInk(picture, k.adjusted(4, 4, -4, -4)).background,
                  chrome.prominentFill(false, false).toQColor().rgb());
    }
}

// The measure itself: flat ink on a flat ground reads as the two colours'
// ratio, whatever share of the box the ink covers.
TEST(SettingsPagesInk, TheMeasureReadsInkAgainstTheCommonColour)
{
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(QColor(0x29, 0x2C, 0x32));
    for (int x = 5; x < 12; ++x)
        picture.setPixel(x, 10, qRgb(255, 255, 255));
    const test::InkReading reading = test::readInk(picture, picture.rect());
    EXPECT_EQ(reading.background, qRgb(0x29, 0x2C, 0x32));
    EXPECT_EQ(reading.ink, qRgb(255, 255, 255));
    EXPECT_NEAR(reading.ratio, test::contrastRatio(qRgb(255, 255, 255), qRgb(0x29, 0x2C, 0x32)), 1e-9);
    EXPECT_NEAR(test::contrastRatio(qRgb(0, 0, 0), qRgb(255, 255, 255)), 21, 1e-9);
    EXPECT_NEAR(test::readInk(picture, QRect(20, 0, 10, 5)).ratio, 1, 1e-9);
}

} // namespace
