#include "desktop/SharpLayers.h"

#include "kit/Drawing.h"

#include <QLabel>
#include <QMap>
#include <QWidget>
#include <cmath>
#include <cstring>

namespace qv {

namespace {

bool isOurs(const QWidget* view)
{
    return std::strncmp(view->metaObject()->className(), "qv::", 4) == 0;
}

// A label showing a pixmap draws that picture as it is: redrawing gains nothing.
bool holdsPicture(const QWidget* view)
{
    const auto* label = qobject_cast<const QLabel*>(view);
    return label && !label->pixmap().isNull();
}

} // namespace

double SharpLayers::renderScale(const QWidget* view)
{
    return kit::publishedRenderScale(view);
}

int SharpLayers::apply(double target, QWidget* view, const QWidget* host)
{
    if (!view || (view != host && !isOurs(view)))
        return 0;
    int changed = 0;
    if (std::abs(renderScale(view) - target) > 0.01 && !holdsPicture(view)) {
        kit::publishRenderScale(view, target);
        view->update();
        changed = 1;
    }
    for (QObject* child : view->children()) {
        if (child->isWidgetType())
            changed += apply(target, static_cast<QWidget*>(child), host);
    }
    return changed;
}

QStringList SharpLayers::census(const QWidget* root)
{
    struct Group {
        int count = 0;
        double scale = 0;
        bool picture = false;
    };
    QMap<QString, Group> groups;
    auto walk = [&groups](auto&& self, const QWidget* view) -> void {
        const QString name = QString::fromLatin1(view->metaObject()->className());
        auto it = groups.find(name);
        if (it == groups.end())
            it = groups.insert(name, {0, renderScale(view), holdsPicture(view)});
        ++it->count;
        for (const QObject* child : view->children()) {
            if (child->isWidgetType())
                self(self, static_cast<const QWidget*>(child));
        }
    };
    if (root)
        walk(walk, root);
    QStringList lines;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        lines.append(QStringLiteral("%1 ×%2 renderScale=%3 picture=%4")
                         .arg(it.key())
                         .arg(it->count)
                         .arg(it->scale)
                         .arg(it->picture ? QStringLiteral("true") : QStringLiteral("false")));
    }
    return lines;
}

} // namespace qv
