#pragma once

#include <QByteArray>

namespace kavel::test {

// The display of the binary's own Xvfb; empty when none could be started (the tests skip then).
const QByteArray& testDisplay();

// Mesa unloads its driver at exit, before the leak check, which then finds the memory that only
// the driver's own data still pointed to; kept loaded, that memory stays reachable. Call it once
// OpenGL has been used.
void keepMesaDriverLoaded();

} // namespace kavel::test
