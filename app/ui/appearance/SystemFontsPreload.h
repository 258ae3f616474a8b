#pragma once

namespace kavel {

// The system's font configuration (its files, its cache of every installed font) is read once per
// process, on the first text that is measured, which is in the first window. Begun once the
// application object is made, on a thread of its own, that read runs beside the application's own
// start instead; Qt's own later read then finds it done (the library makes its configuration once,
// whichever thread asks).
namespace SystemFontsPreload {

// Begins the read; a second call does nothing. Not before the application object is made: the
// library reads the environment without a lock, about 230 times, and making that object writes it.
void start();

// Waits for the read to end (at once, when it has); the process's end waits for it too.
void wait();

} // namespace SystemFontsPreload

} // namespace kavel
