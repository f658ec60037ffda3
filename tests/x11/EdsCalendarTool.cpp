// Adds a timed event to Evolution Data Server's own local calendar
// ("system-calendar"), as a calendar application would: the EDS check's
// stand-in for the user. Usage: eds_calendar_tool UID SUMMARY MINUTES_FROM_NOW
#include <libecal/libecal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

// Connects to the built-in calendar through the source registry, builds one VEVENT as iCalendar
// text, parses it and stores it. Each step needs the object from the one before, so the first
// failure goes to standard error and returns 1. A wrong argument count returns 2 before the
// registry is opened.
int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s UID SUMMARY MINUTES_FROM_NOW\n", argv[0]);
        return 2;
    }
    GError* error = NULL;
    ESourceRegistry* registry = e_source_registry_new_sync(NULL, &error);
    if (!registry) {
        fprintf(stderr, "no source registry: %s\n", error ? error->message : "?");
        return 1;
    }
    ESource* source = e_source_registry_ref_builtin_calendar(registry);
    EClient* client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, 30, NULL, &error);
    if (!client) {
        fprintf(stderr, "no calendar: %s\n", error ? error->message : "?");
        return 1;
    }
    // With 10 minutes, start is now + 600 s and end is now + 4200 s.
    const time_t start = time(NULL) + 60 * atol(argv[3]);
    const time_t end = start + 3600;
    char begin[32], finish[32];
    // The trailing Z declares UTC, hence gmtime; its result may be shared static storage, so each
    // time is formatted before the next call.
    strftime(begin, sizeof begin, "%Y%m%dT%H%M%SZ", gmtime(&start));
    strftime(finish, sizeof finish, "%Y%m%dT%H%M%SZ", gmtime(&end));
    gchar* text = g_strdup_printf("BEGIN:VEVENT\r\nUID:%s\r\nSUMMARY:%s\r\nDTSTART:%s\r\nDTEND:%s\r\nEND:VEVENT\r\n",
                                  argv[1], argv[2], begin, finish);
    ICalComponent* event = i_cal_component_new_from_string(text);
    g_free(text);
    gchar* uid = NULL;
    // When parsing gives no event, the create call is skipped and error stays NULL, so the message
    // ends in "?".
    if (!event || !e_cal_client_create_object_sync(E_CAL_CLIENT(client), event, E_CAL_OPERATION_FLAG_NONE, &uid, NULL, &error)) {
        fprintf(stderr, "not added: %s\n", error ? error->message : "?");
        return 1;
    }
    printf("added %s\n", uid);
    g_free(uid);
    g_object_unref(event);
    g_object_unref(client);
    g_object_unref(source);
    g_object_unref(registry);
    return 0;
}
