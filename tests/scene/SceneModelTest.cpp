/*
 * Checks that a SceneModel gives the same result whether it is built into layers or drawn on a
 * canvas, with or without kept sprites. Some tests render whole images and compare them within
 * limits, while others look into the built layer tree or at single pixels whose colour follows
 * from the geometry. The last test covers making sprites and the cache of models. The scene frame
 * rate and that cache are shared between tests, so a test resets the rate after use and clears the
 * cache before counting.
 */
#include "SceneFixtures.h"

#include "scene/Layer.h"
#include "scene/SceneFrameRate.h"
#include "scene/SceneModelCache.h"
#include "scene/Sprite.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {
// The defaults of one second and no phase make scene time equal to the fraction of the loop during
// the first second.
qv::SceneElement element(int picture, double duration = 1, double phase = 0)
{
    qv::SceneElement e;
    e.picture = picture;
    e.duration = duration;
    e.phase = phase;
    return e;
}
} // namespace

using namespace qv;

TEST(SceneModel, LayerPathAndCanvasPathAgree)
{
    const SceneModel model = test::sampleScene();
    // The last time lies beyond the final keys of the scripted elements, at 6 and 2.5 s, so
    // looping is covered as well as the first pass.
    for (double t : { 0.0, 1.0, 7.3 }) {
        const QImage layers = test::renderLayerPath(model, t, 2);
        const QImage canvas = test::renderCanvasPath(model, t, 2);
        const QString stem = QStringLiteral("sample-%1").arg(t);
        // Both images are written before they are compared, so a failing run leaves them to look
        // at.
        test::saveForReview(layers, stem + QStringLiteral("-layers.png"));
        test::saveForReview(canvas, stem + QStringLiteral("-canvas.png"));
        const auto d = test::compareImages(layers, canvas);
        // The mean leaves room for small rounding and smoothing differences, and the share of
        // outliers catches a small misplaced element. In this image of 320 by 200 pixels, 400
        // pixels off by 200 would give a mean of 1.25 and pass, but a share of 0.00625, which
        // fails.
        EXPECT_LT(d.mean, 1.5) << "t=" << t;
        EXPECT_LT(d.outliers, 0.005) << "t=" << t;
        // The pictures are not empty: something moved into view.
        EXPECT_GT(test::compareImages(layers, QImage(layers.size(), layers.format())).mean, 1);
    }
    // Different times give different pictures.
    EXPECT_GT(test::compareImages(test::renderCanvasPath(model, 1, 2), test::renderCanvasPath(model, 7.3, 2)).mean, 1);
}

TEST(SceneModel, BuildMakesTheLayersAndKeysOfTheTable)
{
    SceneModel m;
    m.size = QSizeF(100, 50);
    m.alpha = 0.7;
    // Counts how often the picture is really drawn. Two elements use it, yet one build must draw
    // it once.
    int drawn = 0;
    m.pictures = { { QSizeF(10, 10), [&](QPainter& p, QSizeF s) { ++drawn; p.fillRect(QRectF(QPointF(), s), Qt::red); } },
        { QSizeF(-1, 10), [](QPainter&, QSizeF) {} } };
    SceneGroup g;
    // A single value without times is a constant. It sets the group's model opacity to 0 and still
    // yields a "swell" animation.
    g.opacity = SceneTrack { {}, { 0 } };
    g.rotation = SceneTrack { { 0, 1 }, { 0, M_PI / 2 } };
    SceneElement sized = element(0, 4, 0.25);
    sized.path.points = { QPointF(3, 4) };
    sized.scale = SceneTrack { { 0, 1 }, { 1, 2 } };
    SceneElement stretched = element(0);
    stretched.stretch = SceneTrack { { 0, 1 }, { 1, 0.5 } };
    stretched.path = ScenePath { { 0, 1 }, { QPointF(0, 0), QPointF(10, 10) } };
    // This element uses the picture of negative width: the layer is made with all its animations,
    // but its contents stay null.
    SceneElement both = element(1);
    both.scale = SceneTrack { { 0, 1 }, { 2, 3 } };
    both.stretch = SceneTrack { { 0, 1 }, { 0.5, 2 } };
    both.opacity = SceneTrack { { 0, 1 }, { 0.5, 1 } };
    both.rotation = SceneTrack { { 0, 1 }, { 0, 1 } };
    // Index -1 names no picture, so this element gets no layer, and four elements make three
    // sublayers.
    SceneElement missing = element(-1);
    g.elements = { sized, stretched, both, missing };
    m.groups = { g };

    // The rate is read while the model is built, so it has to be set before build() and can be put
    // back to 0 straight after.
    SceneFrameRate::setCurrent(240);
    auto root = Layer::create();
    m.build(*root, 2);
    SceneFrameRate::setCurrent(0);

    // The tree is root, one container with the model's alpha, then the groups, then their
    // elements. The sizes are asserted before indexing, because a wrong count would make the lines
    // below read past the end.
    ASSERT_EQ(root->sublayers().size(), 1u);
    const auto& container = root->sublayers()[0];
    EXPECT_DOUBLE_EQ(container->model.opacity, 0.7);
    const auto& group = container->sublayers()[0];
    // The group sits at the centre of the 100 by 50 scene, so that its rotation turns about the
    // middle.
    EXPECT_EQ(group->model.position, QPointF(50, 25));
    EXPECT_DOUBLE_EQ(group->model.opacity, 0);
    EXPECT_EQ(group->animationKeys(), (std::vector<QString> { "swell", "lean" }));
    ASSERT_EQ(group->sublayers().size(), 3u);
    EXPECT_EQ(drawn, 1); // one picture rendered once per build

    const auto& a = group->sublayers()[0];
    // A path of one point sets the position directly and needs no "move" animation. Scale without
    // stretch becomes a single "size" animation.
    EXPECT_EQ(a->animationKeys(), std::vector<QString> { "size" });
    EXPECT_EQ(a->model.position, QPointF(3, 4));
    // The sprite is made at the build's scale: 10 points at 2 pixels each.
    EXPECT_EQ(a->contents.size(), QSize(20, 20));
    const LayerAnimation* size = a->animation("size");
    // A phase of 0.25 in a loop of 4 seconds starts it 1 second in.
    EXPECT_DOUBLE_EQ(size->timeOffset, 1);
    EXPECT_EQ(size->preferredFrameRateRange, (FrameRateRange { 60, 120, 120 }));

    const auto& b = group->sublayers()[1];
    // Stretch affects the height alone, so once it is present the one "size" animation gives way
    // to separate "width" and "height" animations, even where the width stays at 1.
    EXPECT_EQ(b->animationKeys(), (std::vector<QString> { "move", "width", "height" }));
    EXPECT_EQ(b->animation("width")->values, (std::vector<LayerValue> { 1.0, 1.0 }));
    EXPECT_EQ(b->animation("height")->values, (std::vector<LayerValue> { 1.0, 0.5 }));

    const auto& c = group->sublayers()[2];
    EXPECT_TRUE(c->contents.isNull());
    EXPECT_EQ(c->animationKeys(), (std::vector<QString> { "show", "width", "height", "turn" }));
    // Height is scale times stretch, key by key: 2 * 0.5 = 1 and 3 * 2 = 6.
    EXPECT_EQ(c->animation("height")->values, (std::vector<LayerValue> { 1.0, 6.0 }));
    // The model value is the first key of the opacity track.
    EXPECT_DOUBLE_EQ(c->model.opacity, 0.5);

    // An empty model builds only its container and draws nothing.
    auto empty = Layer::create();
    SceneModel none;
    none.size = QSizeF(10, 10);
    none.alpha = 0.3;
    none.build(*empty, 1);
    ASSERT_EQ(empty->sublayers().size(), 1u);
    EXPECT_TRUE(empty->sublayers()[0]->sublayers().empty());
}

TEST(SceneModel, SpritesDrawTheSamePictureFrameAfterFrame)
{
    const SceneModel model = test::sampleScene();
    // Lives across the loop, so the later times are drawn with sprites kept from the earlier ones.
    ScenePictureSprites sprites;
    for (double t : { 0.0, 1.0, 7.3 }) {
        const auto d = test::compareImages(test::renderCanvasPath(model, t, 2), test::renderCanvasPath(model, t, 2, &sprites));
        EXPECT_LT(d.mean, 1.5) << "t=" << t;
        EXPECT_LT(d.outliers, 0.005) << "t=" << t;
    }

    // What a picture draws beyond its own box is kept (cloud puffs spill over theirs).
    SceneModel spill;
    spill.size = QSizeF(40, 20);
    spill.pictures = { { QSizeF(10, 10), [](QPainter& p, QSizeF) { p.fillRect(QRectF(-5, 2, 20, 6), Qt::white); } } };
    SceneElement e = element(0);
    e.path.points = { QPointF(20, 10) };
    SceneGroup g;
    g.elements = { e };
    spill.groups = { g };
    ScenePictureSprites own;
    const auto& sprite = own.sprite(spill.pictures[0], 0, 2);
    // The box is what was painted, not the declared 10 by 10: it starts at -5 and is 20 by 6
    // points, which makes 40 by 12 pixels at scale 2.
    EXPECT_EQ(sprite.box, QRectF(-5, 2, 20, 6));
    EXPECT_EQ(sprite.image.size(), QSize(40, 12));
    // A new store, so the canvas route has to make the sprite itself and cannot reuse the one
    // fetched above.
    ScenePictureSprites fresh;
    const QImage drawn = test::renderCanvasPath(spill, 0, 2), copied = test::renderCanvasPath(spill, 0, 2, &fresh);
    // Centred on (20, 10), the declared box covers x from 15 to 25 and the paint covers 10 to 30.
    // The points x = 11 and x = 29 are therefore reached by the spilled paint alone.
    EXPECT_EQ(qAlpha(copied.pixel(2 * 11, 2 * 10)), 255); // left of the box
    EXPECT_EQ(qAlpha(copied.pixel(2 * 29, 2 * 10)), 255); // right of it
    // The copy is neither turned nor resized and falls on whole pixels, so it has to match
    // exactly.
    EXPECT_EQ(test::compareImages(drawn, copied).mean, 0);
}

TEST(SceneModel, RotationTurnsClockwiseInBothPaths)
{
    SceneModel m;
    m.size = QSizeF(40, 40);
    m.pictures = { { QSizeF(16, 4), [](QPainter& p, QSizeF s) { p.fillRect(QRectF(QPointF(), s), Qt::white); } } };
    SceneElement e = element(0, 4);
    // The bar turns about the middle of its left end, which the path puts at (20, 20).
    e.anchor = QPointF(0, 0.5);
    e.path.points = { QPointF(20, 20) };
    e.rotation = SceneTrack { { 0, 1 }, { 0, M_PI } };
    SceneGroup g;
    g.elements = { e };
    m.groups = { g };
    // A quarter of the way the bar points down (clockwise from 3 o'clock).
    for (const QImage& img : { test::renderLayerPath(m, 2, 1), test::renderCanvasPath(m, 2, 1) }) {
        // At 2 s of 4 the angle is a quarter turn, so the bar covers x from 18 to 22 and y from 20
        // to 36. A turn the other way would colour (20, 10), and no turn at all would colour (30,
        // 20).
        EXPECT_GT(qAlpha(img.pixel(20, 30)), 200);
        EXPECT_EQ(qAlpha(img.pixel(20, 10)), 0);
        EXPECT_EQ(qAlpha(img.pixel(30, 20)), 0);
    }
}

TEST(SceneModel, SpriteAndCache)
{
    auto fill = [](QPainter& p, QSizeF s) { p.fillRect(QRectF(QPointF(), s), Qt::blue); };
    // A size or scale of zero gives a null image and not an error.
    EXPECT_TRUE(Sprite::image(QSizeF(0, 10), 2, fill).isNull());
    EXPECT_TRUE(Sprite::image(QSizeF(10, 10), 0, fill).isNull());
    const QImage img = Sprite::image(QSizeF(10, 10), 2, fill);
    EXPECT_EQ(img.size(), QSize(20, 20));
    EXPECT_EQ(img.format(), QImage::Format_ARGB32_Premultiplied);
    // With nothing drawn the pixels must read as transparent, so the image has to be cleared
    // before the drawing function runs.
    EXPECT_TRUE(Sprite::image(QSizeF(4, 4), 1, [](QPainter&, QSizeF) {}).pixelColor(1, 1).alpha() == 0);

    SceneModelCache::clear();
    int made = 0;
    auto make = [&](double alpha) {
        // `made` is captured by reference so the calls add up, and `alpha` by value because the
        // returned function outlives the parameter.
        return [&made, alpha] {
            ++made;
            SceneModel m;
            m.alpha = alpha;
            return m;
        };
    };
    EXPECT_DOUBLE_EQ(SceneModelCache::model("k0", make(0.5)).alpha, 0.5);
    // The key alone decides: the second function is not run and the stored 0.5 comes back.
    EXPECT_DOUBLE_EQ(SceneModelCache::model("k0", make(0.9)).alpha, 0.5);
    EXPECT_EQ(made, 1);
    for (int i = 1; i <= 12; ++i)
        SceneModelCache::model(QString("k%1").arg(i), make(1));
    // k0 and the twelve keys of the loop were each built once.
    EXPECT_EQ(made, 13);
    SceneModelCache::model("k0", make(0.2)); // pushed out by the 13th key
    EXPECT_EQ(made, 14);
    SceneModelCache::model("k12", make(0.2)); // still kept
    EXPECT_EQ(made, 14);
}
