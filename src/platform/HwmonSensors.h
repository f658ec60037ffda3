#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <optional>

namespace qv::platform {

// The kernel's hardware monitors as temperature and fan figures: every
// temp*_input of the processor and drive chips under class/hwmon, the
// batteries' temp under class/power_supply, and every fan*_input. The files
// to read are found once, on the first read; later reads only open them.
// Thread-safe; one read at a time.
class HwmonSensors {
public:
    enum class Group { soc, battery, storage };

    struct Temperature {
        Group group = Group::soc;
        double celsius = 0; // as the file says: range checks are the caller's
    };
    struct Fan {
        int id = 0;          // 0, 1, … in the order the fans were found
        double rpm = 0;      // 0…30000
        std::optional<double> maximum; // 1…30000, else none
    };
    struct Reading {
        QList<Temperature> temperatures; // files that held a whole number
        QList<Fan> fans;                 // fans whose speed was usable
        bool fanInputsFound = false;     // some fan*_input exists
    };

    // Reads under `root` (the sysfs tree, or a fixture folder standing in for it).
    explicit HwmonSensors(QString root);
    // The process's one reader, over Sysfs::root().
    static HwmonSensors& shared();

    Reading read();

    // The group of an hwmon chip's "name"; none for chips that are not read.
    static std::optional<Group> classify(const QString& chipName);
    // A sysfs attribute as a whole number: none when missing, empty, not a
    // regular file or not an optionally signed run of digits.
    static std::optional<qint64> wholeNumber(const QString& path);

private:
    struct Source {
        Group group;
        QString path;
        double scale; // the file's unit in °C
    };
    struct FanSource {
        int id;
        QString input;
        QString maximum;
    };
    void discover();

    QString m_root;
    QMutex m_mutex;
    bool m_discovered = false;
    QList<Source> m_temperatures;
    QList<FanSource> m_fans;
};

} // namespace qv::platform
