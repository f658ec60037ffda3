#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "ui/detail/WidgetDetailPane.h"
#include "ui/window/ConfigPanes.h"
#include "ui/window/ConfigWindowRoot.h"
#include "widgets/WidgetViews.h"

#include <QCoreApplication>
#include <QImage>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>

using namespace qv;

namespace {

// The widgets of `root` whose rectangle holds a pixel that differs between the
// two pictures, the smallest of each branch first: where a leftover colour is.
QStringList differing(QWidget* root, const QImage& a, const QImage& b)
{
    QStringList found;
    const qreal dpr = a.devicePixelRatio();
    // The share of the rectangle's pixels that differ.
    auto differsIn = [&](const QRect& r) {
        const QRect px(QPoint(int(r.left() * dpr), int(r.top() * dpr)), QSize(int(r.width() * dpr), int(r.height() * dpr)));
        const QRect in = px.intersected(a.rect());
        qint64 count = 0;
        for (int y = in.top(); y <= in.bottom(); ++y) {
            const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = in.left(); x <= in.right(); ++x) {
                const QRgb p = la[x], q = lb[x];
                if (std::abs(qRed(p) - qRed(q)) > 3 || std::abs(qGreen(p) - qGreen(q)) > 3 || std::abs(qBlue(p) - qBlue(q)) > 3)
                    ++count;
            }
        }
        return in.isEmpty() ? 0.0 : double(count) / (double(in.width()) * in.height());
    };
    // Whether the widget's rectangle is accounted for: a part listed or excused.
    std::function<bool(QWidget*)> walk = [&](QWidget* w) {
        if (!w->isVisible())
            return false;
        const QRect r(w->mapTo(root, QPoint()), w->size());
        // The widget page's stage shows a live tile: its clock moves on
        // between the two pictures, its desktop and frame must not.
        if (w->objectName() == QLatin1String("detailHero")) {
            if (const double share = differsIn(r); share > 0.01)
                found << QStringLiteral("stage differs in %1 %").arg(share * 100, 0, 'f', 1);
            return true;
        }
        bool child = false;
        for (QObject* o : w->children())
            if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow())
                child = walk(c) || child;
        if (child)
            return true;
        if (differsIn(r) == 0)
            return false;
        found << QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
                     .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                     .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        return true;
    };
    walk(root);
    return found;
}

} // namespace

// A window that turns dark while open draws what a window made dark draws:
// every pane and the sidebar take the new chrome where they stand.
TEST(ConfigWindowChrome, EveryPaneTakesTheNewChromeInPlace)
{
    Preferences::resetStandard();
    test::ScopedDataHome home;
    GridStore grid(home.path() + QStringLiteral("/grid.json"));
    ThemeStore theme(ThemeStore::Illustration{}, Theme::defaultTheme());
    registerBuiltInWidgetViews();
    const auto restore = qScopeGuard([] {
        ConfigPanes::setPictureStores(std::nullopt);
        for (const WidgetDefinitionPtr& definition : WidgetRegistry::catalog())
            WidgetRegistry::installViews(definition->kind(), {}, {});
    });
    using Kind = ConfigSection::Kind;
    QList<ConfigSection> sections;
    for (Kind kind : {Kind::general, Kind::appearance, Kind::layouts, Kind::updates, Kind::about, Kind::stacks, Kind::custom, Kind::lockScreen})
        sections << ConfigSection::of(kind);
    for (const char* kind : {"weather", "clock", "battery", "stickynote", "worldclock", "timer"})
        sections << ConfigSection::widget(QString::fromLatin1(kind));
    for (const bool toDark : {true, false}) {
        for (const ConfigSection& section : sections) {
            const QString name = section.kind == Kind::widget ? section.widgetKind : QString::number(int(section.kind));
            SCOPED_TRACE((name + (toDark ? QStringLiteral(" to dark") : QStringLiteral(" to light"))).toStdString());
            auto make = [&](bool dark) {
                ConfigPanes::setPictureStores(WidgetDetailPane::Context{&grid, &theme, nullptr, nullptr, dark});
                std::unique_ptr<ConfigWindowRoot> root(ConfigWindowRoot::makeStatic(section, dark));
                root->resize(1260, 2400);
                root->setAttribute(Qt::WA_DontShowOnScreen);
                root->show();
                QCoreApplication::processEvents();
                return root;
            };
            std::unique_ptr<ConfigWindowRoot> switched = make(!toDark);
            switched->takeChrome(Theme::windowChrome(toDark, false));
            QCoreApplication::processEvents();
            std::unique_ptr<ConfigWindowRoot> made = make(toDark);
            const QImage a = switched->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage b = made->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QStringList left = differing(switched.get(), a, b);
            EXPECT_TRUE(left.isEmpty()) << "@@ " << name.toStdString() << (toDark ? " to dark\n" : " to light\n")
                                        << left.join(QLatin1Char('\n')).toStdString();
        }
    }
}
