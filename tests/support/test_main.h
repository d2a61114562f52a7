#pragma once

#include "toolkit/accessibility/accessible_factory.h"
#include "toolkit/forms/tapplication.h"

#include <QTest>

// Like QTEST_MAIN, but with the program's own application object, so that handler errors are
// reported the way the program reports them.
#define TEMPOLUMEN_TEST_MAIN(TestClass)                                                            \
    int main(int argc, char** argv) {                                                              \
        tempolumen::toolkit::TApplication app(argc, argv);                                         \
        tempolumen::toolkit::installAccessibleFactory();                                           \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
