#pragma once

#include <QObject>

namespace qv {

// The one change signal of every weather service: each assignment of a
// service's state is followed by one changed().
class WeatherHub : public QObject {
    Q_OBJECT
public:
    static WeatherHub& shared();
    void notify() { emit changed(); }

signals:
    void changed();

private:
    WeatherHub() = default;
};

} // namespace qv
