#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

// The bench's designer run: one widget through the designer, its score before
// and after, the time taken, whether every value stayed, and on request its
// variants, a chain of refinements and pictures.
namespace qv::CustomDesignRun {

struct Request {
    QString source; // "template:ID[+LOOK]" or widget JSON text
    QString wish;
    QString detail; // "simple", "detailed", "rich"; anything else: the wish decides
    QStringList refine;
    bool variants = false;
    std::optional<QString> png;
    bool raw = false;     // QVX_DESIGN_RAW
    bool offline = false; // QVX_OFFLINE
    bool json = false;    // QVX_DESIGN_JSON
    // The three switches by presence in the environment.
    void readEnvironment();
};

struct Result {
    QString text;       // lines joined by line feeds, none at the end
    bool found = false; // a widget was read
    bool kept = false;  // every entry kept the widget's data
};

// Main thread; pictures without `offline` fetch the widget's sources.
QCoro::Task<Result> design(Request request);

// Where entry `number` (from 1) of `entries` is pictured: the path itself for
// one entry, else a final ".png" replaced by "-" number label ".png"
// (appended when absent). A label that is no plain id is written "entry".
QString picturePath(const QString& png, int number, const QString& label, int entries);

} // namespace qv::CustomDesignRun
