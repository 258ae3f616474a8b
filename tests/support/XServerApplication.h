#pragma once

#include <QByteArray>

namespace kavel::test {

// The display of the binary's own Xvfb; empty when none could be started (the tests skip then).
const QByteArray& testDisplay();

} // namespace kavel::test
