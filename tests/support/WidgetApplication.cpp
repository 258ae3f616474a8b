// Widget tests need a QApplication; the shared test main builds it through this factory.
#include "support/TestSupport.h"

#include <QApplication>

namespace KAVEL_TEST_SCOPE {

QCoreApplication* makeWidgetApplication(int& argc, char** argv)
{
    return new QApplication(argc, argv);
}

const bool registered = [] {
    kavel::test::ApplicationHolder::setFactory(&makeWidgetApplication);
    return true;
}();

} // namespace
