// Smart Add and a paste into a field with the clipboard owned by another X
// client (xclip): the start of the text is read, however much is on offer,
// and a clipboard of hundreds of megabytes costs the window neither its
// memory nor its event loop.

#include "processmemory.h"
#include "toolbartesting.h"
#include "app/editing/itemcopies.h"
#include "app/editing/itemdetail.h"
#include "app/editing/plaintextfield.h"
#include "app/window/detailcolumn.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/quickaddrow.h"
#include "app/window/listsnapshot.h"
#include "model/fieldlimits.h"
#include "app/window/mainwindowfactory.h"
#include "app/window/smartadd.h"
#include "testenvironment.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Whether some X client owns the CLIPBOARD selection.
bool clipboardOwned()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 9, "CLIPBOARD"), nullptr);
    if (!atom)
        return false;
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE && owner->owner != 0;
    std::free(owner);
    std::free(atom);
    return owned;
}


const QByteArray sentence = "Renew passport before March. ";

} // namespace

class TestSmartAddClipboard : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;
    QProcess owner;
    QTemporaryFile copied;

    // Has xclip own the clipboard with `size` bytes of the sentence, offered as `target`.
    bool ownClipboard(qint64 size, const QString &target)
    {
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
        owner.start(u"xclip"_s, {u"-selection"_s, u"clipboard"_s, u"-quiet"_s, u"-t"_s, target, copied.fileName()});
        return owner.waitForStarted() && QTest::qWaitFor(clipboardOwned, 60000);
    }

    bool buildWindow()
    {
        snapshot = std::make_unique<ListSnapshot>(*fixture.store, fixture.clock);
        built = qobject_cast<MainWindow *>(createMainWindow(fixture.appContext(), *snapshot));
        built->resize(MainWindow::defaultSize);
        built->show();
        if (!QTest::qWaitForWindowExposed(built))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == u"xcb"_s, "runs on an X server: its CTest wrapper starts one");
        if (QStandardPaths::findExecutable(u"xclip"_s).isEmpty())
            QSKIP("xclip is not installed");
    }

    void init()
    {
        QVERIFY(fixture.prepare());
        fixture.signedInStore();
    }

    void cleanup()
    {
        owner.kill();
        owner.waitForFinished(5000);
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
        copied.remove();
    }

    void theClipboardIsReadOnlyAtItsStart_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("longPaste");
        QTest::newRow("a line") << qint64(sentence.size()) << u"UTF8_STRING"_s << false;
        QTest::newRow("a line, Latin-1 only") << qint64(sentence.size()) << u"STRING"_s << false;
        QTest::newRow("a page") << qint64(sentence.size() * 30) << u"UTF8_STRING"_s << false;
        QTest::newRow("a long paste") << qint64(sentence.size() * 3000) << u"UTF8_STRING"_s << true;
        QTest::newRow("200 MB") << qint64(200) * 1024 * 1024 << u"UTF8_STRING"_s << true;
    }

    void theClipboardIsReadOnlyAtItsStart()
    {
        QFETCH(qint64, size);
        QFETCH(QString, target);
        QFETCH(bool, longPaste);
        QVERIFY(ownClipboard(size, target));
        QVERIFY(buildWindow());

        const qint64 before = statusFigure("VmRSS");
        QVERIFY(before > 0);
        const bool peakKnown = resetPeak();
        built->toolbar()->smartAddButton()->click();
        QVERIFY(built->state().smartBusy());
        QVERIFY(!built->toolbar()->smartAddButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!built->state().smartBusy(), 30000);

        const auto sent = fixture.service->requestsTo(u"api/ai/smart-insert"_s);
        QCOMPARE(sent.size(), 1);
        const qint64 sentChars = std::min<qint64>(size, SmartInsert::maxInputChars);
        const QString expected =
            QString::fromLatin1(sentence.repeated(sentChars / sentence.size() + 1).first(sentChars)).trimmed();
        QCOMPARE(*sent.first().text(u"text"_s), expected);
        QCOMPARE(built->state().smartNotice(),
                 longPaste ? std::optional(SmartAdd::longPasteNotice()) : std::nullopt);
        QVERIFY(built->state().draftOpen());

        // Nothing near the clipboard's size was ever held.
        if (peakKnown) {
            const qint64 peak = statusFigure("VmHWM");
            qInfo("%lld MiB more held at the peak", (peak - before) >> 20);
            QVERIFY2(peak - before < (qint64(48) << 20),
                     qPrintable(u"%1 MiB more at the peak"_s.arg((peak - before) >> 20)));
        }
    }

    // Ctrl+V into a field of the window with 200 MB on the clipboard: the
    // field gets the clipboard's start, cut to what it holds, and the window
    // never takes in the rest.
    void aPasteByKeyReadsOnlyTheStart_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("holds");
        QTest::newRow("the quick-add title") << 0 << 32767; // a line edit's own most
        QTest::newRow("the quick-add who") << 1 << int(FieldLimits::source);
        QTest::newRow("an item's note") << 2 << int(ItemEditLimits::note);
    }

    void aPasteByKeyReadsOnlyTheStart()
    {
        QFETCH(int, field);
        QFETCH(int, holds);
        QVERIFY(ownClipboard(qint64(200) * 1024 * 1024, u"UTF8_STRING"_s));
        QVERIFY(buildWindow());
        auto *list = built->findChild<ItemListColumn *>();
        QVERIFY(list);
        QWidget *target = nullptr;
        std::function<QString()> text;
        if (field < 2) {
            QLineEdit *line = field == 0 ? list->quickAddRow()->titleField() : list->quickAddRow()->whoField();
            target = line;
            text = [line] { return line->text(); };
        } else {
            fixture.store->setSelection(fixture.store->document().items.first().id());
            auto *column = built->findChild<DetailColumn *>();
            QVERIFY(column);
            QTRY_VERIFY(column->itemDetail());
            auto *note = column->itemDetail()->findChild<PlainTextField *>(u"note"_s);
            QVERIFY(note);
            note->setTextQuietly(QString());
            target = note;
            text = [note] { return note->text(); };
        }
        QVERIFY(target->isVisible());
        target->setFocus();

        const qint64 before = statusFigure("VmRSS");
        QVERIFY(before > 0);
        const bool peakKnown = resetPeak();
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!text().isEmpty(), 30000);
        const QString pasted = text();
        QCOMPARE(pasted.size(), holds);
        QCOMPARE(pasted, QString::fromLatin1(sentence.repeated(holds / sentence.size() + 1).first(holds)));
        if (peakKnown) {
            const qint64 peak = statusFigure("VmHWM");
            qInfo("%lld MiB more held at the peak", (peak - before) >> 20);
            // AddressSanitizer keeps freed blocks in quarantine (up to 256 MiB)
            // with a shadow of each, so a sanitized build holds what the field's
            // own work on the pasted start freed; a paste of the whole 200 MB
            // holds over 600 MiB either way.
#if defined(__SANITIZE_ADDRESS__)
            const qint64 bound = qint64(384) << 20;
#else
            const qint64 bound = qint64(48) << 20;
#endif
            QVERIFY2(peak - before < bound, qPrintable(u"%1 MiB more at the peak"_s.arg((peak - before) >> 20)));
        }
    }
};

int main(int argc, char **argv)
{
    orvella::testsupport::prepareEnvironment();
    // The X server the wrapper started: the clipboard belongs to it.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestSmartAddClipboard test;
    QTest::setMainSourcePath(__FILE__);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smartaddclipboard.moc"
