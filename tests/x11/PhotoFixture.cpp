// Writes the picture folders of the Photos live check.
// Usage: photo_fixture DIR five|portrait|dated
//   five: IMG_2.jpg, img_3.png, IMG_10.jpg, IMG_11.jpg, IMG_12.jpg in red,
//         green, blue, yellow and purple (name order), with notes.txt,
//         .hidden.jpg and sub/IMG_1.jpg beside them;
//   portrait: tall.jpg, 300 x 600, in stripes of red, white and blue;
//   dated: IMG_0428.jpg taken (its Exif says) on 2023:07:14 18:05:00.
#include "support/photos/PhotoFixtures.h"

#include <QGuiApplication>
#include <cstdio>

namespace fx = qv::test::photos;

int main(int argc, char** argv)
{
    // Pictures only: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: photo_fixture DIR five|portrait|dated\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QByteArray what = argv[2];
    bool ok = true;
    if (what == "five") {
        const struct {
            const char* name;
            QColor colour;
        } rows[] = {{"IMG_2.jpg", QColor(200, 40, 40)}, {"img_3.png", QColor(40, 170, 60)}, {"IMG_10.jpg", QColor(40, 70, 200)},
                    {"IMG_11.jpg", QColor(220, 190, 30)}, {"IMG_12.jpg", QColor(150, 40, 160)}};
        for (const auto& row : rows) {
            const QImage image = fx::picture({640, 480}, row.colour);
            const QString path = dir + u'/' + QLatin1String(row.name);
            ok &= fx::write(path, path.endsWith(QLatin1String(".png")) ? fx::png(image) : fx::jpeg(image));
        }
        ok &= fx::write(dir + "/notes.txt", "not a picture");
        ok &= fx::write(dir + "/.hidden.jpg", fx::jpeg(fx::picture({64, 64}, Qt::black)));
        ok &= fx::write(dir + "/sub/IMG_1.jpg", fx::jpeg(fx::picture({64, 64}, Qt::black)));
    } else if (what == "portrait") {
        QImage tall(300, 600, QImage::Format_RGB32);
        for (int x = 0; x < 300; ++x)
            for (int y = 0; y < 600; ++y)
                tall.setPixelColor(x, y, x < 100 ? QColor(220, 40, 40) : x < 200 ? QColor(250, 250, 250) : QColor(40, 60, 220));
        ok &= fx::write(dir + "/tall.jpg", fx::jpeg(tall));
    } else if (what == "dated") {
        ok &= fx::write(dir + "/IMG_0428.jpg", fx::jpeg(fx::picture({640, 480}, QColor(60, 120, 90)), QByteArray("2023:07:14 18:05:00")));
    } else {
        return 2;
    }
    return ok ? 0 : 1;
}
