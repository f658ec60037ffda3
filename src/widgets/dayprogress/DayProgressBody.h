#pragma once

#include "kit/View.h"
#include "look/Theme.h"
#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"
#include "widgets/dayprogress/DayProgressModel.h"
#include "widgets/dayprogress/DayProgressScene.h"

#include <QDateTime>
#include <QSizeF>
#include <memory>
#include <optional>

namespace qv::kit {
class Motion;
}

namespace qv {

// The day progress tile's content for one moment: the arc over the horizon
// with the sun or the moon, the share passed and the time left.
class DayProgressBody {
public:
    // `sun`: today's sun hours from a weather reading, if any; else fixed dawn and dusk.
    DayProgressBody(WidgetSize size, const QDateTime& now, const WidgetInstance* instance, const Theme& theme,
                    std::optional<DayProgressModel::SunHours> sun = std::nullopt);

    void setMotion(kit::Motion* motion) { m_motion = motion; }
    // The scene's clock (read at each paint; none stands at 0) and whether a layer tree shows the sky and sun.
    void setScene(std::shared_ptr<const double> time, bool live)
    {
        m_sceneTime = std::move(time);
        m_live = live;
    }
    // Uniform colours: the arc takes the theme's progress colours whatever "palette" says.
    void setUniformColors(bool on) { m_model.themed = m_model.themed || on; }

    double fraction() const { return m_fraction; }
    double remaining() const { return m_remaining; }
    bool isDay() const { return m_isDay; }
    double night() const { return m_night; }
    double phase() const { return m_phase; }
    // The scene's values for this moment.
    DayProgressScene::Moment moment() const;
    // The seven colours along the passed part of the arc.
    QVector<QColor> arcStops() const;
    // The key under which nothing shown changes (whole minutes and the settings read).
    QString textKey() const;

    kit::View view(const QSizeF& size) const;

private:
    kit::View scene() const;
    kit::View labels() const;
    kit::View percentText(double size) const;
    kit::View remainingLine(double size) const;
    kit::View cornerLabel() const;
    kit::View shareBar(const QString& title, double share, const QString& id) const;

    WidgetSize m_size;
    QDateTime m_shown;
    Theme m_theme;
    DayProgressModel m_model;
    double m_hour = 0;
    double m_fraction = 0;
    double m_remaining = 0;
    double m_night = 0;
    bool m_isDay = true;
    double m_phase = 0;
    std::optional<DayProgressModel::SunHours> m_sun;
    kit::Motion* m_motion = nullptr;
    std::shared_ptr<const double> m_sceneTime;
    bool m_live = false;
};

} // namespace qv
