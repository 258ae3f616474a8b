// Mesa's software rasteriser compiles its shaders through libLLVM, which the GL driver loads at
// run time and whose thread-locals live in dynamic TLS. The sanitizer's guess at the size of such
// a block, made in its __tls_get_addr hook, sometimes records a range that is no memory at all
// (start 0x1d5x, length near 100 GB), and the leak check at exit then dies reading it ("Tracer
// caught signal 11") after every test has passed. Without the hook the leak check still scans
// every thread's stack and static TLS; only what the driver keeps in its dynamic TLS goes unseen.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
