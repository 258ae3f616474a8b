// GLib and the calendar server's libraries are built without frame pointers: only the slow
// unwinder sees through them to the library frames that the leak suppressions name.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
