#include "widgets/weather/scene/WeatherCAScene.h"
#include "widgets/weather/scene/WeatherSceneRenderer.h"
#include "widgets/weather/scene/WeatherSceneSpec.h"
#include "widgets/weather/scene/WeatherSceneStage.h"
#include "widgets/weather/scene/WeatherScenery.h"

#include "scene/Layer.h"
#include "scene/LayerRenderer.h"
#include "scene/SceneFrameRate.h"
#include "scene/SceneModelCache.h"
#include "widgets/weather/WeatherScene.h"
#include "widgets/weather/WeatherTileModel.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>

using namespace qv;

namespace {

WeatherSceneSpec wxSpec(WxCondition c, WeatherSceneStyle s = WeatherSceneStyle::natural, bool night = false,
                        WeatherIntensity i = WeatherIntensity::normal)
{
    WeatherSceneSpec spec;
    spec.condition = c;
    spec.style = s;
    spec.isNight = night;
    spec.intensity = i;
    return spec;
}

// Every key of a model as text: equal texts, equal models.
QByteArray wxModelDigest(const SceneModel& m)
{
    QByteArray out;
    const auto num = [&](double v) { out += QByteArray::number(v, 'g', 12) + ','; };
    num(m.size.width());
    num(m.size.height());
    num(m.alpha);
    for (const ScenePicture& p : m.pictures) {
        num(p.size.width());
        num(p.size.height());
    }
    for (const SceneGroup& g : m.groups) {
        out += 'G';
        num(g.opacityPhase);
        num(g.rotationPhase);
        if (g.opacity)
            for (double v : g.opacity->values)
                num(v);
        for (const SceneElement& e : g.elements) {
            out += 'E';
            num(e.picture);
            num(e.duration);
            num(e.phase);
            for (const QPointF& p : e.path.points) {
                num(p.x());
                num(p.y());
            }
            for (const auto* t : {&e.opacity, &e.scale, &e.stretch, &e.rotation})
                if (*t)
                    for (double v : (*t)->values)
                        num(v);
        }
    }
    return out;
}

bool wxHasRotation(const SceneGroup& g) { return g.rotation.has_value(); }

} // namespace

TEST(WeatherSceneSpecTest, KeyNamesEveryFieldAndUnknownWindDiffersFromCalm)
{
    WeatherSceneSpec storm = wxSpec(WxCondition::rain, WeatherSceneStyle::natural, false, WeatherIntensity::heavy);
    storm.thunder = true;
    storm.wind = -2;
    EXPECT_EQ(storm.key(), QStringLiteral("rain|d|full|natural|heavy|t|w-2|-|0a"));
    WeatherSceneSpec dusk = wxSpec(WxCondition::clear, WeatherSceneStyle::calm, true);
    dusk.level = WeatherSceneLevel::soft;
    dusk.twilight = 2;
    dusk.dusk = true;
    EXPECT_EQ(dusk.key(), QStringLiteral("clear|n|soft|calm|normal|-|w-|-|2d"));
    WeatherSceneSpec still = dusk;
    still.wind = 0;
    EXPECT_NE(still, dusk);
    EXPECT_NE(still.key(), dusk.key());
    EXPECT_TRUE(still.key().contains(QStringLiteral("|w0|")));
}

TEST(WeatherSceneSpecTest, WindTwilightAndIntensityTables)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct WindCase {
        std::optional<double> kmh, from;
        std::optional<int> step;
    };
    const WindCase winds[] = {{7.9, 270, 0}, {8, std::nullopt, 1}, {20, 90, 2}, {38, 270, -3}, {30, 180, 2},
                              {-1, 0, std::nullopt}, {std::nullopt, 90, std::nullopt}, {inf, 90, std::nullopt},
                              {25, std::nan(""), 2}};
    for (const WindCase& c : winds)
        EXPECT_EQ(WeatherSceneSpec::windStep(c.kmh, c.from), c.step) << c.kmh.value_or(-99) << " " << c.from.value_or(-99);

    const QDateTime rise(QDate(2026, 3, 1), QTime(6, 0), QTimeZone::utc());
    const QDateTime set = rise.addSecs(12 * 3600);
    EXPECT_EQ(WeatherSceneSpec::twilightStep(rise.addSecs(-1200), rise, set), std::make_pair(2, false));
    EXPECT_EQ(WeatherSceneSpec::twilightStep(set.addSecs(2700), std::nullopt, set), std::make_pair(1, true));
    EXPECT_EQ(WeatherSceneSpec::twilightStep(rise.addSecs(2701), rise, rise.addSecs(5402)).first, 0);
    EXPECT_EQ(WeatherSceneSpec::twilightStep(rise, std::nullopt, std::nullopt), std::make_pair(0, true));

    using I = WeatherIntensity;
    const std::pair<std::optional<long long>, I> codes[] = {{std::nullopt, I::normal}, {63, I::normal}, {53, I::light},
                                                             {99, I::heavy}, {-1, I::normal}, {1000, I::normal}};
    for (const auto& [code, want] : codes)
        EXPECT_EQ(WeatherIntensities::from(code), want) << code.value_or(-99);
    EXPECT_FALSE(WeatherSceneStyles::fromRaw(QStringLiteral("Glass")));
    EXPECT_FALSE(WeatherIntensities::fromRaw(QStringLiteral("HEAVY")));
    EXPECT_EQ(WeatherSceneStyles::fromRaw(QStringLiteral("glass")), WeatherSceneStyle::glass);
}

TEST(WeatherSceneryTest, SizesRoundToHalfPointsAndBadSizesGiveEmptyModels)
{
    const WeatherSceneSpec snow = wxSpec(WxCondition::snow);
    EXPECT_EQ(WeatherScenery::cacheKey(snow, QSizeF(170.2, 170)), WeatherScenery::cacheKey(snow, QSizeF(169.8, 170)));
    EXPECT_EQ(WeatherScenery::cacheKey(snow, QSizeF(170.2, 170)),
              QStringLiteral("weather|snow|d|full|natural|normal|-|w-|-|0a|170.0x170.0"));
    EXPECT_EQ(WeatherScenery::cacheKey(snow, QSizeF(170.3, 170)),
              QStringLiteral("weather|snow|d|full|natural|normal|-|w-|-|0a|170.5x170.0"));

    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    for (QSizeF bad : {QSizeF(nan, 100), QSizeF(100, inf), QSizeF(-inf, 100), QSizeF(-1, 100), QSizeF(0, 0), QSizeF(4, 200),
                       QSizeF(200, 4)})
        EXPECT_TRUE(WeatherScenery::model(snow, bad).groups.empty()) << bad.width() << "x" << bad.height();
    // From 4.5 points every look composes, though bead bounds cross there (the lower one wins).
    for (WeatherSceneStyle style : {WeatherSceneStyle::natural, WeatherSceneStyle::glass, WeatherSceneStyle::calm})
        for (WxCondition c : WxConditions::all())
            EXPECT_FALSE(WeatherScenery::make(wxSpec(c, style), QSizeF(4.5, 4.5)).groups.empty()) << int(c);

    WeatherSceneSpec off = wxSpec(WxCondition::rain);
    off.level = WeatherSceneLevel::off;
    WeatherSceneSpec classic = wxSpec(WxCondition::rain, WeatherSceneStyle::classic);
    for (const WeatherSceneSpec& s : {off, classic}) {
        const SceneModel m = WeatherScenery::make(s, QSizeF(170.2, 120));
        EXPECT_TRUE(m.groups.empty());
        EXPECT_EQ(m.size, QSizeF(170, 120));
        EXPECT_EQ(m.alpha, 1);
    }
}

TEST(WeatherSceneryTest, CountsFollowTileSizeShareAndIntensity)
{
    using D = WeatherIntensity;
    // Natural rain by day: ceiling, then the first far sheet.
    EXPECT_EQ(WeatherScenery::make(wxSpec(WxCondition::rain), QSizeF(170, 170)).groups[1].elements.size(), 24u);
    EXPECT_EQ(WeatherScenery::make(wxSpec(WxCondition::rain, WeatherSceneStyle::natural, false, D::light), QSizeF(170, 170))
                  .groups[1].elements.size(),
              13u);
    // Snow: natural (ceiling, far, mid, mid, near) and glass (mist, far at share 0.5).
    const SceneModel natural = WeatherScenery::make(wxSpec(WxCondition::snow), QSizeF(96, 96));
    EXPECT_EQ(natural.groups[1].elements.size(), 7u);
    EXPECT_EQ(natural.groups[4].elements.size(), 2u);
    EXPECT_EQ(WeatherScenery::make(wxSpec(WxCondition::snow, WeatherSceneStyle::glass), QSizeF(96, 96)).groups[1].elements.size(), 4u);
    // Settling flakes sit last in the natural glass group: at least 4; at most 70.
    EXPECT_EQ(WeatherScenery::make(wxSpec(WxCondition::snow, WeatherSceneStyle::natural, false, D::light), QSizeF(96, 96))
                  .groups.back().elements.size(),
              4u);
    // Night stars: the wash plus 5 ... 64 stars.
    const WeatherSceneSpec clearNight = wxSpec(WxCondition::clear, WeatherSceneStyle::natural, true);
    EXPECT_EQ(WeatherScenery::make(clearNight, QSizeF(20, 20)).groups[0].elements.size(), 6u);
    EXPECT_EQ(WeatherScenery::make(clearNight, QSizeF(5000, 5000)).groups[0].elements.size(), 65u);
    // Frost: two corners on a 150-point tile, four on 204; the corner picture is 30 ... 96 points.
    const auto frostCorners = [](QSizeF size) {
        const SceneModel m = WeatherScenery::make(wxSpec(WxCondition::snow, WeatherSceneStyle::glass), size);
        const SceneGroup& glass = m.groups[2]; // mist, far flakes, the glass
        int corners = 0;
        double side = 0;
        for (const SceneElement& e : glass.elements)
            if (e.anchor.x() == std::round(e.anchor.x()) && e.anchor.y() == std::round(e.anchor.y())) {
                ++corners;
                side = m.pictures[size_t(e.picture)].size.width();
            }
        return std::make_pair(corners, side);
    };
    EXPECT_EQ(frostCorners(QSizeF(150, 150)), std::make_pair(2, 60.0));
    EXPECT_EQ(frostCorners(QSizeF(204, 204)).first, 4);
    EXPECT_EQ(frostCorners(QSizeF(60, 50)).second, 30.0);
    EXPECT_EQ(frostCorners(QSizeF(420, 312)).second, 96.0);
    const SceneModel heavyGlass = WeatherScenery::make(wxSpec(WxCondition::snow, WeatherSceneStyle::glass, false, D::heavy),
                                                       QSizeF(420, 312));
    EXPECT_EQ(heavyGlass.groups[2].elements.size(), 4u + 70u);
    // The drift band: 8 points high on a 40-point tile, 22 from 184 up (picture g + 10).
    const auto driftHeight = [](double h) {
        const SceneModel m = WeatherScenery::make(wxSpec(WxCondition::snow), QSizeF(200, h));
        return m.pictures[size_t(m.groups[5].elements[0].picture)].size.height();
    };
    EXPECT_EQ(driftHeight(40), 18);
    EXPECT_EQ(driftHeight(400), 32);
    // A huge tile keeps every bounded count at its bound.
    const SceneModel huge = WeatherScenery::make(wxSpec(WxCondition::rain, WeatherSceneStyle::glass), QSizeF(5000, 5000));
    size_t beads = 0;
    for (const SceneElement& e : huge.groups[1].elements)
        beads += e.anchor == QPointF(0.5, 0.5) ? 1 : 0;
    EXPECT_GT(beads, 0u);
}

TEST(WeatherSceneryTest, CompositionRules)
{
    const QSizeF size(170, 170);
    WeatherSceneSpec rain = wxSpec(WxCondition::rain);
    WeatherSceneSpec storm = rain;
    storm.thunder = true;
    storm.wind = -2;
    const SceneModel plain = WeatherScenery::make(rain, size);
    const SceneModel thunder = WeatherScenery::make(storm, size);
    ASSERT_EQ(thunder.groups.size(), plain.groups.size() + 1);
    // Thunder adds the last group; wind only changes the lean of the sheets.
    WeatherSceneSpec thunderNoWind = storm;
    thunderNoWind.wind.reset();
    const SceneModel t2 = WeatherScenery::make(thunderNoWind, size);
    SceneModel withoutLast = t2;
    withoutLast.groups.pop_back();
    withoutLast.pictures.pop_back();
    EXPECT_EQ(wxModelDigest(withoutLast), wxModelDigest(plain));
    const SceneElement& flash = thunder.groups.back().elements.at(0);
    EXPECT_NEAR(flash.phase, 0.5 - 137 / flash.duration - std::floor(0.5 - 137 / flash.duration), 1e-12);

    // Soft: the same groups at 0.6.
    WeatherSceneSpec soft = rain;
    soft.level = WeatherSceneLevel::soft;
    SceneModel softModel = WeatherScenery::make(soft, size);
    EXPECT_EQ(softModel.alpha, 0.6);
    softModel.alpha = 1;
    EXPECT_EQ(wxModelDigest(softModel), wxModelDigest(plain));

    // Fog: by day the sun glow, the mist and the fog bank only, thunder or not.
    WeatherSceneSpec fog = storm;
    fog.fog = true;
    EXPECT_EQ(WeatherScenery::make(fog, size).groups.size(), 3u);

    const auto sheets = [&](WeatherIntensity i) {
        WeatherSceneSpec s = rain;
        s.intensity = i;
        const SceneModel m = WeatherScenery::make(s, size);
        return std::count_if(m.groups.begin(), m.groups.end(), wxHasRotation);
    };
    EXPECT_EQ(sheets(WeatherIntensity::light), 4);
    EXPECT_EQ(sheets(WeatherIntensity::normal), 5);
    EXPECT_EQ(sheets(WeatherIntensity::heavy), 5);

    // Calm rain at night: the ceiling and two sheets, no wash and no lightning.
    WeatherSceneSpec calm = storm;
    calm.style = WeatherSceneStyle::calm;
    calm.isNight = true;
    EXPECT_EQ(WeatherScenery::make(calm, size).groups.size(), 3u);

    // Twilight 0 draws nothing for the glow; steps 1 and 2 draw alike.
    WeatherSceneSpec t1 = wxSpec(WxCondition::clear), tw2 = t1;
    t1.twilight = 1;
    tw2.twilight = 2;
    const SceneModel a = WeatherScenery::make(t1, size), b = WeatherScenery::make(tw2, size),
                     none = WeatherScenery::make(wxSpec(WxCondition::clear), size);
    EXPECT_EQ(a.groups.size(), none.groups.size() + 1);
    EXPECT_EQ(a.groups.size(), b.groups.size());
    EXPECT_EQ(wxModelDigest(a).mid(100), wxModelDigest(b).mid(100));
}

TEST(WeatherSceneryTest, SameSpecSameModelInEveryProcess)
{
    WeatherSceneSpec storm = wxSpec(WxCondition::rain, WeatherSceneStyle::natural, false, WeatherIntensity::heavy);
    storm.thunder = true;
    storm.wind = -2;
    const QByteArray first = wxModelDigest(WeatherScenery::make(storm, QSizeF(204, 204)));
    EXPECT_EQ(first, wxModelDigest(WeatherScenery::make(storm, QSizeF(204, 204))));
    // Pinned: a change of any draw or its order shows here.
    EXPECT_EQ(QCryptographicHash::hash(first, QCryptographicHash::Sha256).toHex().left(16), QByteArray("9f1348db2564d540"));
}

TEST(WeatherSceneBackEndTest, ClassicLayersAndLevels)
{
    WeatherSceneSpec night = wxSpec(WxCondition::clear, WeatherSceneStyle::classic, true);
    auto root = Layer::create();
    WeatherCAScene{night}.build(*root, QSizeF(344, 344), 2);
    // Wash, 45 stars, the moon's glow and face, two clouds.
    EXPECT_EQ(root->sublayers().size(), 1u + 45u + 2u + 2u);
    auto small = Layer::create();
    WeatherCAScene{night}.build(*small, QSizeF(100, 100), 2);
    EXPECT_EQ(small->sublayers().size(), 1u + 6u + 2u + 2u);

    for (WeatherSceneStyle s : WeatherSceneStyles::all()) {
        WeatherSceneSpec off = wxSpec(WxCondition::rain, s);
        off.level = WeatherSceneLevel::off;
        auto r = Layer::create();
        WeatherCAScene{off}.build(*r, QSizeF(200, 200), 2);
        EXPECT_TRUE(r->sublayers().empty());
        QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        WeatherSceneRenderer{off}.draw(p, QSizeF(200, 200), 137);
        p.end();
        EXPECT_EQ(img.pixel(100, 100), 0u);
    }
}

TEST(WeatherSceneBackEndTest, FadeAndStageInterval)
{
    const WeatherSceneRenderer a{wxSpec(WxCondition::rain)}, b{wxSpec(WxCondition::snow)}, c{wxSpec(WxCondition::clear)};
    SceneChange change;
    EXPECT_FALSE(change.fade(a, 99, true).from); // the first scene never fades in
    const SceneChange::Fade start = change.fade(b, 100, true);
    ASSERT_TRUE(start.from);
    EXPECT_EQ(start.share, 0);
    const SceneChange::Fade mid = change.fade(b, 100.7, true);
    ASSERT_TRUE(mid.from);
    EXPECT_EQ(*mid.from, a);
    EXPECT_NEAR(mid.share, 0.5, 1e-12);
    EXPECT_FALSE(change.fade(b, 101.4, true).from);
    // A change while paused switches at once.
    EXPECT_FALSE(change.fade(c, 102, false).from);
    // Two changes 0.5 s apart: the second fade starts from the scene shown last.
    SceneChange twice;
    twice.fade(a, 10, true);
    twice.fade(b, 10, true);
    twice.fade(c, 10.5, true);
    const SceneChange::Fade f = twice.fade(c, 10.5 + 0.7, true);
    ASSERT_TRUE(f.from);
    EXPECT_EQ(*f.from, b);

    EXPECT_EQ(WeatherSceneStage::intervalFor(0.5, false), 1);
    EXPECT_NEAR(WeatherSceneStage::intervalFor(30, false), 1.0 / 30, 1e-12);
    EXPECT_EQ(WeatherSceneStage::intervalFor(30, true), 1);
}

TEST(WeatherSceneBackEndTest, ClassicCloudsStandAlikeOnBothBackEnds)
{
    // The classic clouds' drift: where the layer animation puts a cloud at scene time t.
    const double W = 204;
    for (double t : {0.0, 137.0, 500.25}) {
        for (int i = 0; i < 3; ++i) {
            static const double xs[3] = {0.30, 0.66, 0.48}, sizes[3] = {1.0, 0.72, 0.85}, speeds[3] = {6.0, 3.8, 4.8};
            const double w = 0.42 * W * sizes[i];
            const double duration = (W + 1.6 * w) / speeds[i];
            const double u = std::fmod(xs[i] + t / duration, 1.0);
            EXPECT_NEAR(ClassicLook::cloudX(i, W, t), -0.8 * w + u * (W + 1.6 * w), 1e-6) << i << " " << t;
        }
    }
}

TEST(WeatherSceneBackEndTest, TileFillsTheTenFieldsFromItsReadingAndSettings)
{
    using Model = WeatherTileModel;
    const QDateTime now(QDate(2026, 3, 14), QTime(10, 7), QTimeZone::utc());
    WxLive storm;
    storm.city = QStringLiteral("Berlin");
    storm.condition = WxCondition::rain;
    storm.code = 95;
    storm.windKmh = 30;
    storm.windFrom = 270;
    storm.isDay = true;
    storm.sunrise = now.addSecs(-1200);
    storm.sunset = now.addSecs(8 * 3600);
    Model::Inputs in;
    in.isLiveSurface = true;
    in.fetchesLiveData = true;
    in.now = now;
    in.settings = {{"sceneStyle", "Glass"}, {"_intensity", "HEAVY"}, {"sceneLevel", "full"}};
    in.service = Model::Service{{WeatherService::Status::ready, storm, {}}, storm, {}};
    const Model model(in);
    const WeatherScene scene = WeatherScene::of(model, {AnimationPace::smooth(), false, false});
    const WeatherSceneSpec spec = WeatherSceneStage::specFor(scene, model);
    // Raw values are case-sensitive: natural, and the intensity of the code.
    EXPECT_EQ(spec.style, WeatherSceneStyle::natural);
    EXPECT_EQ(spec.intensity, WeatherIntensity::heavy);
    EXPECT_TRUE(spec.thunder);
    EXPECT_FALSE(spec.fog);
    EXPECT_EQ(spec.wind, -2);
    EXPECT_EQ(spec.twilight, 2);
    EXPECT_FALSE(spec.dusk);

    storm.code = 45;
    storm.condition = WxCondition::clouds;
    in.service = Model::Service{{WeatherService::Status::ready, storm, {}}, storm, {}};
    in.settings = {{"sceneStyle", "calm"}, {"_intensity", "light"}};
    const Model fogModel(in);
    const WeatherSceneSpec fog = WeatherSceneStage::specFor(WeatherScene::of(fogModel, {}), fogModel);
    EXPECT_TRUE(fog.fog);
    EXPECT_EQ(fog.style, WeatherSceneStyle::calm);
    EXPECT_EQ(fog.intensity, WeatherIntensity::light);
    EXPECT_EQ(fog.level, WeatherSceneLevel::soft);

    // A manual tile has no reading: no wind, no twilight.
    in.settings = {{"mode", "manual"}};
    const Model manual(in);
    const WeatherSceneSpec none = WeatherSceneStage::specFor(WeatherScene::of(manual, {}), manual);
    EXPECT_FALSE(none.wind);
    EXPECT_EQ(none.twilight, 0);
}

TEST(WeatherSceneBackEndTest, ClassicRainAndSnowLookAlikeOnBothBackEnds)
{
    for (WxCondition c : {WxCondition::rain, WxCondition::snow, WxCondition::clouds}) {
        const WeatherSceneSpec spec = wxSpec(c, WeatherSceneStyle::classic);
        const QSizeF size(204, 204);
        const auto blank = [] {
            QImage img(408, 408, QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(2);
            img.fill(Qt::transparent);
            return img;
        };
        QImage canvas = blank(), layers = blank();
        {
            QPainter p(&canvas);
            WeatherSceneRenderer{spec}.draw(p, size, 137.3);
        }
        auto root = Layer::create();
        root->setFrame(QRectF(QPointF(), size));
        WeatherCAScene{spec}.build(*root, size, 2);
        {
            QPainter p(&layers);
            p.setRenderHint(QPainter::Antialiasing);
            LayerRenderer::render(p, *root, 137.3);
        }
        if (const QByteArray dir = qgetenv("QVX_SCENE_FRAMES_DIR"); !dir.isEmpty()) {
            canvas.save(QString::fromUtf8(dir) + QStringLiteral("/classic-%1-canvas.png").arg(int(c)));
            layers.save(QString::fromUtf8(dir) + QStringLiteral("/classic-%1-layers.png").arg(int(c)));
        }
        // The same particles at the same places: the mean alpha difference stays small.
        double diff = 0, ink = 0;
        for (int y = 0; y < 408; ++y)
            for (int x = 0; x < 408; ++x) {
                diff += std::abs(qAlpha(canvas.pixel(x, y)) - qAlpha(layers.pixel(x, y)));
                ink += qAlpha(canvas.pixel(x, y));
            }
        EXPECT_GT(ink, 0) << int(c);
        EXPECT_LT(diff / ink, 0.35) << int(c);
    }
}

TEST(WeatherSceneBackEndTest, ClassicAnimationsAskTheBuildsFrameRate)
{
    struct Case {
        double hint;
        FrameRateRange range;
    };
    const Case cases[] = {{0, {}}, {0.5, {1, 1, 1}}, {240, {60, 120, 120}}};
    for (const Case& c : cases) {
        const double saved = SceneFrameRate::current();
        SceneFrameRate::setCurrent(c.hint);
        auto root = Layer::create();
        WeatherCAScene{wxSpec(WxCondition::clear, WeatherSceneStyle::classic, true)}.build(*root, QSizeF(204, 204), 2);
        SceneFrameRate::setCurrent(saved);
        // The first star after the wash twinkles, from 1e-6 on the root's clock.
        const LayerAnimation* twinkle = root->sublayers().at(1)->animation(QStringLiteral("twinkle"));
        ASSERT_TRUE(twinkle);
        EXPECT_EQ(twinkle->preferredFrameRateRange, c.range) << c.hint;
        EXPECT_EQ(twinkle->beginTime, 1e-6);
        EXPECT_TRUE(std::isinf(twinkle->repeatCount));
    }
}
