#pragma once

#include "patience.h"

#include <QApplication>
#include <QTest>

namespace orvella::testsupport {

// Sets what every test process must share before Qt starts: the offscreen
// platform, a fixed time zone and locale, and private XDG folders so that no
// test touches the user's settings, data or keyring.
void prepareEnvironment();

// The time zone every test runs in (it has a daylight-saving shift).
inline constexpr char testTimeZone[] = "America/New_York";

} // namespace orvella::testsupport

// Replaces QTEST_MAIN for every test executable of the project. In a program
// that holds a folder's test files (ORVELLA_TEST_GROUPS) it records the class
// under its file's name instead, and the program's first argument picks one.
#ifdef ORVELLA_TEST_GROUPS
#include "testgroup.h"
#define ORVELLA_TEST_MAIN(TestObject)                                                                        \
    [[maybe_unused]] static const int orvellaRegistered##TestObject =                                        \
        orvella::testsupport::registerTest(__FILE__, [](int argc, char **argv) {                             \
            TestObject test;                                                                                 \
            QTest::setMainSourcePath(__FILE__);                                                              \
            return QTest::qExec(&test, argc, argv);                                                          \
        });
#else
#define ORVELLA_TEST_MAIN(TestObject)                                                                        \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        orvella::testsupport::prepareEnvironment();                                                          \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject test;                                                                                     \
        /* Not QTEST_SET_MAIN_SOURCE_PATH: it names this build's folder, so the */                           \
        /* compiler cache could not serve the same test built in another clone. */                           \
        QTest::setMainSourcePath(__FILE__);                                                                  \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
#endif
