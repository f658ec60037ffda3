#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace qv {

class SpeedTestService;

// One speed test from the command line: a progress line every half second,
// then the result line ("phase=done down=412.5 up=48.0 ping=14.0").
namespace SpeedTestCli {

// Runs a test on `service` until it ends; `progress` gets each progress line
// without its line end. Returns the result line.
QString run(SpeedTestService& service, const std::function<void(const QString&)>& progress, int intervalMs = 500);
// "download live=37 41%".
QString progressLine(const SpeedTestService& service);
QString resultLine(const SpeedTestService& service);
// The shortest text that reads back as the same number, with at least one
// fraction digit; -1.0 for none.
QString number(std::optional<double> value);

} // namespace SpeedTestCli
} // namespace qv
