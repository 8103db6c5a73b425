// The rows of the connections pane's lists: what each shows, and that the
// trash button, the context menu and the keyboard only ask for a revocation.

#include "app/account/connectionlist.h"
#include "app/account/connectionlistmodel.h"
#include "app/account/connectionrow.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "renders.h"
#include "testenvironment.h"

#include <QAction>
#include <QApplication>
#include <QHoverEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// Shows a ConnectionList of three sample devices and checks its model's texts, its height, its
// painting and its answers to mouse, keys and menu. init() builds a fresh list for each test, and
// tests that need other tokens or the other divider style build their own. The interaction tests
// count revokeRequested signals and read the token out of them, which is why TokenInfo is declared
// as a metatype. trashCentre() finds the painted button through the row geometry, since there is
// no child widget to click.
Q_DECLARE_METATYPE(orvella::TokenInfo)

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// The tests count on this order and these hashes. The first device is the current one, with a name
// and both dates; the second has no name and was never used; the third has a creation date that
// cannot be read.
QList<TokenInfo> sampleDevices()
{
    return {
        TokenInfo {u"a"_s, u"Work laptop"_s, u"2026-01-05T09:00:00Z"_s, u"2026-03-14T08:00:00.120Z"_s, true,
                   u"device"_s},
        TokenInfo {u"b"_s, std::nullopt, u"2026-02-11T09:00:00Z"_s, std::nullopt, false, u"device"_s},
        TokenInfo {u"c"_s, u"Phone"_s, u"broken"_s, u"2026-03-01T10:00:00Z"_s, false, u"device"_s},
    };
}

// Gives a point in viewport coordinates, ready for a mouse event. It fits lists with dividers only
// between rows, like the one init() builds.
QPoint trashCentre(ConnectionList &list, int row)
{
    const QModelIndex index = list.model()->index(row, 0);
    // With three rows, rows 0 and 1 have a divider and row 2 has none.
    const bool withDivider = row + 1 < list.model()->rowCount();
    // The divider is the lowest pixel of the item and not part of the row proper, so it is taken
    // off before the geometry is worked out.
    const QRect item = list.visualRect(index).adjusted(0, 0, 0, withDivider ? -1 : 0);
    return ConnectionRowGeometry::of(item, index.data().toString(),
                                     index.data(ConnectionListModel::CurrentRole).toBool())
        .trash.center();
}

} // namespace

class TestConnectionRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        list = std::make_unique<ConnectionList>(u"Sign out"_s, false);
        // The width is set before the tokens arrive. The height of 10 is only a start, since
        // setTokens() changes it, and the second resize keeps the height the list arrived at.
        list->resize(420, 10);
        list->setTokens(sampleDevices());
        list->resize(420, list->height());
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    }
    void cleanup() { list.reset(); }

    void rowsShowNameSubtitleAndTip()
    {
        const QAbstractItemModel &model = *list->model();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0, 0).data().toString(), u"Work laptop"_s);
        // A missing name is replaced by a word, so the row is never without a label.
        QCOMPARE(model.index(1, 0).data().toString(), u"Untitled"_s);
        QCOMPARE(model.index(0, 0).data(ConnectionListModel::SubtitleRole).toString(),
                 u"created Jan 5, 2026 · last used Mar 14, 2026"_s);
        // The unreadable creation date leaves its half empty, while the separator and the last use
        // stay.
        QCOMPARE(model.index(2, 0).data(ConnectionListModel::SubtitleRole).toString(),
                 u" · last used Mar 1, 2026"_s);
        QCOMPARE(model.index(1, 0).data(Qt::ToolTipRole).toString(), u"Sign this device out"_s);
        QVERIFY(model.index(0, 0).data(ConnectionListModel::CurrentRole).toBool());
        QVERIFY(!model.index(1, 0).data(ConnectionListModel::CurrentRole).toBool());
    }

    // A reader hears which row is this computer once, in words rather than
    // the badge's capitals spelled out.
    void aReaderHearsThisComputerOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("heard");
        // The words are added only for the current device, and only when its name does not say
        // them already. The third row has the same name but is not current, and it reads like the
        // second.
        QTest::newRow("this computer, named") << u"Work laptop"_s << true
                                              << u"Work laptop, this computer, created Jan 5, 2026"_s;
        QTest::newRow("this computer, named so") << u"This computer"_s << true
                                                 << u"This computer, created Jan 5, 2026"_s;
        QTest::newRow("another device") << u"This computer"_s << false << u"This computer, created Jan 5, 2026"_s;
    }
    void aReaderHearsThisComputerOnce()
    {
        QFETCH(QString, name);
        QFETCH(bool, current);
        QFETCH(QString, heard);
        ConnectionList connections(u"Sign out"_s, false);
        connections.setTokens(
            {TokenInfo {u"a"_s, name, u"2026-01-05T09:00:00Z"_s, std::nullopt, current, u"device"_s}});
        const QString text = connections.model()->index(0, 0).data(Qt::AccessibleTextRole).toString();
        // Only the beginning is compared. The text goes on after the separator with the last use,
        // which is not this test's concern.
        QVERIFY2(text.startsWith(heard + u" \u00B7 "_s), qPrintable(text));
        QVERIFY2(!text.contains(u"THIS COMPUTER"_s), qPrintable(text));
    }

    void dividersOnlyBetweenDevicesButAfterEveryConnection()
    {
        const int row = ConnectionRowGeometry::height();
        // Three devices have two dividers of one pixel, between the rows only.
        QCOMPARE(list->height(), 3 * row + 2);
        ConnectionList connections(u"Revoke"_s, true);
        connections.setTokens(sampleDevices().mid(0, 2));
        // Two connections also come to two extra pixels, but here because the last row has a
        // divider as well. Dividers only between rows would give one.
        QCOMPARE(connections.height(), 2 * row + 2);
        QCOMPARE(connections.model()->index(0, 0).data(Qt::ToolTipRole).toString(),
                 u"Revoke this connection"_s);
    }

    void trashButtonAsksOnceAndNameDoesNothing()
    {
        QSignalSpy asked(list.get(), &ConnectionList::revokeRequested);
        // Twenty pixels from the left lies over the name, well away from the button.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(20, list->visualRect(list->model()->index(1, 0)).center().y()));
        QCOMPARE(asked.size(), 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, trashCentre(*list, 1));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().first().value<TokenInfo>().hash, u"b"_s);
        // A press that started elsewhere does not count when released on the button.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        // Press and release are on the same row here, so it is the button itself that must have
        // been pressed, not just its row.
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, trashCentre(*list, 0));
        QCOMPARE(asked.size(), 1);
    }

    void contextMenuAndKeyboardAsk()
    {
        QSignalSpy asked(list.get(), &ConnectionList::revokeRequested);
        // The menu is handed over to the caller, which deletes it below.
        QMenu *menu = list->contextMenuFor(2);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), u"Sign out"_s);
        menu->actions().first()->trigger();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.last().first().value<TokenInfo>().hash, u"c"_s);
        delete menu;

        list->setFocus();
        list->setCurrentIndex(list->model()->index(1, 0));
        // The keys pressed without a thought never end a connection.
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(list.get(), key);
        QCOMPARE(asked.size(), 1);
        // Delete acts on the current row, so the earlier keys must not have moved it.
        QCOMPARE(list->currentIndex().row(), 1);
        QTest::keyClick(list.get(), Qt::Key_Delete);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.last().first().value<TokenInfo>().hash, u"b"_s);

        // Shift+F10 offers the current row's revocation.
        QTest::keyClick(list.get(), Qt::Key_F10, Qt::ShiftModifier);
        QMenu *shown = nullptr;
        // The popup may open only after the key event has returned. The assignment sits inside the
        // condition so that every try looks again.
        QTRY_VERIFY((shown = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        QCOMPARE(shown->actions().size(), 1);
        shown->actions().first()->trigger();
        // Triggering an action from code does not close the menu as a click would, so the test
        // closes it.
        shown->close();
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked.last().first().value<TokenInfo>().hash, u"b"_s);
    }

    void hoverTurnsTheTrashRed()
    {
        const Palette &light = Palette::light();
        const QPoint trash = trashCentre(*list, 1);
        // Counts the pixels in a 25 by 25 square around the button whose three channel differences
        // from the overdue red add up to less than 60. Antialiased edges near that red count too.
        const auto redPixels = [&] {
            const QImage image = list->grab().toImage();
            int count = 0;
            for (int y = trash.y() - 12; y <= trash.y() + 12; ++y)
                for (int x = trash.x() - 12; x <= trash.x() + 12; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    count += qAbs(c.red() - light.overdue.red()) + qAbs(c.green() - light.overdue.green()) +
                                qAbs(c.blue() - light.overdue.blue()) <
                            60
                        ? 1
                        : 0;
                }
            return count;
        };
        // The count compares with the light scheme's red, so the list has to be painted in that
        // scheme.
        list->setPalette(qtPalette(ColorScheme::Light));
        // Shows that the row has no such red of its own, so any found later comes from the hover.
        QCOMPARE(redPixels(), 0);
        // The offscreen platform sends no hover of its own: the view gets what a pointer would give it.
        QHoverEvent enter(QEvent::HoverEnter, trash, trash, QPoint(-1, -1));
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QHoverEvent move(QEvent::HoverMove, trash, trash, trash);
        QCoreApplication::sendEvent(list->viewport(), &move);
        // The repaint need not have happened when sendEvent() returns, so the count is retried.
        QTRY_VERIFY(redPixels() > 0);
    }

    void picturesInBothSchemes()
    {
        // The pictures are only saved for looking at; the test fails if the window is not exposed
        // or a file cannot be written.
        for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
            QWidget frame;
            frame.setPalette(qtPalette(scheme));
            frame.setAutoFillBackground(true);
            auto *layout = new QVBoxLayout(&frame);
            // The frame is the parent, so the list goes with it at the end of each round.
            auto *rows = new ConnectionList(u"Sign out"_s, false, &frame);
            rows->setTokens(sampleDevices());
            layout->addWidget(rows);
            // The list's height depends on its tokens, so the frame is sized after they are set,
            // with 24 pixels to spare for the layout's margins.
            frame.resize(440, rows->height() + 24);
            frame.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            const QString name = scheme == ColorScheme::Dark ? u"dark"_s : u"light"_s;
            QVERIFY(frame.grab().save(testsupport::renderPath(u"conn-rows-"_s + name + u".png"_s)));
        }
    }

private:
    std::unique_ptr<ConnectionList> list;
};

ORVELLA_TEST_MAIN(TestConnectionRows)
#include "tst_connections_rows.moc"
