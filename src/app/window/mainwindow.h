// app/window: the main window (frame, split, toolbar, detail column, overlays, dialogs, menus, list).
#pragma once

#include "app/context/windowcontext.h"
#include "app/window/appcommands.h"
#include "app/window/leavingquestion.h"

#include <QMainWindow>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

class QStackedWidget;

namespace orvella {

class AppMenus;
class Item;
class ListSnapshot;
class AlertDialog;
class ItemDetail;
class MainToolbar;
class MainWindowState;
class SplitView;
class UndoCenter;
class WelcomeSheet;
class WindowDialogs;
class WindowOverlays;
class WindowReactions;
class WindowUndo;

// The program's main window. Without a token it shows the signed-out page;
// with one, the signed-in area: the list and detail columns with the seam
// between them, the badges and the undo toast over them, and the reactions
// and dialogs that keep it in step with the store. A first-run welcome sheet
// may sit over either. The window deletes itself when closed; only the
// detail column's share of the width outlives it, in the preferences.
//
// The screens other parts build go into its slots: the signed-out page, the
// list column and the detail column. Each setter takes the widget over and
// deletes the placeholder or the widget it replaces.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize defaultSize {940, 600};
    static constexpr QSize minimumContentSize {860, 460};
    static constexpr std::chrono::milliseconds undoWindow {6000};

    explicit MainWindow(const AppContext &app, QWidget *parent = nullptr);
    ~MainWindow() override;

    // What every screen inside this window is handed.
    const WindowContext &context() const { return m_context; }
    MainWindowState &state() const { return *m_state; }
    UndoCenter &undo() const { return *m_undo; }

    // Deletes the item and, once the delete stands, offers to undo it on the toast.
    void deleteWithUndo(const Item &item);
    // Drafts what the clipboard holds into the new-task form.
    void smartAdd();

    // The program's routes for the menus and the toolbar's settings entry.
    // Quit asks first while the editor holds an unsaved edit.
    void setCommands(AppCommands commands);

    // While the editor holds an unsaved edit, asks whether to save it before
    // the user quits or signs out, and runs `leave` once answered Save or
    // Discard, `stay` on Cancel; true then. False, having done nothing,
    // where there is nothing to ask about.
    bool askBeforeLeaving(Leaving leaving, std::function<void()> leave, std::function<void()> stay = {});

    void setSignedOutPage(QWidget *page);
    // The same page built only when it first has to show: most launches are
    // signed in and never need it.
    void setSignedOutPageBuilder(std::function<QWidget *()> build);
    void setListColumn(QWidget *column);
    // Where the list puts the keyboard after a tick takes the selected row off it.
    void setRowAfterTick(std::function<std::optional<QString>(const QString &)> rowAfterTick);
    // The list's run of the queries, which the window's rules read too.
    void setListSnapshot(ListSnapshot &snapshot);
    void setDetailColumn(QWidget *column);

    QWidget *signedOutPage() const { return m_signedOut; }
    QWidget *connectedPage() const { return m_connected; }
    SplitView *split() const { return m_split; }
    WindowOverlays *overlays() const { return m_overlays; }
    WindowUndo *undoActions() const { return m_undoActions; }
    WelcomeSheet *welcomeSheet() const { return m_welcome; }
    // Shown only with the signed-in content.
    MainToolbar *toolbar() const { return m_toolbar; }
    AppMenus *menus() const { return m_menus; }
    // Present only while the signed-in content is shown.
    WindowDialogs *dialogs() const;

Q_SIGNALS:
    // The welcome sheet is about to go: where the keyboard lands in the
    // window is set now, before the window has it back.
    void welcomeLeaving();
    // Signed in from the sign-in page while the keyboard was on it: the
    // keyboard, taken off the page as it went, belongs in the window now.
    void signInPageLeftWithKeyboard();

protected:
    void showEvent(QShowEvent *event) override;
    // Closed with an unsaved edit (to the tray), the window only hides:
    // opened again, it shows the editor as it was.
    void closeEvent(QCloseEvent *event) override;

private:
    void followToken();
    void buildSignedOutPage();
    void placeSignedOutPage(QWidget *page);
    void updateTitle();
    void followWelcome();

    AppContext m_app;
    UndoCenter *m_undo;
    WindowContext m_context;
    MainWindowState *m_state;
    QStackedWidget *m_pages;
    QWidget *m_connected;
    QPointer<QWidget> m_signedOut;
    std::function<QWidget *()> m_buildSignedOut;
    // The page shown now came from the builder (and is dropped on signing in).
    bool m_signedOutBuilt = false;
    SplitView *m_split;
    WindowOverlays *m_overlays;
    WindowUndo *m_undoActions;
    WelcomeSheet *m_welcome;
    AppCommands m_commands;
    MainToolbar *m_toolbar;
    AppMenus *m_menus;
    QPointer<WindowReactions> m_reactions;
    std::function<std::optional<QString>(const QString &)> m_rowAfterTick;
    QPointer<ListSnapshot> m_snapshot;
    QPointer<WindowDialogs> m_dialogs;
    QPointer<AlertDialog> m_leaving;
};

} // namespace orvella
