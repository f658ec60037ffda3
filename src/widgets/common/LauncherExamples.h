#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace qv {

// One application entry of a launcher: where it is, its name, its icon and a
// colour taken from the icon.
struct AppShortcut {
    QString path;
    QString name;
    QImage icon;
    QColor tint;

    // The card colour of an icon: the mean of its opaque pixels drawn into
    // 8 × 8, its saturation raised by half and its brightness held within
    // 0.42…0.82; white for an icon with no such pixel. Any thread.
    static QColor tintOf(const QImage& icon);
};

// The 35 made-up example applications that pictures and previews show in
// place of what is installed: "example:<id>" paths, names under
// "apps.example.<id>", icons cut from one sheet of six cells a row among the
// resources (empty 160-point squares when the sheet cannot be read).
namespace LauncherExamples {

// The ids in their fixed order; the first five are read, draft, plan, sound, sketch.
const QStringList& ids();
// Built once, on first use, on the main thread.
const QList<AppShortcut>& shortcuts();
// The entries cut from `sheet` (a null sheet gives empty icons), for tests.
QList<AppShortcut> cut(const QImage& sheet);

} // namespace LauncherExamples
} // namespace qv
