// Only the version query: a library that answers another version is refused before any other
// call is looked up.
extern "C" __attribute__((visibility("default"))) const char* SherpaOnnxGetVersionStr()
{
    return "1.13.7";
}
