/*
 * Checks a sky's text key, the model made from its spec, and the reuse of models with equal keys.
 * The tests start from moonSky and change a few fields, so a difference comes from those fields or
 * the seed. Models are read by group position, which depends on the options: with stars, the two
 * star groups come first and the satellite and meteors follow.
 */
#include "parts/NightSky.h"

#include "scene/SceneModelCache.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

using namespace qv;

namespace {

NightSkySpec moonSky()
{
    NightSkySpec s;
    s.width = 338;
    s.height = 155;
    s.stars = 120;
    s.strength = 1.0;
    s.bright = true;
    s.cloudStrength = 0;
    s.shootingEvery = 9;
    s.satellite = true;
    s.starsAbove = 0.6;
    s.seed = QStringLiteral("moon");
    return s;
}

// Gives the first path point of each element in the first two groups. That means stars only if the
// spec has some: with none, those groups are the satellite and the meteors. The order is the
// model's own, so two skies can be compared star by star.
std::vector<QPointF> starPlaces(const SceneModel& m)
{
    std::vector<QPointF> places;
    for (size_t g = 0; g < std::min<size_t>(2, m.groups.size()); ++g)
        for (const SceneElement& e : m.groups[g].elements)
            places.push_back(e.path.points.front());
    return places;
}

// Counts the star elements whose picture is at least 14 wide, which the tests take as flaring. As
// in starPlaces, the first two groups must be the star groups.
int flares(const SceneModel& m)
{
    int n = 0;
    for (size_t g = 0; g < std::min<size_t>(2, m.groups.size()); ++g)
        for (const SceneElement& e : m.groups[g].elements)
            n += m.pictures[size_t(e.picture)].size.width() >= 14 ? 1 : 0;
    return n;
}

} // namespace

TEST(NightSkySpec, KeyWritesEveryFieldInItsFixedForm)
{
    // Strength 1.0 and starsAbove 0.6 are written as hundredths, 100 and 60. A spec without a tint
    // writes w.
    EXPECT_EQ(moonSky().key(), QStringLiteral("sky|338x155|120|100|w|01010|0|9|60|moon"));
    NightSkySpec tinted = moonSky();
    // Tint parts are scaled by 255 and cut, not rounded: 0.5 gives 127.5, written 127, and 0.25
    // gives 63.75, written 63. An empty list leaves the field empty, which keeps its key apart
    // from that of no tint.
    tinted.tint = std::vector<double>{0.5, 1, 0.25};
    EXPECT_EQ(tinted.key(), QStringLiteral("sky|338x155|120|100|127.255.63|01010|0|9|60|moon"));
    tinted.tint = std::vector<double>{};
    EXPECT_EQ(tinted.key(), QStringLiteral("sky|338x155|120|100||01010|0|9|60|moon"));
    // Numbers that are not finite or too large still give a key.
    NightSkySpec odd = moonSky();
    // C++ leaves the conversion of NaN or of an out of range double to an integer undefined, so
    // the key has to handle both first. NaN is written as 0.
    odd.strength = std::numeric_limits<double>::quiet_NaN();
    odd.shootingEvery = 1e300;
    EXPECT_TRUE(odd.key().startsWith(QStringLiteral("sky|338x155|120|0|w|")));
    // A seed with placeholders stays as written.
    odd.seed = QStringLiteral("%1%2");
    EXPECT_TRUE(odd.key().endsWith(QStringLiteral("|60|%1%2")));
}

TEST(NightSky, SameSpecSameSkyAndTheSeedMovesEveryStar)
{
    const SceneModel a = NightSky::make(moonSky());
    const SceneModel b = NightSky::make(moonSky());
    ASSERT_EQ(a.groups.size(), 4u); // dim stars, bright stars, satellite, meteors
    EXPECT_EQ(starPlaces(a), starPlaces(b));
    EXPECT_EQ(starPlaces(a).size(), 120u);
    EXPECT_EQ(qHash(moonSky()), qHash(moonSky()));

    NightSkySpec other = moonSky();
    other.seed = QStringLiteral("sun");
    const auto moved = starPlaces(NightSky::make(other));
    // Both skies have 120 stars, so one index fits both lists.
    const auto first = starPlaces(a);
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_NE(first[i], moved[i]) << i;
    // Stars stay in the share of the height they were given.
    for (const QPointF& p : first)
        EXPECT_LE(p.y(), 155 * 0.6 + 1e-9);
}

TEST(NightSky, OptionsShapeTheSky)
{
    NightSkySpec bare = moonSky();
    bare.stars = 0;
    bare.clouds = true;
    bare.cloudStrength = 0.5;
    const SceneModel noStars = NightSky::make(bare);
    // No stars means no star groups, not empty ones, so the satellite moves up to index 0 and the
    // clouds come last at index 2.
    ASSERT_EQ(noStars.groups.size(), 3u); // satellite, meteors, clouds
    EXPECT_EQ(noStars.groups[2].elements.size(), 3u);
    EXPECT_TRUE(noStars.groups[2].opacity.has_value());

    // The share of the height holding stars is clamped to 0.1...1.
    const auto withAbove = [](double above) {
        NightSkySpec s = moonSky();
        s.starsAbove = above;
        return starPlaces(NightSky::make(s));
    };
    EXPECT_EQ(withAbove(0), withAbove(0.1));
    EXPECT_EQ(withAbove(3), withAbove(1));

    // Flaring stars: one in sixteen, at least one, never more.
    NightSkySpec few = moonSky();
    few.stars = 15;
    EXPECT_LE(flares(NightSky::make(few)), 1);
    NightSkySpec many = moonSky();
    // 160 / 16 allows 10 flaring stars. Without bright there are none, whatever the count.
    many.stars = 160;
    const int big = flares(NightSky::make(many));
    EXPECT_LE(big, 10);
    EXPECT_GT(big, 0);
    many.bright = false;
    EXPECT_EQ(flares(NightSky::make(many)), 0);

    // Every star twinkles over a loop of at least 24 s; meteors come at least 14 s apart.
    const SceneModel sky = NightSky::make(moonSky());
    for (size_t g = 0; g < 2; ++g)
        for (const SceneElement& e : sky.groups[g].elements)
            EXPECT_GE(e.duration, 24);
    const SceneElement& meteors = sky.groups[3].elements.front();
    ASSERT_TRUE(meteors.opacity);
    // Starting from 0 makes the first meteor wait 14 s too, which also keeps it that far from the
    // last one of the loop before.
    double lastEnd = 0;
    for (size_t i = 1; i < meteors.opacity->values.size(); ++i) {
        // Times are shares of the loop, so they are multiplied by its duration. A meteor starts at
        // the last zero before it shows and ends at the first zero after: values 0, 0, 1, 0 start
        // at the second time and end at the fourth.
        const bool starts = meteors.opacity->values[i - 1] == 0 && meteors.opacity->values[i] > 0;
        if (starts) {
            const double at = meteors.opacity->times[i - 1] * meteors.duration;
            EXPECT_GE(at - lastEnd, 14 - 1e-6);
        }
        if (meteors.opacity->values[i - 1] > 0 && meteors.opacity->values[i] == 0)
            lastEnd = meteors.opacity->times[i] * meteors.duration;
    }
}

TEST(NightSky, ModelIsMadeOncePerKeyAndDraws)
{
    SceneModelCache::clear();
    NightSkySpec s = moonSky();
    // A seed of its own keeps the key apart from those of the other tests, and counting from
    // `before` leaves out the skies they made.
    s.seed = QStringLiteral("cache-test");
    const int before = NightSky::madeCount();
    NightSky::model(s);
    NightSky::model(s);
    EXPECT_EQ(NightSky::madeCount(), before + 1);
    s.strength = 0.6;
    NightSky::model(s);
    EXPECT_EQ(NightSky::madeCount(), before + 2);

    // White stars show on a dark picture.
    QImage img(338, 155, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    NightSky::model(s).draw(p, 137);
    p.end();
    // The ground is black, so a pixel with grey above 60 must have been drawn.
    int lit = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            lit += qGray(img.pixel(x, y)) > 60 ? 1 : 0;
    EXPECT_GT(lit, 30);
}
