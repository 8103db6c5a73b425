#pragma once

#include "testenvironment.h"

// The main of a test that runs on the X server its wrapper started (and
// with whatever that wrapper put beside it: a window manager, a clipboard
// owner, an accessibility bus): what it checks is read back from that
// server, so it must not fall back to the offscreen platform the other
// tests use. Run by hand without a display, it runs offscreen.
#define ORVELLA_X11_TEST_MAIN(TestObject)                                                                    \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        orvella::testsupport::prepareEnvironment();                                                          \
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))                                                         \
            qputenv("QT_QPA_PLATFORM", "xcb");                                                               \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject test;                                                                                     \
        QTest::setMainSourcePath(__FILE__);                                                                  \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
