#pragma once

// For the file that reads iCalendar text only. The program does not link
// libical: its calls go through the calendar-file module (libqv_ical.so),
// loaded on the first call, so a desktop that reads no calendar file never
// maps libical.

#include <QtPlugin>
#include <libical/ical.h>

#define QV_ICAL_CALLS(X) \
    X(component_free) \
    X(component_get_first_component) \
    X(component_get_first_property) \
    X(component_get_next_component) \
    X(component_get_next_property) \
    X(component_isa) \
    X(durationtype_as_int) \
    X(durationtype_is_bad_duration) \
    X(error_clear_errno) \
    X(error_get_error_state) \
    X(error_set_error_state) \
    X(parameter_get_tzid) \
    X(parser_free) \
    X(parser_new) \
    X(parser_parse) \
    X(parser_set_gen_data) \
    X(property_get_duration) \
    X(property_get_first_parameter) \
    X(property_get_priority) \
    X(property_get_value) \
    X(property_get_x_name) \
    X(property_isa) \
    X(recurrencetype_day_day_of_week) \
    X(recurrencetype_day_position) \
    X(recurrencetype_from_string) \
    X(recurrencetype_month_is_leap) \
    X(recurrencetype_month_month) \
    X(time_is_date) \
    X(time_is_null_time) \
    X(time_is_utc) \
    X(value_as_ical_string) \
    X(value_get_date) \
    X(value_get_datetime) \
    X(value_get_datetimeperiod) \
    X(value_get_period) \
    X(value_get_text) \
    X(value_get_x) \
    X(value_isa)

namespace qv::platform {

// The libical calls the program makes, each named without its "ical".
struct ICalCalls {
#define QV_ICAL_CALL(name) decltype(&::ical##name) name;
    QV_ICAL_CALLS(QV_ICAL_CALL)
#undef QV_ICAL_CALL
};

// The calendar-file module's root.
class ICalModule {
public:
    virtual ~ICalModule() = default;
    virtual const ICalCalls& calls() = 0;
};

// libical, the module loaded on the first call (any thread). Without the
// module every call does nothing and answers zero or null: a parse finds
// nothing.
const ICalCalls& libical();

} // namespace qv::platform

#define QvICalModule_iid "org.quorvane.ICalModule/1"
Q_DECLARE_INTERFACE(qv::platform::ICalModule, QvICalModule_iid)
