// This binary's application runs on Qt's xcb platform over an Xvfb it starts itself, on a
// display number Xvfb picks and reports once it accepts clients, and with a session bus of its
// own, so that what the platform asks of the desktop's bus never depends on the machine; both
// stop with the process.
#include "support/XServerApplication.h"

#include "support/PrivateBus.h"
#include "support/TestSupport.h"
#include "support/XServer.h"

#include <QApplication>

#include <cstring>
#include <memory>

#include <dlfcn.h>

namespace kavel::test {

namespace {

std::unique_ptr<XServer>& server()
{
    static std::unique_ptr<XServer> s;
    return s;
}

std::unique_ptr<PrivateBus>& sessionBus()
{
    static std::unique_ptr<PrivateBus> bus;
    return bus;
}

QCoreApplication* makeApplication(int& argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    if (!listing) {
        auto x = std::make_unique<XServer>();
        if (x->start()) {
            qputenv("DISPLAY", x->display);
            qputenv("QT_QPA_PLATFORM", "xcb");
            server() = std::move(x);
        }
        auto bus = std::make_unique<PrivateBus>();
        if (bus->isUp()) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
            sessionBus() = std::move(bus);
        }
    }
    return new QApplication(argc, argv);
}

const bool registered = [] {
    ApplicationHolder::setFactory(&makeApplication);
    return true;
}();

} // namespace

const QByteArray& testDisplay()
{
    static const QByteArray none;
    return server() ? server()->display : none;
}

void keepMesaDriverLoaded()
{
    for (const char* library : {"libGLX_mesa.so.0", "swrast_dri.so", "libgallium_dri.so"})
        dlopen(library, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace kavel::test
