// Whether the desktop composes, asked of a real X server: none composes on a
// bare one; a compositing manager claiming the screen's selection, as one
// does when it starts, turns the answer to yes and its going turns it back.

#include "platform/desktopcompositor.h"
#include "testenvironment.h"

#include <QGuiApplication>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace orvella;
using namespace Qt::StringLiterals;

class TestDesktopCompositor : public QObject
{
    Q_OBJECT

    xcb_connection_t *connection() const
    {
        return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    }

    // What a compositing manager does as it starts: a window of its own
    // holds the screen's _NET_WM_CM_S0 selection while it runs.
    xcb_window_t claimTheCompositorSelection()
    {
        xcb_connection_t *x = connection();
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
        const xcb_window_t holder = xcb_generate_id(x);
        xcb_create_window(x, XCB_COPY_FROM_PARENT, holder, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray name = "_NET_WM_CM_S0";
        xcb_intern_atom_reply_t *atom =
            xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, quint16(name.size()), name.constData()), nullptr);
        xcb_set_selection_owner(x, holder, atom->atom, XCB_CURRENT_TIME);
        std::free(atom);
        xcb_flush(x);
        return holder;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == u"xcb"_s, "run on an X server (run-with-x-server.sh)");
    }

    void aCompositorsSelectionIsTheAnswer()
    {
        QVERIFY(!desktopComposes());
        const xcb_window_t holder = claimTheCompositorSelection();
        QVERIFY(desktopComposes());
        xcb_destroy_window(connection(), holder);
        xcb_flush(connection());
        QVERIFY(!desktopComposes());
    }
};

int main(int argc, char **argv)
{
    orvella::testsupport::prepareEnvironment();
    // The X server the wrapper started.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    TestDesktopCompositor test;
    QTest::setMainSourcePath(__FILE__);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopcompositor.moc"
