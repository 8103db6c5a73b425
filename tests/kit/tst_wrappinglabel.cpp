// Text wrapped over a capped number of lines: the last one shown ends in an
// ellipsis, the label asks for no more height than those lines, and a text
// that fits is left whole.

#include "kit/text/wrappinglabel.h"
#include "testenvironment.h"

#include <QFontMetrics>
#include <QImage>

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

const QString ellipsis = u"\u2026"_s;
const QString longText = u"I read the notes from this week's meetings and tidied what they settled: a few new "
                         u"tasks, one done, one renamed and one no longer needed."_s;

} // namespace

class TestWrappingLabel : public QObject
{
    Q_OBJECT

private slots:
    void capsItsLines_data()
    {
        QTest::addColumn<int>("cap");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");
        QTest::newRow("one line, long") << 1 << longText << true;
        QTest::newRow("two lines, long") << 2 << longText << true;
        QTest::newRow("two lines, short") << 2 << u"Planning assistant"_s << false;
        QTest::newRow("no cap") << 0 << longText << false;
    }

    void capsItsLines()
    {
        QFETCH(int, cap);
        QFETCH(QString, text);
        QFETCH(bool, cut);
        WrappingLabel label;
        label.setText(text);
        label.setMaximumLines(cap);
        const int width = 200;
        label.resize(width, label.heightForWidth(width));

        const QStringList lines = label.lines();
        QCOMPARE(label.isCut(), cut);
        QVERIFY(!lines.isEmpty());
        if (cap > 0)
            QVERIFY2(lines.size() <= cap, qPrintable(lines.join(u'|')));
        QCOMPARE(lines.last().endsWith(ellipsis), cut);
        const QFontMetrics metrics(label.font());
        for (const QString &line : lines)
            QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= width, qPrintable(line));
        if (!cut) {
            // Nothing of the text is lost.
            QCOMPARE(lines.join(QString()).simplified(), text.simplified());
        } else {
            // The height asked for is that of the lines shown, not of the whole text.
            WrappingLabel whole;
            whole.setText(text);
            QVERIFY(label.heightForWidth(width) < whole.heightForWidth(width));
            QVERIFY(label.heightForWidth(width) <= cap * metrics.lineSpacing() + 2);
        }
    }

    // A text written on several lines shows them as written, each line
    // starting a line of its own.
    void aLineBreakStartsALine()
    {
        WrappingLabel label;
        label.setText(u"Call\nAna\nnow"_s);
        label.resize(400, label.heightForWidth(400));
        const QStringList lines = label.lines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.first().trimmed(), u"Call"_s);
        QVERIFY(label.heightForWidth(400) >= 3 * QFontMetrics(label.font()).height());
    }

    // An alert's message is selectable so that an error can be copied: what
    // the mouse selects must show as selected.
    void aSelectionShows()
    {
        WrappingLabel label;
        label.setTextInteractionFlags(Qt::TextSelectableByMouse);
        label.setText(longText);
        QPalette palette = label.palette();
        const QColor highlight(0, 120, 215);
        palette.setColor(QPalette::Highlight, highlight);
        label.setPalette(palette);
        label.resize(240, label.heightForWidth(240));
        const auto highlighted = [&] {
            const QImage image = label.grab().toImage();
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    count += image.pixelColor(x, y) == highlight;
            return count;
        };
        QCOMPARE(highlighted(), 0);
        label.setSelection(0, 20);
        QVERIFY(label.hasSelectedText());
        QVERIFY(highlighted() > 100);
    }
};

ORVELLA_TEST_MAIN(TestWrappingLabel)
#include "tst_wrappinglabel.moc"
