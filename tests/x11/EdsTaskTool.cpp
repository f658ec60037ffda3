// The desktop's own task list in Evolution Data Server ("system-task-list"),
// as a task application would use it: the Reminders check's stand-in for
// the user, and its way to read back what the program wrote.
// Usage: eds_task_tool add UID SUMMARY today|done|none
//        eds_task_tool status UID     (prints STATUS, then "completed" when COMPLETED is set)
#include <libecal/libecal.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

// Adds a task to the built-in task list, or reads one back by UID. Both commands of main get their
// connection from openTasks, which reports its own failure and returns NULL, so main just returns
// 1. On success the caller owns the client and must unref it. Bad usage returns 2 without
// contacting the server.
static ECalClient* openTasks(void)
{
    GError* error = NULL;
    ESourceRegistry* registry = e_source_registry_new_sync(NULL, &error);
    if (!registry) {
        fprintf(stderr, "no source registry: %s\n", error ? error->message : "?");
        return NULL;
    }
    ESource* source = e_source_registry_ref_builtin_task_list(registry);
    EClient* client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_TASKS, 30, NULL, &error);
    // Released before the check, so that the failing path drops them too.
    g_object_unref(source);
    g_object_unref(registry);
    if (!client)
        fprintf(stderr, "no task list: %s\n", error ? error->message : "?");
    return client ? E_CAL_CLIENT(client) : NULL;
}

int main(int argc, char** argv)
{
    if (argc == 5 && strcmp(argv[1], "add") == 0) {
        ECalClient* client = openTasks();
        if (!client)
            return 1;
        // extra starts empty, so "none", like any word other than "today" and "done", adds no
        // lines to the task.
        char stamp[32], extra[160] = "";
        const time_t now = time(NULL);
        strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", gmtime(&now));
        if (strcmp(argv[4], "today") == 0) {
            char day[16];
            // A DATE value carries no zone, so the day is the user's local one: at 23:30 five
            // hours behind UTC, gmtime would already give tomorrow.
            strftime(day, sizeof day, "%Y%m%d", localtime(&now));
            snprintf(extra, sizeof extra, "DUE;VALUE=DATE:%s\r\n", day);
        } else if (strcmp(argv[4], "done") == 0) {
            const time_t yesterday = now - 86400;
            char done[32];
            strftime(done, sizeof done, "%Y%m%dT%H%M%SZ", gmtime(&yesterday));
            // These three lines come to 68 characters, well within extra.
            snprintf(extra, sizeof extra, "STATUS:COMPLETED\r\nCOMPLETED:%s\r\nPERCENT-COMPLETE:100\r\n", done);
        }
        // extra brings its own line ends, so END:VTODO follows it directly and still starts a line
        // when extra is empty.
        gchar* text = g_strdup_printf("BEGIN:VTODO\r\nUID:%s\r\nDTSTAMP:%s\r\nSUMMARY:%s\r\n%sEND:VTODO\r\n", argv[2], stamp, argv[3], extra);
        ICalComponent* todo = i_cal_component_new_from_string(text);
        g_free(text);
        GError* error = NULL;
        gchar* uid = NULL;
        if (!todo || !e_cal_client_create_object_sync(client, todo, E_CAL_OPERATION_FLAG_NONE, &uid, NULL, &error)) {
            fprintf(stderr, "not added: %s\n", error ? error->message : "?");
            return 1;
        }
        printf("added %s\n", uid);
        g_free(uid);
        g_object_unref(todo);
        g_object_unref(client);
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "status") == 0) {
        ECalClient* client = openTasks();
        if (!client)
            return 1;
        ICalComponent* todo = NULL;
        GError* error = NULL;
        if (!e_cal_client_get_object_sync(client, argv[2], NULL, &todo, NULL, &error)) {
            fprintf(stderr, "not found: %s\n", error ? error->message : "?");
            return 1;
        }
        const ICalPropertyStatus status = i_cal_component_get_status(todo);
        // A task without a STATUS prints NONE; a status other than completed, such as in-process,
        // prints NEEDS-ACTION.
        printf("%s\n", status == I_CAL_STATUS_COMPLETED ? "COMPLETED" : status == I_CAL_STATUS_NONE ? "NONE" : "NEEDS-ACTION");
        // COMPLETED is a property apart from STATUS, so the second line shows whether the
        // completion time was stored as well. The property comes with a reference of its own,
        // dropped below.
        ICalProperty* completed = i_cal_component_get_first_property(todo, I_CAL_COMPLETED_PROPERTY);
        if (completed) {
            printf("completed\n");
            g_object_unref(completed);
        }
        g_object_unref(todo);
        g_object_unref(client);
        return 0;
    }
    fprintf(stderr, "usage: %s add UID SUMMARY today|done|none | status UID\n", argv[0]);
    return 2;
}
