#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace qv {

// The example applications pictures show in place of the user's own: a path
// "example:<word>", the localised name ("apps.example.<word>"), the symbol and
// tint its drawn icon is made of. These are the first six; a launcher that
// shows more adds its own after them.
struct AppShortcut {
    QString path;
    QString name;
    QString symbol;
    QColor tint;
};

namespace LauncherExamples {

// read, draft, plan, sound, sketch, collect, in this order.
const QList<AppShortcut>& shortcuts();
// The drawn icon of an example path at `side` points (twice the pixels),
// made once per path and side; a null image for no example.
QImage icon(const QString& path, int side);

} // namespace LauncherExamples
} // namespace qv
