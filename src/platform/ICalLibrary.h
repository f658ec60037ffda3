/*
 * Builds a table of libical functions from one list of names and declares the accessor that hands
 * the table out. The list takes a macro X and is expanded once per need: with QV_LIBRARY_FIELD for
 * the struct's fields here, and with QV_LIBRARY_SILENT for the fallback table in
 * ICalendarFolder.cpp. A caller writes libical().property_isa(p) where it would otherwise write
 * icalproperty_isa(p). Types and constants still come from libical's own header, so that is needed
 * to compile though the library is not linked.
 */
#pragma once

// For the file that reads iCalendar text only. The program does not link
// libical: its calls go through the calendar-file module (libqv_ical.so),
// loaded on the first call, so a desktop that reads no calendar file never
// maps libical.

#include "platform/LibraryCalls.h"

#include <QtPlugin>
#include <libical/ical.h>

// One X(prefix, name) for each function; the two joined give libical's own name, so X(ical,
// parser_new) stands for icalparser_new. To use another libical function, add it here: its field
// and its silent fallback both follow from the entry. The order matters as well, because it sets
// the layout of ICalCalls, and a module compiled with a different list would not match the
// program.
#define QV_ICAL_CALLS(X)                                                                                               \
    X(ical, component_free)                                                                                            \
    X(ical, component_get_first_component)                                                                             \
    X(ical, component_get_first_property)                                                                              \
    X(ical, component_get_next_component)                                                                              \
    X(ical, component_get_next_property)                                                                               \
    X(ical, component_isa)                                                                                             \
    X(ical, durationtype_as_int)                                                                                       \
    X(ical, durationtype_is_bad_duration)                                                                              \
    X(ical, error_clear_errno)                                                                                         \
    X(ical, error_get_error_state)                                                                                     \
    X(ical, error_set_error_state)                                                                                     \
    X(ical, parameter_get_tzid)                                                                                        \
    X(ical, parser_free)                                                                                               \
    X(ical, parser_new)                                                                                                \
    X(ical, parser_parse)                                                                                              \
    X(ical, parser_set_gen_data)                                                                                       \
    X(ical, property_get_duration)                                                                                     \
    X(ical, property_get_first_parameter)                                                                              \
    X(ical, property_get_priority)                                                                                     \
    X(ical, property_get_value)                                                                                        \
    X(ical, property_get_x_name)                                                                                       \
    X(ical, property_isa)                                                                                              \
    X(ical, recurrencetype_day_day_of_week)                                                                            \
    X(ical, recurrencetype_day_position)                                                                               \
    X(ical, recurrencetype_from_string)                                                                                \
    X(ical, recurrencetype_month_is_leap)                                                                              \
    X(ical, recurrencetype_month_month)                                                                                \
    X(ical, time_is_date)                                                                                              \
    X(ical, time_is_null_time)                                                                                         \
    X(ical, time_is_utc)                                                                                               \
    X(ical, value_as_ical_string)                                                                                      \
    X(ical, value_get_date)                                                                                            \
    X(ical, value_get_datetime)                                                                                        \
    X(ical, value_get_datetimeperiod)                                                                                  \
    X(ical, value_get_period)                                                                                          \
    X(ical, value_get_text)                                                                                            \
    X(ical, value_get_x)                                                                                               \
    X(ical, value_isa)

namespace qv::platform {

// The libical calls the program makes, each named without its "ical".
struct ICalCalls {
    // Expands to one field for each entry of the list, in the list's order.
    QV_ICAL_CALLS(QV_LIBRARY_FIELD)
};

// libical, the module loaded on the first call (any thread). Without the
// module every call does nothing and answers zero or null: a parse finds
// nothing.
const ICalCalls& libical();

} // namespace qv::platform

// Qt compares this string when it casts a loaded plugin to the interface and refuses one with
// another id. It is all that is compared, so a change to the layout of ICalCalls calls for a new
// number here as well as a rebuilt module.
#define QvICalModule_iid "org.quorvane.ICalModule/1"
// Stands outside the namespace, with full names, because the macro specialises templates of Qt's
// own that live in the global namespace.
Q_DECLARE_INTERFACE(qv::platform::LibraryCalls::Module<qv::platform::ICalCalls>, QvICalModule_iid)
