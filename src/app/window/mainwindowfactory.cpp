#include "app/window/mainwindowfactory.h"

#include "app/account/tokensetupview.h"
#include "app/context/alertdialog.h"
#include "app/context/windowcontext.h"
#include "app/editing/itemdetail.h"
#include "app/window/detailcolumn.h"
#include "app/window/keyboardhome.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/itemlistview.h"
#include "app/window/list/quickaddrow.h"
#include "app/window/list/searchrow.h"
#include "app/window/mainwindow.h"
#include "app/window/mainwindowstate.h"
#include "app/window/quickaddbinding.h"
#include "app/window/sidepanes.h"
#include "app/window/undotoast.h"
#include "app/window/windowoverlays.h"
#include "app/window/windowtexts.h"
#include "kit/controls/caretrest.h"
#include "kit/controls/fieldfocusfirst.h"
#include "kit/controls/fieldleavesquietly.h"
#include "kit/controls/focusnamenotices.h"
#include "kit/controls/keyboardmenu.h"
#include "kit/controls/lateshortcutkeys.h"
#include "kit/controls/lineeditaccess.h"
#include "kit/controls/popupfocus.h"
#include "kit/controls/popupsleavewithwindow.h"
#include "kit/controls/popupreading.h"
#include "kit/controls/returnpressesbuttons.h"
#include "kit/text/boundedpaste.h"
#include "kit/text/readertooltips.h"
#include "platform/linkopener.h"
#include "platform/waylandclipboard.h"
#include "store/store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace orvella {

QWidget *createMainWindow(const AppContext &app, ListSnapshot &snapshot, AppCommands commands)
{
    // Before any widget: every tool tip set from here on reaches screen readers as words.
    ReaderToolTips::watch(QCoreApplication::instance());
    // A paste by key into any field reads only the clipboard's start.
    BoundedPaste::watch(QCoreApplication::instance());
    // On Wayland it reads through the program's own data device, which must
    // be there before the keyboard first comes to a window.
    WaylandDataDevice::keepFor(*QCoreApplication::instance());
    // A screen reader hears a text field named as the keyboard enters it.
    FieldFocusFirst::watch(QCoreApplication::instance());
    // Leaving a field whose text is selected, only the next control is heard.
    FieldLeavesQuietly::watch(QCoreApplication::instance());
    // A screen reader hears the new words of the control the keyboard is on.
    FocusNameNotices::watch(QCoreApplication::instance());
    // A screen reader speaks a line field to its last letter.
    readLineFieldsWhole();
    // Shift+F10 opens the menu of whatever has the keyboard.
    MenuKeys::watch(QCoreApplication::instance());
    // A menu opened by Alt and a letter stays open when a reader delays the Alt.
    LateShortcutKeys::watch(QCoreApplication::instance());
    // A menu's opening and closing is not told as the window coming back.
    PopupFocus::watch(QCoreApplication::instance());
    // A popup closes when its window is moved or resized under it.
    PopupsLeaveWithWindow::watch(QCoreApplication::instance());
    // Nor is the keyboard's way back from a popup told as a return to the window.
    readPopupsWithinTheirControls();
    // A caret left alone stops blinking, and the program sleeps while nobody works in it.
    CaretRest::watch(QCoreApplication::instance());
    auto *window = new MainWindow(app);
    window->setCommands(std::move(commands));
    window->setListSnapshot(snapshot);
    auto *list = new ItemListColumn(window->context(), snapshot);
    // The selected item deleted, the row that takes its place is selected,
    // where the keyboard and the editor go on from, not the list's top.
    const auto deleteWithUndo = [window, list, &store = app.store,
                                 &choices = app.listView](const Item &item) {
        const std::optional<QString> beside =
            choices.selection() == item.id() ? list->itemBeside(item.id()) : std::nullopt;
        window->deleteWithUndo(item);
        if (beside && !choices.selection() && store.item(*beside))
            choices.setSelection(*beside);
    };
    QObject::connect(list, &ItemListColumn::deleteRequested, window, deleteWithUndo);
    window->setListColumn(list);
    window->setRowAfterTick([home = QPointer<ItemListColumn>(list)](const QString &key) -> std::optional<QString> {
        return home ? home->rowAfterTick(key) : std::nullopt;
    });
    bindQuickAdd(*list->quickAddRow(), window->state());
    auto *column = new DetailColumn(window->context(), window->state(), deleteWithUndo);
    // Signing out from the connections pane asks about an unsaved edit first, as every sign-out does.
    installSidePanes(*column, [owner = QPointer<MainWindow>(window)](std::function<void()> proceed) {
        return owner && owner->askBeforeLeaving(Leaving::SignOut, std::move(proceed));
    });
    const QPointer<ItemListColumn> home(list);
    column->setFocusHomes(
        [home] {
            if (home)
                home->listView()->setFocus(Qt::OtherFocusReason);
        },
        [home] {
            if (home)
                home->quickAddRow()->titleField()->setFocus(Qt::OtherFocusReason);
        });
    window->setDetailColumn(column);
    // Return on a row takes the keyboard into the row's editor, shown for
    // it where a side pane stood; a new-task form keeps what was typed in it.
    QObject::connect(list, &ItemListColumn::editRequested, column, [window, column] {
        if (column->draftPane())
            return;
        window->state().setPaneOpen(true);
        if (!column->itemDetail())
            window->context().router.setScreen(std::nullopt);
        ItemDetail *editor = column->itemDetail();
        QWidget *title = editor ? editor->findChild<QWidget *>(QStringLiteral("title")) : nullptr;
        if (!title)
            return;
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        title->setFocus(Qt::TabFocusReason);
    });
    // The toast's Undo sits over the list's foot and comes right after it:
    // one Tab after a delete, well inside the seconds the toast stays.
    QAbstractButton *undo = window->overlays()->toast()->undoButton();
    QWidget::setTabOrder(list->listView(), undo);
    // Undone from the keyboard, the keyboard goes back to the list the task
    // returns to, not on to whatever follows the vanishing toast. Whether it
    // was the keyboard is known at the press: by the click the toast may be gone.
    auto byKeyboard = std::make_shared<bool>(false);
    QObject::connect(undo, &QAbstractButton::pressed, list,
                     [undo, byKeyboard] { *byKeyboard = undo->hasFocus(); });
    QObject::connect(undo, &QAbstractButton::clicked, list, [home, byKeyboard] {
        if (home && std::exchange(*byKeyboard, false))
            home->listView()->setFocus(Qt::OtherFocusReason);
    });
    // Ctrl+Z takes the offered deletion back from anywhere in the window
    // (from the AI pane the toast's Undo is many Tabs away), and the keyboard
    // goes with it to the list, as from the toast. A text field with the
    // keyboard takes the key first, for its own typing.
    // An edit Escape dropped comes back where the keyboard still is, in the
    // editor's field, to type on.
    auto *undoKey = new QShortcut(QKeySequence::Undo, window);
    const QPointer<DetailColumn> details(column);
    QObject::connect(undoKey, &QShortcut::activated, list, [undo, home, details] {
        if (!undo->isVisible() || !undo->isEnabled())
            return;
        const QPointer<QWidget> from = QApplication::focusWidget();
        undo->click();
        ItemDetail *editor = details ? details->itemDetail() : nullptr;
        if (from && editor && editor->isAncestorOf(from) && from->isVisible())
            return;
        if (home)
            home->listView()->setFocus(Qt::ShortcutFocusReason);
    });
    // The desktop's keys for finding and closing: Ctrl+F takes the keyboard
    // to the search field with its words chosen, to type over; Ctrl+W closes
    // the window as its close button does, to the tray.
    auto *findKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), window);
    QObject::connect(findKey, &QShortcut::activated, list, [home] {
        QLineEdit *search = home ? home->searchRow()->searchField() : nullptr;
        if (!search || !search->isVisible() || !search->isEnabled())
            return;
        search->setFocus(Qt::ShortcutFocusReason);
        search->selectAll();
    });
    auto *closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), window);
    QObject::connect(closeKey, &QShortcut::activated, window, &QWidget::close);
    keepKeyboardHome(window, list->listView(), column);
    // Whenever the welcome came, at start or after signing in, the user
    // starts from the list, not from the first control of the toolbar.
    const auto keyboardToList = [home] {
        if (home)
            sendKeyboardToList(home->listView());
    };
    QObject::connect(window, &MainWindow::welcomeLeaving, list, keyboardToList);
    QObject::connect(window, &MainWindow::signInPageLeftWithKeyboard, list, keyboardToList);
    new ReturnPressesButtons(window);
    window->setSignedOutPageBuilder([window] { return new TokenSetupView(window->context()); });
    // A link the desktop had no browser for is said over the window,
    // rather than a click that does nothing.
    app.links.setFailureHandler(
        [owner = QPointer<MainWindow>(window), shown = std::make_shared<QPointer<AlertDialog>>()](const QUrl &) {
            if (!owner || *shown)
                return;
            auto *alert = new AlertDialog(QString::fromUtf16(WindowTexts::noBrowserTitle), owner);
            alert->setObjectName(u"noBrowser"_s);
            alert->setMessage(QString::fromUtf16(WindowTexts::noBrowserMessage));
            alert->addAnswer(u"OK"_s, QDialogButtonBox::AcceptRole);
            alert->setAttribute(Qt::WA_DeleteOnClose);
            *shown = alert;
            alert->open();
        });
    return window;
}

} // namespace orvella
