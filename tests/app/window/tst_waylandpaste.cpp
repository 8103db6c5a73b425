// A paste into a field of the window (by key, or of the selection by the
// middle button) and Smart Add, as a client of a Wayland compositor that
// hands the clipboard and the selection to every data device of the program
// with the keyboard (GNOME's), with 200 MB offered by another client
// (wl-copy): the start of the text is read, and the window never takes in
// the rest.

#include "app/editing/itemcopies.h"
#include "app/editing/itemdetail.h"
#include "app/editing/plaintextfield.h"
#include "app/window/detailcolumn.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/quickaddrow.h"
#include "app/window/listsnapshot.h"
#include "app/window/mainwindowfactory.h"
#include "app/window/smartadd.h"
#include "platform/copiedtext.h"
#include "processmemory.h"
#include "toolbartesting.h"
#include "waylandtesting.h"
#include "x11testmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <functional>
#include <memory>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 offered = qint64(200) * 1024 * 1024;

// The memory a paste may add at its peak; see the same figure of the X11
// clipboard's test. A read of the whole 200 MB holds over 600 MiB.
constexpr qint64 pasteAllowance()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(384) << 20;
#else
    return qint64(48) << 20;
#endif
}

enum FieldKind { QuickAddTitle, ItemNote };

} // namespace

class TestWaylandPaste : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;
    QProcess owner;
    QTemporaryFile copied;
    // What is copied, over and over: another month each time, so that a
    // copy is told from the one before, which the compositor may keep
    // offering after its owner ended (GNOME's does).
    QByteArray sentence;
    int copies = 0;

    QString sentenceStart(qsizetype size) const
    {
        return QString::fromLatin1(sentence.repeated(size / sentence.size() + 1).first(size));
    }

    bool buildWindow()
    {
        snapshot = std::make_unique<ListSnapshot>(*fixture.store, fixture.clock);
        built = qobject_cast<MainWindow *>(createMainWindow(fixture.appContext(), *snapshot));
        built->resize(MainWindow::defaultSize);
        built->show();
        return QTest::qWaitForWindowExposed(built);
    }

    // Has wl-copy offer `size` bytes of a sentence as UTF-8 text on the
    // clipboard (or the selection), once the window is shown: it takes the
    // keyboard for a moment to do so, and the compositor names the offer to
    // the window once the keyboard is back; that is known once the sentence's
    // start is read. (Qt's clipboard is no witness: GNOME's compositor names
    // the clipboard to one data device of a program, the newest, which is
    // the program's own.)
    bool offer(qint64 size, CopiedFrom from)
    {
        const QByteArrayList months {"January", "February", "March", "April", "May", "June"};
        const QByteArray month = months.at(copies++ % months.size());
        sentence = month + ": renew the passport. ";
        if (!copied.open())
            return false;
        const QByteArray block = sentence.repeated(36000); // about a megabyte
        for (qint64 written = 0; written < size;) {
            const qint64 piece = std::min<qint64>(block.size(), size - written);
            if (copied.write(block.constData(), piece) != piece)
                return false;
            written += piece;
        }
        copied.close();
        QStringList arguments {u"--foreground"_s, u"--type"_s, u"text/plain;charset=utf-8"_s};
        if (from == CopiedFrom::Selection)
            arguments << u"--primary"_s;
        owner.setStandardInputFile(copied.fileName());
        owner.start(u"wl-copy"_s, arguments);
        if (!owner.waitForStarted())
            return false;
        return QTest::qWaitFor(
            [&] {
                return QCoro::waitFor(readCopiedText(sentence.size(), from))
                    .text.startsWith(QLatin1StringView(month));
            },
            patienceMs);
    }

    // The field of the built window, empty, with the keyboard in it: its
    // widget, where its mouse events go, and its text.
    std::tuple<QWidget *, QWidget *, std::function<QString()>> fieldOf(int kind)
    {
        if (kind == QuickAddTitle) {
            QLineEdit *line = built->findChild<ItemListColumn *>()->quickAddRow()->titleField();
            line->setFocus();
            return {line, line, [line] {
                        return line->text();
                    }};
        }
        fixture.store->listView().setSelection(fixture.store->document().items.first().id());
        auto *column = built->findChild<DetailColumn *>();
        if (!column || !QTest::qWaitFor([column] { return column->itemDetail() != nullptr; }, patienceMs))
            return {};
        auto *note = column->itemDetail()->findChild<PlainTextField *>(u"note"_s);
        if (!note)
            return {};
        note->setTextQuietly(QString());
        note->setFocus();
        return {note, note->viewport(), [note] {
                    return note->text();
                }};
    }

    // Empty while the process held less than `allowance` beyond `before` at
    // its peak since the reset; else what it held.
    static QString heldBeyond(qint64 before, qint64 allowance)
    {
        const qint64 more = statusFigure("VmHWM") - before;
        qInfo("%lld MiB more held at the peak", more >> 20);
        return more < allowance ? QString() : u"%1 MiB more at the peak"_s.arg(more >> 20);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName().startsWith(u"wayland"_s),
                 "runs as a client of a Wayland compositor: its CTest wrapper starts one");
        if (QStandardPaths::findExecutable(u"wl-copy"_s).isEmpty())
            QSKIP("wl-copy is not installed");
        QVERIFY2(resetPeak(), "the kernel lets the peak memory be reset");
    }

    void init()
    {
        QVERIFY(fixture.prepare());
        fixture.signedInStore();
        QVERIFY(buildWindow());
    }

    void cleanup()
    {
        owner.kill();
        owner.waitForFinished(5000);
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
        if (!copied.fileName().isEmpty())
            copied.remove();
    }

    void aPasteReadsOnlyTheStart_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("holds");
        QTest::addColumn<bool>("middleButton");
        const int title = 32767; // a line edit's own most
        QTest::newRow("the quick-add title, by key") << int(QuickAddTitle) << title << false;
        QTest::newRow("an item's note, by key") << int(ItemNote) << int(ItemEditLimits::note) << false;
        QTest::newRow("the quick-add title, the selection") << int(QuickAddTitle) << title << true;
        QTest::newRow("an item's note, the selection") << int(ItemNote) << int(ItemEditLimits::note) << true;
    }

    void aPasteReadsOnlyTheStart()
    {
        QFETCH(int, field);
        QFETCH(int, holds);
        QFETCH(bool, middleButton);
        const auto [widget, mouseTarget, text] = fieldOf(field);
        QVERIFY(widget);
        QVERIFY(offer(offered, middleButton ? CopiedFrom::Selection : CopiedFrom::Clipboard));

        const qint64 before = statusFigure("VmRSS");
        QVERIFY(before > 0);
        QVERIFY(resetPeak());
        if (middleButton)
            QTest::mouseClick(mouseTarget, Qt::MiddleButton, {}, mouseTarget->rect().center());
        else
            QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY(!text().isEmpty());
        QCOMPARE(text().size(), holds);
        QCOMPARE(text(), sentenceStart(holds));
        const QString held = heldBeyond(before, pasteAllowance());
        QVERIFY2(held.isEmpty(), qPrintable(held));
    }

    // Smart Add sends the start of the clipboard and says it was cut, with
    // nothing near the clipboard's size held.
    void smartAddReadsOnlyTheStart()
    {
        QVERIFY(offer(offered, CopiedFrom::Clipboard));
        const qint64 before = statusFigure("VmRSS");
        QVERIFY(resetPeak());
        built->toolbar()->smartAddButton()->click();
        QTRY_VERIFY(!built->state().smartBusy());

        const auto sent = fixture.service->requestsTo(u"api/ai/smart-insert"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(*sent.first().text(u"text"_s), sentenceStart(SmartInsert::maxInputChars));
        QCOMPARE(built->state().smartNotice(), std::optional(SmartAdd::longPasteNotice()));
        const QString held = heldBeyond(before, qint64(48) << 20);
        QVERIFY2(held.isEmpty(), qPrintable(held));
    }

    // A short text is pasted whole: the pipe's end is read, not only a first piece.
    void aShortPasteIsWhole()
    {
        const auto [widget, mouseTarget, text] = fieldOf(QuickAddTitle);
        QVERIFY(widget);
        QVERIFY(offer(90, CopiedFrom::Clipboard));
        QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(text(), sentenceStart(90));
    }
};

ORVELLA_X11_TEST_MAIN(TestWaylandPaste)

#include "tst_waylandpaste.moc"
