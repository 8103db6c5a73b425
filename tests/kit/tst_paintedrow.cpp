// The pieces every painted list shares: a click on a painted control is a
// press and a release on the same control of the same row, followed as the
// model moves the row; a control's hit area reaches where it should and no
// further; one line cut to its room never spills out of it; a tool tip
// shows its text as written and lasts as long as the pointer stays where it
// was given for.

#include "kit/drawing/paintedrow.h"
#include "testenvironment.h"

#include <QFont>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QToolTip>
#include <QWidget>

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

enum class Part { Check, Flag };

QStandardItemModel *rowsModel(QObject *parent, int count)
{
    auto *model = new QStandardItemModel(parent);
    for (int i = 0; i < count; ++i)
        model->appendRow(new QStandardItem(u"Row %1"_s.arg(i)));
    return model;
}

// The pixels of `image` outside `rect` that differ from `ground`.
int paintedOutside(const QImage &image, const QRect &rect, QRgb ground)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!rect.contains(x, y) && image.pixel(x, y) != ground)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestPaintedRow : public QObject
{
    Q_OBJECT

private slots:
    void clickNeedsTheSameControlOfTheSameRow_data()
    {
        QTest::addColumn<int>("pressRow");
        QTest::addColumn<std::optional<Part>>("pressOn");
        QTest::addColumn<int>("releaseRow");
        QTest::addColumn<std::optional<Part>>("releaseOn");
        QTest::addColumn<bool>("acts");
        const std::optional<Part> check = Part::Check;
        const std::optional<Part> flag = Part::Flag;
        const std::optional<Part> none;
        QTest::newRow("same control, same row") << 1 << check << 1 << check << true;
        QTest::newRow("dragged to the other control") << 1 << check << 1 << flag << false;
        QTest::newRow("dragged off every control") << 1 << check << 1 << none << false;
        QTest::newRow("dragged to the next row") << 1 << check << 2 << check << false;
        QTest::newRow("pressed beside the control") << 1 << none << 1 << check << false;
    }

    void clickNeedsTheSameControlOfTheSameRow()
    {
        QFETCH(int, pressRow);
        QFETCH(std::optional<Part>, pressOn);
        QFETCH(int, releaseRow);
        QFETCH(std::optional<Part>, releaseOn);
        QFETCH(bool, acts);
        QObject owner;
        QStandardItemModel *model = rowsModel(&owner, 4);
        ControlPress<Part> press;
        press.press(model->index(pressRow, 0), pressOn);
        QCOMPARE(press.isPressed(model->index(pressRow, 0)), pressOn.has_value());
        QCOMPARE(press.release(model->index(releaseRow, 0), releaseOn), acts);
        // The release ends the press, whatever it hit: a second one does nothing.
        QVERIFY(!press.isPressed(model->index(pressRow, 0)));
        QVERIFY(!press.release(model->index(pressRow, 0), pressOn));
    }

    void pressFollowsItsRowAsTheModelChanges()
    {
        QObject owner;
        QStandardItemModel *model = rowsModel(&owner, 3);
        ControlPress<> press;

        // A row put in above moves the pressed one down: the release over the
        // same item acts, one over the row now where it was does not.
        press.press(model->index(1, 0), true);
        model->insertRow(0, new QStandardItem(u"New"_s));
        QVERIFY(press.isPressed(model->index(2, 0)));
        QVERIFY(!press.isPressed(model->index(1, 0)));
        QVERIFY(!press.release(model->index(1, 0), true));
        press.press(model->index(1, 0), true);
        model->insertRow(0, new QStandardItem(u"Newer"_s));
        QVERIFY(press.release(model->index(2, 0), true));

        // Rows shown anew take the press with them: the row at the same place
        // is another item.
        press.press(model->index(1, 0), true);
        model->clear();
        model->appendRow(new QStandardItem(u"A"_s));
        model->appendRow(new QStandardItem(u"B"_s));
        QVERIFY(!press.isPressed(model->index(1, 0)));
        QVERIFY(!press.release(model->index(1, 0), true));
    }

    void hitAreaReachesBeyondWhatIsPainted()
    {
        const QRectF painted(10.5, 20, 16, 16);
        QVERIFY(hitsControl(painted, painted.center()));
        QVERIFY(!hitsControl(painted, QPointF(7.5, 28)));
        QVERIFY(hitsControl(painted, QPointF(7.5, 28), 3));
        QVERIFY(hitsControl(painted, QPointF(29.5, 39), 3));
        QVERIFY(!hitsControl(painted, QPointF(29.6, 28), 3));
        // What tests and screen readers are given holds the whole hit area.
        QVERIFY(controlRect(painted, 3).contains(hitArea(painted, 3).toRect()));

        // Whole pixels: the last pixel of a QRect is in it, the next is not.
        const QRect button(40, 10, 20, 10);
        QVERIFY(hitsControl(button, QPoint(59, 19)));
        QVERIFY(!hitsControl(button, QPoint(60, 19)));
        QVERIFY(hitsControl(button, QPoint(63, 23), 4));
        QVERIFY(!hitsControl(button, QPoint(64, 23), 4));
    }

    void aControlNotPaintedIsNeverHit()
    {
        // A row without the control (a note has no button) gives an empty
        // rectangle at the origin: grown by its reach it must still be hit
        // nowhere, or a click in the list's corner would act on that row.
        for (const QPoint at : {QPoint(0, 0), QPoint(-1, -1), QPoint(2, 3), QPoint(-4, -4)}) {
            QVERIFY(!hitsControl(QRect(), at, 4));
            QVERIFY(!hitsControl(QRectF(), QPointF(at), 4));
        }
        QVERIFY(controlRect(QRectF(), 4).isNull());
    }

    void pointerStepsOfMouseEvents()
    {
        const QPointF at(12, 7);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent right(QEvent::MouseButtonRelease, at, at, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);

        const PointerStep pressed = PointerStep::of(press);
        QVERIFY(pressed.isPress() && pressed.left);
        QCOMPARE(pressed.at, at);
        // A double click presses again only where a row asks for it.
        QCOMPARE(PointerStep::of(twice).kind, PointerStep::Other);
        QVERIFY(PointerStep::of(twice, true).isPress());
        const PointerStep released = PointerStep::of(right);
        QVERIFY(released.isRelease() && !released.left);
        QCOMPARE(PointerStep::of(move).kind, PointerStep::Other);
    }

    void elidedLineStaysInItsRect_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        const QString latin = u"Send the signed lease back to the letting agent before the end of the month"_s;
        const QString hebrew = u"\u05E9\u05DC\u05D7 \u05D0\u05EA \u05D4\u05D7\u05D5\u05D6\u05D4 "
                               u"\u05D4\u05D7\u05EA\u05D5\u05DD \u05D1\u05D7\u05D6\u05E8\u05D4 "
                               u"\u05DC\u05E1\u05D5\u05DB\u05DF \u05DC\u05E4\u05E0\u05D9 \u05E1\u05D5\u05E3 "
                               u"\u05D4\u05D7\u05D5\u05D3\u05E9"_s;
        const int line = int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
        QTest::newRow("left to right") << latin << line;
        QTest::newRow("right to left") << hebrew << line;
        QTest::newRow("mixed, right aligned") << (hebrew + u" 2026 "_s + latin) << int(Qt::AlignRight | Qt::AlignVCenter);
        QTest::newRow("with a line break") << (latin + u"\n"_s + latin) << line;
    }

    void elidedLineStaysInItsRect()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        const QFont font(u"DejaVu Sans"_s, 11);
        for (const int width : {0, 1, 30, 90, 200}) {
            QImage image(260, 40, QImage::Format_RGB32);
            image.fill(Qt::white);
            const QRect rect(20, 10, width, QFontMetrics(font).height());
            {
                QPainter painter(&image);
                paintElidedLine(painter, rect, text, font, Qt::black, flags);
            }
            // A pixel of room for antialiasing at either end.
            QVERIFY2(paintedOutside(image, rect.adjusted(-1, -1, 1, 1), qRgb(255, 255, 255)) == 0,
                     qPrintable(u"width %1"_s.arg(width)));
        }
    }

    // A tip given for one area of a widget (a row, a control) goes when the
    // pointer leaves that area; one given for the whole widget stays while
    // the pointer moves over it; no text takes any tip away.
    void toolTipLastsWhileThePointerStaysInItsArea_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("moveTo");
        QTest::addColumn<bool>("stays");
        const QRect row(0, 0, 300, 40);
        QTest::newRow("row, moved along it") << row << QPoint(250, 30) << true;
        QTest::newRow("row, moved to the next row") << row << QPoint(20, 60) << false;
        QTest::newRow("whole widget") << QRect() << QPoint(20, 60) << true;
    }

    void toolTipLastsWhileThePointerStaysInItsArea()
    {
        QFETCH(QRect, area);
        QFETCH(QPoint, moveTo);
        QFETCH(bool, stays);
        QWidget widget;
        widget.resize(300, 120);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));

        const QPoint at(20, 20);
        const QHelpEvent help(QEvent::ToolTip, at, widget.mapToGlobal(at));
        showControlToolTip(help, &widget, u"<b>Call</b> Ann"_s, area);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains(u"&lt;b&gt;Call&lt;/b&gt; Ann"_s), qPrintable(QToolTip::text()));

        QMouseEvent move(QEvent::MouseMove, QPointF(moveTo), QPointF(widget.mapToGlobal(moveTo)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &move);
        if (stays) {
            // The tip goes on a timer of its own when it goes: give it time to.
            QTest::qWait(600);
            QVERIFY(QToolTip::isVisible());
        } else {
            QTRY_VERIFY(!QToolTip::isVisible());
        }

        showControlToolTip(help, &widget, QString(), area);
        QTRY_VERIFY(!QToolTip::isVisible());
    }
};

ORVELLA_TEST_MAIN(TestPaintedRow)
#include "tst_paintedrow.moc"
