// A caret left alone stops blinking, shown, and the next key or click sets it
// blinking again: counted as the timer events the fields receive.

#include "kit/controls/caretrest.h"
#include "testenvironment.h"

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

// Counts the timer events `field` and the objects inside it receive: a
// blinking caret's ticks go to the field's text control.
class TickCount : public QObject
{
public:
    explicit TickCount(QObject *field)
    {
        field->installEventFilter(this);
        for (QObject *inside : field->findChildren<QObject *>())
            inside->installEventFilter(this);
    }
    int count() const { return m_ticks; }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            ++m_ticks;
        return false;
    }

private:
    int m_ticks = 0;
};

constexpr int blink = 200; // the desktop's blink, ms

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
        TickCount ticks(field);

        // Left alone, the caret blinks a while and then stops.
        QTRY_VERIFY(QGuiApplication::styleHints()->cursorFlashTime() == 0);
        QVERIFY(ticks.count() > 0);
        const int atRest = ticks.count();
        // Several blinks' time passes with no tick (a slow machine checks less).
        QTest::qWait(blink * 4);
        QCOMPARE(ticks.count(), atRest);

        // A key sets it blinking again at the desktop's pace.
        QTest::keyClick(field, Qt::Key_B);
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), blink);
        QTRY_VERIFY(ticks.count() > atRest + 1);

        // And so does a click, after the next rest.
        QTRY_VERIFY(QGuiApplication::styleHints()->cursorFlashTime() == 0);
        const int second = ticks.count();
        QTest::mouseClick(plain ? static_cast<QPlainTextEdit *>(field)->viewport() : field, Qt::LeftButton);
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), blink);
        QTRY_VERIFY(ticks.count() > second + 1);
    }
};

ORVELLA_TEST_MAIN(TestCaretRest)
#include "tst_caretrest.moc"
