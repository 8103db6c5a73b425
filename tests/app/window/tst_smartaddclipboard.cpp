// Smart Add and a paste into a field (by key, from the field's edit menu, of
// the selection by the middle button) with the clipboard or the selection
// owned by another X client (xclip): the start of the text is read, however
// much is on offer, and hundreds of megabytes cost the window neither its
// memory nor its event loop.

#include "app/editing/itemcopies.h"
#include "app/editing/itemdetail.h"
#include "app/editing/plaintextfield.h"
#include "app/window/detailcolumn.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/quickaddrow.h"
#include "app/window/listsnapshot.h"
#include "app/window/mainwindowfactory.h"
#include "app/window/smartadd.h"
#include "model/fieldlimits.h"
#include "loopturns.h"
#include "processmemory.h"
#include "x11testmain.h"
#include "toolbartesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <xcb/xcb.h>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Whether some X client owns the selection named `name` (CLIPBOARD, PRIMARY).
bool selectionOwned(const QByteArray &name)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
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

// The start of `size` characters of the sentence over and over.
QString sentenceStart(qsizetype size)
{
    return QString::fromLatin1(sentence.repeated(size / sentence.size() + 1).first(size));
}

// A menu's entries as the user sees them: text, the shortcut beside it
// (given in the text after a tab or as the entry's shortcut), and whether
// it may be chosen; a rule for a separator.
QStringList entriesOf(const QMenu &menu)
{
    QStringList entries;
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator()) {
            entries << u"----"_s;
            continue;
        }
        QString shown = action->text();
        if (!action->shortcut().isEmpty() && !shown.contains(u'\t'))
            shown += u'\t' + action->shortcut().toString(QKeySequence::NativeText);
        entries << shown + (action->isEnabled() ? u" [on]"_s : u" [off]"_s);
    }
    return entries;
}

QAction *entryNamed(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text().section(u'\t', 0, 0) == text)
            return action;
    }
    return nullptr;
}

// The memory a paste may add at its peak. AddressSanitizer keeps freed
// blocks in quarantine (up to 256 MiB) with a shadow of each, so a sanitized
// build holds what the field's own work on the pasted start freed; a paste
// of the whole 200 MB holds over 600 MiB either way.
constexpr qint64 pasteAllowance()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(384) << 20;
#else
    return qint64(48) << 20;
#endif
}

// Empty while the process held less than `allowance` beyond `before` at its
// peak since the peak figure was reset (or where the kernel cannot reset
// it); else what it held.
QString heldBeyond(qint64 before, bool peakKnown, qint64 allowance)
{
    if (!peakKnown)
        return {};
    const qint64 more = statusFigure("VmHWM") - before;
    qInfo("%lld MiB more held at the peak", more >> 20);
    return more < allowance ? QString() : u"%1 MiB more at the peak"_s.arg(more >> 20);
}

// A field of the window to paste into: where its mouse events go (a text
// edit's viewport) and its text.
struct Field
{
    QWidget *widget = nullptr;
    QWidget *mouseTarget = nullptr;
    std::function<QString()> text;
};

enum FieldKind { QuickAddTitle, QuickAddWho, ItemNote };

// How a paste is asked for: Ctrl+V, the field's edit menu, or the middle
// button (the X selection).
enum class PasteBy { Key, Menu, Selection };

} // namespace

Q_DECLARE_METATYPE(PasteBy)

class TestSmartAddClipboard : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;
    QProcess owner;
    QTemporaryFile copied;

    // Has xclip own the clipboard (or `selection`) with `size` bytes of the
    // sentence, offered as `target`.
    bool ownClipboard(qint64 size, const QString &target, const QString &selection = u"clipboard"_s)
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
        owner.start(u"xclip"_s,
                    {u"-selection"_s, selection, u"-quiet"_s, u"-t"_s, target, copied.fileName()});
        const QByteArray name = selection.toUpper().toLatin1();
        return owner.waitForStarted() &&
            QTest::qWaitFor([&name] { return selectionOwned(name); }, patienceMs);
    }

    // The field of the built window, empty, with the keyboard in it.
    Field fieldOf(int kind)
    {
        auto *list = built->findChild<ItemListColumn *>();
        if (!list)
            return {};
        if (kind != ItemNote) {
            QLineEdit *line =
                kind == QuickAddTitle ? list->quickAddRow()->titleField() : list->quickAddRow()->whoField();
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

    // The edit menu the field's right button (or the Menu key) opens, once it is shown.
    static QMenu *editMenuOf(const Field &field, QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse)
    {
        // The event the window system makes of the right button or the Menu
        // key: QTest's own clicks go to the widget straight, without one. The
        // key's goes to the field with the keyboard.
        QWidget *asked = reason == QContextMenuEvent::Mouse ? field.mouseTarget : field.widget;
        const QPoint at = asked->rect().center();
        QContextMenuEvent event(reason, at, asked->mapToGlobal(at));
        QApplication::sendEvent(asked, &event);
        QMenu *shown = nullptr;
        const bool opened = QTest::qWaitFor(
            [&] {
                for (QMenu *menu : field.widget->findChildren<QMenu *>()) {
                    if (menu->isVisible())
                        shown = menu;
                }
                return shown != nullptr;
            },
            patienceMs);
        return opened ? shown : nullptr;
    }

    // Stops the owner, so that nothing asked of it is answered until it is
    // released: a read of ours must wait for it with the loop turning.
    bool holdOwner() { return owner.state() == QProcess::Running && ::kill(pid_t(owner.processId()), SIGSTOP) == 0; }
    bool releaseOwner() { return ::kill(pid_t(owner.processId()), SIGCONT) == 0; }

    // Has xclip own the clipboard with `text` as UTF-8.
    bool ownClipboardWith(const QByteArray &text)
    {
        if (!copied.open() || copied.write(text) != text.size())
            return false;
        copied.close();
        owner.start(u"xclip"_s, {u"-selection"_s, u"clipboard"_s, u"-quiet"_s, copied.fileName()});
        return owner.waitForStarted() &&
            QTest::qWaitFor([] { return selectionOwned("CLIPBOARD"); }, patienceMs);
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
        QVERIFY2(QGuiApplication::platformName() == u"xcb"_s,
                 "runs on an X server: its CTest wrapper starts one");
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
        if (!copied.fileName().isEmpty())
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
        QTRY_VERIFY(!built->state().smartBusy());

        const auto sent = fixture.service->requestsTo(u"api/ai/smart-insert"_s);
        QCOMPARE(sent.size(), 1);
        const qint64 sentChars = std::min<qint64>(size, SmartInsert::maxInputChars);
        const QString expected =
            QString::fromLatin1(sentence.repeated(sentChars / sentence.size() + 1).first(sentChars))
                .trimmed();
        QCOMPARE(*sent.first().text(u"text"_s), expected);
        QCOMPARE(built->state().smartNotice(),
                 longPaste ? std::optional(SmartAdd::longPasteNotice()) : std::nullopt);
        QVERIFY(built->state().draftOpen());

        // Nothing near the clipboard's size was ever held.
        const QString held = heldBeyond(before, peakKnown, qint64(48) << 20);
        QVERIFY2(held.isEmpty(), qPrintable(held));
    }

    // A paste into a field of the window with 200 MB on offer, by Ctrl+V, from
    // the field's edit menu or of the selection by the middle button: the
    // field gets the start of the text, cut to what it holds, and the window
    // never takes in the rest. The menu opens knowing Paste may be chosen,
    // and the menu's and the selection's reads are waited for with the event
    // loop turning.
    void aPasteReadsOnlyTheStart_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("holds");
        QTest::addColumn<PasteBy>("by");
        const int title = 32767; // a line edit's own most
        QTest::newRow("the quick-add title, by key") << int(QuickAddTitle) << title << PasteBy::Key;
        QTest::newRow("the quick-add who, by key") << int(QuickAddWho) << int(FieldLimits::source) << PasteBy::Key;
        QTest::newRow("an item's note, by key") << int(ItemNote) << int(ItemEditLimits::note) << PasteBy::Key;
        QTest::newRow("the quick-add title, from the menu") << int(QuickAddTitle) << title << PasteBy::Menu;
        QTest::newRow("the quick-add who, from the menu")
            << int(QuickAddWho) << int(FieldLimits::source) << PasteBy::Menu;
        QTest::newRow("an item's note, from the menu") << int(ItemNote) << int(ItemEditLimits::note) << PasteBy::Menu;
        QTest::newRow("the quick-add title, the selection") << int(QuickAddTitle) << title << PasteBy::Selection;
        QTest::newRow("an item's note, the selection")
            << int(ItemNote) << int(ItemEditLimits::note) << PasteBy::Selection;
    }

    void aPasteReadsOnlyTheStart()
    {
        QFETCH(int, field);
        QFETCH(int, holds);
        QFETCH(PasteBy, by);
        QVERIFY(ownClipboard(qint64(200) * 1024 * 1024, u"UTF8_STRING"_s,
                             by == PasteBy::Selection ? u"primary"_s : u"clipboard"_s));
        QVERIFY(buildWindow());
        const Field target = fieldOf(field);
        QVERIFY(target.widget);
        QVERIFY(target.widget->isVisible());

        const qint64 before = statusFigure("VmRSS");
        QVERIFY(before > 0);
        const bool peakKnown = resetPeak();
        std::optional<LoopTurns> turns;
        switch (by) {
        case PasteBy::Key:
            QTest::keyClick(target.widget, Qt::Key_V, Qt::ControlModifier);
            break;
        case PasteBy::Selection:
            turns.emplace();
            QVERIFY(holdOwner());
            QTest::mouseClick(target.mouseTarget, Qt::MiddleButton, {}, target.mouseTarget->rect().center());
            break;
        case PasteBy::Menu: {
            QMenu *menu = editMenuOf(target);
            QVERIFY(menu);
            QAction *paste = entryNamed(*menu, u"&Paste"_s);
            QVERIFY(paste);
            QVERIFY(paste->isEnabled());
            turns.emplace();
            QVERIFY(holdOwner());
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
            break;
        }
        }
        if (turns) {
            // The owner could not answer during the press, so the read was
            // still waiting when the press was done: it ends later, with the
            // loop turning, however fast or slow the machine is.
            QVERIFY(target.text().isEmpty());
            QVERIFY(releaseOwner());
        }
        QTRY_VERIFY(!target.text().isEmpty());
        if (turns)
            QVERIFY(turns->count() > 0);
        const QString pasted = target.text();
        QCOMPARE(pasted.size(), holds);
        QCOMPARE(pasted, sentenceStart(holds));
        const QString held = heldBeyond(before, peakKnown, pasteAllowance());
        QVERIFY2(held.isEmpty(), qPrintable(held));
    }

    // The edit menu shows what Qt's own shows, entry for entry, in every
    // state of the field; only Paste is told from the forms on offer instead
    // of the text.
    void theEditMenuIsQtsOwn_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("offered"); // what xclip offers; none: nobody owns the clipboard
        for (const auto &[kind, name] :
             {std::pair(int(QuickAddTitle), "a line"), std::pair(int(ItemNote), "a note")}) {
            QTest::addRow("%s, text copied", name) << kind << u"UTF8_STRING"_s;
            QTest::addRow("%s, Latin-1 text copied", name) << kind << u"STRING"_s;
            QTest::addRow("%s, an image copied", name) << kind << u"image/png"_s;
            QTest::addRow("%s, nothing copied", name) << kind << QString();
        }
    }

    void theEditMenuIsQtsOwn()
    {
        QFETCH(int, field);
        QFETCH(QString, offered);
        if (!offered.isEmpty())
            QVERIFY(ownClipboard(sentence.size(), offered));
        QVERIFY(buildWindow());
        const Field target = fieldOf(field);
        QVERIFY(target.widget);
        auto *line = qobject_cast<QLineEdit *>(target.widget);
        auto *plain = qobject_cast<QPlainTextEdit *>(target.widget);
        QVERIFY(line || plain);

        const auto compareMenus = [&](const char *state) {
            QPointer<QMenu> ours = editMenuOf(target);
            QVERIFY2(ours, state);
            const QStringList shown = entriesOf(*ours);
            ours->close();
            QTRY_VERIFY(!ours);
            const std::unique_ptr<QMenu> qts(line ? line->createStandardContextMenu()
                                                  : plain->createStandardContextMenu());
            QCOMPARE(shown, entriesOf(*qts));
            QVERIFY2(shown.contains(offered == u"image/png"_s || offered.isEmpty()
                                        ? u"&Paste\tCtrl+V [off]"_s
                                        : u"&Paste\tCtrl+V [on]"_s),
                     qPrintable(shown.join(u", ")));
        };
        compareMenus("empty");
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(target.widget, u"Renew"_s);
        compareMenus("typed");
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(target.widget, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(target.widget, Qt::Key_Left, Qt::ShiftModifier);
        compareMenus("part selected");
        if (QTest::currentTestFailed())
            return;
        QTest::keySequence(target.widget, QKeySequence::SelectAll);
        compareMenus("all selected");
        if (QTest::currentTestFailed())
            return;
        QTest::keySequence(target.widget, QKeySequence::Undo);
        compareMenus("undone");
        if (QTest::currentTestFailed())
            return;
    }

    // A short paste by any way lands where it should and is one step to undo
    // and redo, as the field's own paste is.
    void aShortPasteIsOneStepToUndo_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("way");
        for (const auto &[kind, name] :
             {std::pair(int(QuickAddTitle), "a line"), std::pair(int(ItemNote), "a note")}) {
            QTest::addRow("%s, by key", name) << kind << u"key"_s;
            QTest::addRow("%s, from the menu", name) << kind << u"menu"_s;
            QTest::addRow("%s, from the menu by keyboard", name) << kind << u"menu key"_s;
            QTest::addRow("%s, the selection", name) << kind << u"middle"_s;
        }
    }

    void aShortPasteIsOneStepToUndo()
    {
        QFETCH(int, field);
        QFETCH(QString, way);
        QVERIFY(ownClipboard(sentence.size(), u"UTF8_STRING"_s,
                             way == u"middle"_s ? u"primary"_s : u"clipboard"_s));
        QVERIFY(buildWindow());
        const Field target = fieldOf(field);
        QVERIFY(target.widget);
        QTest::keyClicks(target.widget, u"Todo: "_s);
        QCOMPARE(target.text(), u"Todo: "_s);

        if (way == u"key"_s) {
            QTest::keyClick(target.widget, Qt::Key_V, Qt::ControlModifier);
        } else if (way == u"menu"_s) {
            QMenu *menu = editMenuOf(target);
            QVERIFY(menu);
            QAction *paste = entryNamed(*menu, u"&Paste"_s);
            QVERIFY(paste);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
        } else if (way == u"menu key"_s) {
            QMenu *menu = editMenuOf(target, QContextMenuEvent::Keyboard);
            QVERIFY(menu);
            QTest::keyClick(menu, Qt::Key_P); // its mnemonic: "&Paste"
        } else {
            QTest::mouseClick(target.mouseTarget, Qt::MiddleButton, {}, target.mouseTarget->rect().center());
        }
        const QString pasted = u"Todo: "_s + QString::fromLatin1(sentence);
        QTRY_COMPARE(target.text(), pasted);
        QTest::keyClicks(target.widget, u"now"_s);
        QCOMPARE(target.text(), pasted + u"now"_s);

        // What was typed after the paste, then the paste, never what was
        // typed before it; and back. A text edit's own paste takes what is
        // typed right after it into its step, a line edit's doesn't.
        const bool typingOwnStep = qobject_cast<QLineEdit *>(target.widget) != nullptr;
        if (typingOwnStep) {
            QTest::keySequence(target.widget, QKeySequence::Undo);
            QCOMPARE(target.text(), pasted);
        }
        QTest::keySequence(target.widget, QKeySequence::Undo);
        QCOMPARE(target.text(), u"Todo: "_s);
        QTest::keySequence(target.widget, QKeySequence::Redo);
        if (typingOwnStep) {
            QCOMPARE(target.text(), pasted);
            QTest::keySequence(target.widget, QKeySequence::Redo);
        }
        QCOMPARE(target.text(), pasted + u"now"_s);
    }

    // The item's due-day picker (a spin box) opens its own menu with its
    // steps, pastes a copied date from it, and with 200 MB on offer opens it
    // without reading any.
    void theDuePickersMenuPastesWithoutReadingAll_data()
    {
        QTest::addColumn<bool>("huge");
        QTest::newRow("a date copied") << false;
        QTest::newRow("200 MB copied") << true;
    }

    void theDuePickersMenuPastesWithoutReadingAll()
    {
        QFETCH(bool, huge);
        const QDate pasted = fixture.clock.now().date().addDays(40);
        QVERIFY(buildWindow());
        fixture.store->listView().setSelection(fixture.store->document().items.first().id());
        auto *column = built->findChild<DetailColumn *>();
        QVERIFY(column);
        QTRY_VERIFY(column->itemDetail());
        auto *picker = column->itemDetail()->findChild<QDateEdit *>(u"duePicker"_s);
        QVERIFY(picker);
        if (!picker->isVisible())
            column->itemDetail()->findChild<QAbstractButton *>(u"setDue"_s)->click();
        QTRY_VERIFY(picker->isVisible());
        const QDate before = picker->date();
        QVERIFY(before != pasted);
        QVERIFY(huge ? ownClipboard(qint64(200) * 1024 * 1024, u"UTF8_STRING"_s)
                     : ownClipboardWith(pasted.toString(picker->displayFormat()).toUtf8()));
        auto *line = picker->findChild<QLineEdit *>();
        QVERIFY(line);
        picker->setFocus();
        picker->selectAll();

        const qint64 memoryBefore = statusFigure("VmRSS");
        const bool peakKnown = resetPeak();
        QMenu *menu = editMenuOf({picker, line, [line] {
                                      return line->text();
                                  }});
        QVERIFY(menu);
        const QString held = heldBeyond(memoryBefore, peakKnown, pasteAllowance());
        QVERIFY2(held.isEmpty(), qPrintable(held));
        const QStringList entries = entriesOf(*menu);
        QCOMPARE(entries.mid(entries.size() - 5),
                 QStringList({u"&Select All [on]"_s, u"----"_s, u"&Step up [on]"_s, u"Step &down [on]"_s,
                              u"----"_s}));
        QAction *paste = entryNamed(*menu, u"&Paste"_s);
        QVERIFY(paste);
        QVERIFY(paste->isEnabled());
        if (huge)
            return;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
        QTRY_COMPARE(picker->date(), pasted);
    }
};

ORVELLA_X11_TEST_MAIN(TestSmartAddClipboard)

#include "tst_smartaddclipboard.moc"
