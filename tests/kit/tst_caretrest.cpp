// A caret left alone stops blinking, shown, and the next key or click sets it
// blinking again: read from the timers the fields have running.

#include "kit/controls/caretrest.h"
#include "testenvironment.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using namespace orvella;
using namespace std::chrono_literals;

namespace {

constexpr int blink = 200; // the desktop's blink, ms

// The blinking timers running for `field` and the text control inside it,
// where a caret's blink is timed: half the desktop's blink each.
int blinkTimers(QObject *field)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    int running = 0;
    QList<QObject *> watched = field->findChildren<QObject *>();
    watched.append(field);
    for (QObject *object : watched) {
        for (const QAbstractEventDispatcher::TimerInfo &timer : dispatcher->registeredTimers(object))
            running += timer.interval == blink / 2 ? 1 : 0;
    }
    return running;
}


} // namespace

class TestCaretRest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QGuiApplication::styleHints()->setCursorFlashTime(blink);
        CaretRest::watch(QCoreApplication::instance(), 300ms);
        // A second watcher is not made: the first one's rest holds.
        CaretRest::watch(QCoreApplication::instance(), 1h);
        QCOMPARE(QCoreApplication::instance()->findChildren<CaretRest *>().size(), 1);
    }

    void theCaretRestsAndWakes_data()
    {
        QTest::addColumn<bool>("plain");
        QTest::newRow("a line field") << false;
        QTest::newRow("a text field") << true;
    }

    void theCaretRestsAndWakes()
    {
        QFETCH(bool, plain);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QWidget *field = plain ? static_cast<QWidget *>(new QPlainTextEdit) : new QLineEdit;
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // Wakes the watcher: the caret blinks from here.
        QTest::keyClick(field, Qt::Key_A);
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), blink);
        QTRY_VERIFY(blinkTimers(field) > 0);

        // Left alone, the caret stops blinking: no blink is timed any more.
        QTRY_VERIFY(QGuiApplication::styleHints()->cursorFlashTime() == 0);
        QCOMPARE(blinkTimers(field), 0);

        // A key sets it blinking again at the desktop's pace.
        QTest::keyClick(field, Qt::Key_B);
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), blink);
        QTRY_VERIFY(blinkTimers(field) > 0);

        // And so does a click, after the next rest.
        QTRY_VERIFY(QGuiApplication::styleHints()->cursorFlashTime() == 0);
        QCOMPARE(blinkTimers(field), 0);
        QTest::mouseClick(plain ? static_cast<QPlainTextEdit *>(field)->viewport() : field, Qt::LeftButton);
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), blink);
        QTRY_VERIFY(blinkTimers(field) > 0);
    }
};

ORVELLA_TEST_MAIN(TestCaretRest)
#include "tst_caretrest.moc"
