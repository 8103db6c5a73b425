// The explorer: random sequences of presses through the window the program
// builds, against the stand-in, on an X server under a window manager and
// with a screen reader's bridge up. A seed chooses each step: a click on a
// control (half of them in the detail column: the editor's buttons, a
// pane's), a click into a text field (the search, the quick-add row, a
// field of the editor or a pane), a row, a card or a line (now and then a
// double-click), a tick on a task's box with a second click there a moment
// later, a key (Tab,
// Shift+Tab, Return, Space, Escape, Delete, arrows, Page keys, the Menu key,
// Ctrl+N, letters), a pane opened or closed (each tab of the AI pane,
// Connections), a save the service refuses, or a reply that arrives
// meanwhile (a newer update, a briefing, a task sent by someone, a change
// made on another device). A menu left open is mostly closed first, and a
// step with nothing of its kind to press presses a key instead. After
// every step:
// - each request the service received names what the user was looking at
//   when the press began, and asks what the control pressed or holding the
//   keyboard offers; a click on a row or a key on a list acts on that row
//   or card alone, and a second click after a tick on the task ticked;
// - text typed into the editor, the new-task form, a review's title or the
//   Send to popover's note is still there unless the user let it go by a
//   discard asked for (Escape in the editor, Revert, the form's Cancel or
//   Add, "Later", the task saved, done or deleted, another task chosen, the
//   popover closed); a refusal, a reply, a newer update (the title goes
//   with its line), a dialog or a pane lets nothing go;
// - the editor leaves a task with typed text only for another task the
//   user chose (a click or key on the list's rows or a briefing's cards,
//   an Undo taken), and then offers the edit back on the undo toast; a
//   search or a filter that hides the task chooses nothing;
// - the screen reader's cell for the row with the keyboard names that row;
// - a click on a row, card or line of a list takes the keyboard there;
// - a task marked done or deleted leaves the keyboard off the editor's
//   buttons of the task shown next.
//
// By default the seeds that found faults run; where ORVELLA_EXPLORE_SEEDS
// (200) or ORVELLA_EXPLORE_FIRST_SEED (1) is set, that many seeds from that
// one run instead. ORVELLA_EXPLORE_STEPS steps (300) each;
// ORVELLA_EXPLORE_SEED=<n> replays one
// seed, printing its steps as it goes; ORVELLA_EXPLORE_DARK=1 runs in the
// dark scheme. A failing seed prints its steps and
// the line that replays it; ORVELLA_EXPLORE_KEEP_GOING=1 runs the others
// too and lists every failing seed.

#include "explorerwatch.h"
#include "app/account/sharedinboxpane.h"
#include "app/ai/aipanetab.h"
#include "app/ai/briefingcardlist.h"
#include "app/ai/briefingcardmodel.h"
#include "app/context/panerouter.h"
#include "app/editing/editingtexts.h"
#include "app/window/detailcolumn.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/list/itemrowdelegate.h"
#include "app/window/mainwindow.h"
#include "app/window/mainwindowstate.h"
#include "kit/text/limitedtext.h"
#include "mainwindowtesting.h"
#include "shownmainwindow.h"
#include "userdoubleclick.h"
#include "x11testmain.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QScreen>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>

#include <memory>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

int setting(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value >= 0 ? value : fallback;
}

// Whether `typed` is still in `text`, its letters in order: typing after
// the caret was moved back may have put others among them.
bool stillThere(const QString &text, const QString &typed)
{
    qsizetype at = 0;
    for (const QChar letter : typed) {
        at = text.indexOf(letter, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

QJsonObject newItem(const QString &title)
{
    return {{u"title"_s, title},         {u"section"_s, u"action"_s}, {u"channel"_s, u"email"_s},
            {u"priority"_s, u"medium"_s}, {u"links"_s, QJsonArray {}}};
}

// Text typed into a field that keeps it, and where to find it again.
struct Typed
{
    enum class Kind { Editor, Draft, Review, Note };
    Kind kind;
    QString text;
    QPointer<QWidget> field;
    QString subject; // the item in the editor; the update reviewed
    QString line; // the review's line
    std::optional<WireDelta> change {}; // what the review's line does, whatever its reason
};

// What a review's line does, without the agent's reason for it.
WireDelta changeOf(WireDelta delta)
{
    std::visit(
        [](auto &change) {
            if constexpr (requires { change.reason; })
                change.reason.reset();
        },
        delta.value);
    return delta;
}

} // namespace

class TestWindowExplorer : public QObject
{
    Q_OBJECT

    MainWindowFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;
    QRandomGenerator random;
    QStringList steps;
    QList<Typed> typed;
    QSet<QString> deleted;
    // A menu, question or popover a step opened, with what the user looked at then.
    QList<QPair<QPointer<QWidget>, Looking>> asked;
    int proposals = 0;
    // A list whose row a step clicked, where the keyboard could stay away.
    QPointer<QAbstractItemView> clickedRowOf;
    // What the user let go in this step, and only that: the editor's edits
    // of these tasks (Escape in the editor, its Revert), the new-task
    // form's (its Cancel or Add, Escape or Return in it).
    QSet<QString> discardedEdits;
    bool draftAnswered = false;
    // The stand-in refuses this step's saves: what was typed stays.
    bool savesRefused = false;
    // This step chose a task: a click or key on the list's rows or a
    // briefing's cards, or an Undo taken (which shows the task it puts back).
    bool choseTask = false;
    // What the undo toast offered during this step.
    QStringList offeredBack;

    template<typename T>
    T *pick(const QList<T *> &from)
    {
        return from.isEmpty() ? nullptr : from.at(qsizetype(random.bounded(quint32(from.size()))));
    }

    // Where a click or key can land now: a popup that is up, else a modal
    // question, else the main window.
    QWidget *reachableWindow() const
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup;
        if (QWidget *modal = QApplication::activeModalWidget())
            return modal;
        return built;
    }

    template<typename W>
    QList<W *> reachable() const
    {
        QList<W *> found;
        QWidget *window = reachableWindow();
        if (!window)
            return found;
        for (W *widget : window->findChildren<W *>())
            if (widget->isVisible() && widget->isEnabled() && !widget->visibleRegion().isEmpty())
                found << widget;
        return found;
    }

    void settle()
    {
        // Each answer may start the next request (a keyring read, then the
        // call): quiet means no reply outstanding over a few turns of the loop.
        int quiet = 0;
        QElapsedTimer waited;
        waited.start();
        while (quiet < 4 && waited.elapsed() < patienceMs) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // Smart Add reads the clipboard before its form opens: the X
            // server's answer comes late on a loaded machine.
            const bool busy = !fixture.session->findChildren<QNetworkReply *>().isEmpty() ||
                (built && built->state().smartBusy());
            quiet = busy ? 0 : quiet + 1;
        }
    }

    Looking lookingNow()
    {
        Looking now;
        if (auto *column = built->findChild<ItemListColumn *>()) {
            QAbstractItemView *list = column->listView();
            if (std::optional<QString> id = itemAtRow(list, list->currentIndex().row()))
                now.items << *id;
        }
        for (ItemDetail *editor : built->findChildren<ItemDetail *>())
            if (editor->isVisible() && editor->item())
                now.items << editor->item()->id();
        for (ReviewPane *review : built->findChildren<ReviewPane *>())
            if (review->isVisible())
                now.reviews << review->proposal().createdAtRaw.value_or(QString());
        for (PeopleRowList *cards : built->findChildren<PeopleRowList *>())
            if (cards->isVisible() && cards->hasFocus() && cards->currentIndex().isValid())
                now.cards << cards->rows().at(cards->currentIndex().row()).id;
        for (BriefingCardList *briefing : built->findChildren<BriefingCardList *>())
            if (briefing->isVisible() && briefing->hasFocus() && briefing->currentIndex().isValid())
                now.items << briefing->cards()->card(briefing->currentIndex().row()).target;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *popover = qobject_cast<SendTaskPopover *>(top); popover && popover->isVisible())
                if (auto *picker = popover->findChild<QComboBox *>(u"picker"_s))
                    now.people << picker->currentData().toString();
        asked.removeIf([](const auto &entry) { return !entry.first || !entry.first->isVisible(); });
        for (const auto &entry : std::as_const(asked))
            now.add(entry.second);
        return now;
    }

    // A click on a control of the window (or of what is up over it).
    void clickControl(Looking &looking, Offer &offer)
    {
        static const QRegularExpression leaves(u"sign out|delete account|disconnect|revoke|quit|settings"_s,
                                               QRegularExpression::CaseInsensitiveOption);
        QList<QAbstractButton *> buttons = reachable<QAbstractButton>();
        buttons.removeIf([](QAbstractButton *button) {
            return leaves.match(button->text()).hasMatch() || leaves.match(button->toolTip()).hasMatch();
        });
        // The detail column's controls (the editor's buttons, a pane's)
        // are few beside the toolbar's and the list's: half the clicks go there.
        QList<QAbstractButton *> detail = buttons;
        detail.removeIf([](QAbstractButton *button) { return !enclosing<DetailColumn>(button); });
        QAbstractButton *button = !detail.isEmpty() && random.bounded(2) == 0 ? pick(detail) : pick(buttons);
        if (!button)
            return;
        noteLetGo(button, std::nullopt);
        const bool twice = random.bounded(8) == 0;
        steps << (twice ? u"double-click "_s : u"click "_s) + named(button);
        offer = offerOf(button, true);
        choseTask = choosesTask(button);
        if (twice)
            doubleClickAsAUser(button, button->rect().center());
        else
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        (void)looking;
    }

    // A click into a text field, where the next letters go: the search,
    // the quick-add row, a field of the editor or a pane (half the clicks
    // go to the detail column's, as for the buttons).
    void clickField(Offer &offer)
    {
        QList<QWidget *> fields;
        // A date's or a choice's own line takes no words.
        for (QLineEdit *line : reachable<QLineEdit>())
            if (!line->isReadOnly() && !enclosing<QAbstractSpinBox>(line) && !enclosing<QComboBox>(line))
                fields << line;
        for (QPlainTextEdit *plain : reachable<QPlainTextEdit>())
            if (!plain->isReadOnly())
                fields << plain;
        for (QTextEdit *rich : reachable<QTextEdit>())
            if (!rich->isReadOnly())
                fields << rich;
        QList<QWidget *> detail = fields;
        detail.removeIf([](QWidget *field) { return !enclosing<DetailColumn>(field); });
        QWidget *field = !detail.isEmpty() && random.bounded(2) == 0 ? pick(detail) : pick(fields);
        if (!field)
            return;
        QWidget *surface = field;
        if (auto *scrolled = qobject_cast<QAbstractScrollArea *>(field))
            surface = scrolled->viewport();
        const QRect shown = surface->visibleRegion().boundingRect();
        if (shown.isEmpty())
            return;
        steps << u"click into "_s + named(field);
        offer = offerOf(field, true);
        QTest::mouseClick(surface, Qt::LeftButton, {}, shown.center());
    }

    // A click on a row, card or line of a painted list.
    void clickRow(Looking &looking, Offer &offer)
    {
        QList<QAbstractItemView *> views = reachable<QAbstractItemView>();
        views.removeIf([](QAbstractItemView *view) { return view->model() == nullptr || view->model()->rowCount() == 0; });
        QAbstractItemView *view = pick(views);
        if (!view)
            return;
        QWidget *port = view->viewport();
        const QRect shown = port->visibleRegion().boundingRect();
        if (shown.width() < 2 || shown.height() < 2)
            return;
        const QPoint at(shown.left() + int(random.bounded(shown.width())),
                        shown.top() + int(random.bounded(shown.height())));
        // A point under something the window lays over the list (the undo
        // toast, a notice) is that thing's: a double-click, handed to the
        // window, would press it, not the row.
        if (QWidget *top = port->window(), *hit = top->childAt(port->mapTo(top, at));
            hit != port && !port->isAncestorOf(hit))
            return;
        const QModelIndex index = view->indexAt(at);
        if (std::optional<QString> id = itemAtRow(view, index.row()))
            looking.items << *id;
        if (auto *cards = qobject_cast<PeopleRowList *>(view); cards && index.isValid())
            looking.cards << cards->rows().at(index.row()).id;
        // A briefing's card answers for the task it names.
        if (auto *briefing = qobject_cast<BriefingCardList *>(view); briefing && index.isValid())
            looking.items << briefing->cards()->card(index.row()).target;
        offer = offerOf(view, true, index.row());
        choseTask = choosesTask(view);
        const int how = int(random.bounded(10));
        steps << (how == 0 ? u"double-click"_s : how == 1 ? u"right-click"_s : u"click"_s) + u" row "_s +
                QString::number(index.row()) + u" at "_s + QString::number(at.x()) + u","_s +
                QString::number(at.y()) + u" of "_s + named(view);
        if (how == 0)
            doubleClickAsAUser(port, at);
        else if (how == 1) {
            QTest::mousePress(port, Qt::RightButton, {}, at);
            QTest::mouseRelease(port, Qt::RightButton, {}, at);
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at, port->mapToGlobal(at));
            QApplication::sendEvent(port, &menu);
        } else {
            // A single click acts on the row under the pointer alone.
            if (index.isValid() && !QApplication::activePopupWidget())
                aimAt(looking, view, index.row());
            // A row the keyboard can reach by Tab but not by a click keeps
            // the keyboard wherever it was: the next key would act there.
            if (index.isValid() && (view->focusPolicy() & Qt::TabFocus) &&
                !(view->focusPolicy() & Qt::ClickFocus))
                clickedRowOf = view;
            QTest::mouseClick(port, Qt::LeftButton, {}, at);
        }
    }

    // What a press on `control` lets go as the user means it to: a click
    // (no key) or a key on a control of the editor or the new-task form.
    void noteLetGo(QWidget *control, std::optional<Qt::Key> key)
    {
        if (!control)
            return;
        const bool pressed = !key || *key == Qt::Key_Space || *key == Qt::Key_Return;
        const bool button = qobject_cast<QAbstractButton *>(control) != nullptr;
        if (auto *editor = enclosing<ItemDetail>(control); editor && editor->item()) {
            if (key == Qt::Key_Escape || (button && pressed && control->objectName() == u"revert"))
                discardedEdits << editor->item()->id();
        }
        if (selfOrEnclosing<DraftPane>(control)) {
            const bool answers = button && pressed &&
                (control->objectName() == u"cancel" || control->objectName() == u"add");
            if (answers || key == Qt::Key_Escape || (key == Qt::Key_Return && !button))
                draftAnswered = true;
        }
    }

    // Whether a press on `control` chooses the task shown: a row of the
    // list, a briefing's card (it shows the task it names), the undo
    // toast's Undo (it shows the task it puts back).
    static bool choosesTask(QWidget *control)
    {
        if (qobject_cast<ItemListView *>(control) || qobject_cast<BriefingCardList *>(control))
            return true;
        const auto *button = qobject_cast<QAbstractButton *>(control);
        return button && button->text().remove(u'&') == u"Undo";
    }

    // The press acts on row `row` of `view` alone: the task or card on it.
    void aimAt(Looking &looking, QAbstractItemView *view, int row)
    {
        if (std::optional<QString> id = itemAtRow(view, row)) {
            if (qobject_cast<ItemListView *>(view))
                looking.items = {*id};
        }
        if (auto *cards = qobject_cast<PeopleRowList *>(view); cards && row >= 0 && row < cards->rows().size())
            looking.cards = {cards->rows().at(row).id};
    }

    // A tick on a task's box, then a second click where it was a moment
    // later: both act on that task, which stays under the pointer.
    void tickTwice(Looking &looking, Offer &offer)
    {
        auto *column = built->findChild<ItemListColumn *>();
        auto *view = column ? qobject_cast<ItemListView *>(column->listView()) : nullptr;
        if (!view || !view->isVisible() || QApplication::activePopupWidget() || QApplication::activeModalWidget())
            return;
        const auto *model = qobject_cast<const ItemListModel *>(view->model());
        auto *delegate = qobject_cast<ItemRowDelegate *>(view->itemDelegate());
        if (!model || !delegate)
            return;
        QList<int> rows;
        const QRect port = view->viewport()->rect();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->row(row).item && port.contains(view->visualRect(model->index(row, 0))))
                rows << row;
        if (rows.isEmpty())
            return;
        const int row = rows.at(qsizetype(random.bounded(quint32(rows.size()))));
        const QRect rect = view->visualRect(model->index(row, 0));
        const QPoint at = delegate->geometryAt(*view, model->row(row), rect).check.center().toPoint();
        if (!rect.contains(at))
            return;
        looking.items = {model->row(row).item->id()};
        offer = offerOf(view, true, row);
        choseTask = true;
        steps << u"tick row "_s + QString::number(row) + u" at "_s + QString::number(at.x()) + u","_s +
                QString::number(at.y()) + u" and click there again"_s;
        // The pointer itself rests on the box, as a user's does between the clicks.
        QCursor::setPos(view->viewport()->mapToGlobal(at));
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        // A moment later: what the tick changed has been drawn.
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    // The service refuses the next save, and the user saves the editor.
    void saveRefused(Offer &offer)
    {
        QPushButton *save = nullptr;
        for (ItemDetail *editor : built->findChildren<ItemDetail *>())
            if (auto *button = editor->findChild<QPushButton *>(u"save"_s);
                button && button->isVisible() && button->isEnabled() && !button->visibleRegion().isEmpty())
                save = button;
        if (!save || QApplication::activePopupWidget() || QApplication::activeModalWidget())
            return;
        StandInScript refusal = random.bounded(2) == 0
            ? StandInScript::respond(StandInReply::text(500, "boom"))
            : StandInScript::respond(StandInReply::error(400, u"Title is too long"_s));
        refusal.times = 1;
        fixture.service->scriptProcedure(u"updateItem"_s, refusal);
        savesRefused = true;
        steps << u"the service refuses the next save; click "_s + named(save);
        offer = offerOf(save, true);
        QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    }

    QWidget *keyTarget() const
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup;
        return QApplication::focusWidget();
    }

    void pressKey(Looking &looking, Offer &offer)
    {
        struct Key
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char16_t *name;
        };
        static const Key keys[] = {
            {Qt::Key_Tab, Qt::NoModifier, u"Tab"},          {Qt::Key_Backtab, Qt::ShiftModifier, u"Shift+Tab"},
            {Qt::Key_Return, Qt::NoModifier, u"Return"},    {Qt::Key_Space, Qt::NoModifier, u"Space"},
            {Qt::Key_Escape, Qt::NoModifier, u"Escape"},    {Qt::Key_Delete, Qt::NoModifier, u"Delete"},
            {Qt::Key_Up, Qt::NoModifier, u"Up"},            {Qt::Key_Down, Qt::NoModifier, u"Down"},
            {Qt::Key_Left, Qt::NoModifier, u"Left"},        {Qt::Key_Right, Qt::NoModifier, u"Right"},
            {Qt::Key_PageUp, Qt::NoModifier, u"Page Up"},   {Qt::Key_PageDown, Qt::NoModifier, u"Page Down"},
            {Qt::Key_Menu, Qt::NoModifier, u"Menu"},        {Qt::Key_N, Qt::ControlModifier, u"Ctrl+N"},
            {Qt::Key_Tab, Qt::NoModifier, u"Tab"},          {Qt::Key_Return, Qt::NoModifier, u"Return"},
            {Qt::Key_Space, Qt::NoModifier, u"Space"},      {Qt::Key_Down, Qt::NoModifier, u"Down"},
        };
        const Key &chosen = keys[random.bounded(quint32(std::size(keys)))];
        QWidget *target = keyTarget();
        steps << QString::fromUtf16(chosen.name) + u" on "_s + named(target);
        if (!target)
            return;
        offer = offerOf(target, false);
        choseTask = choosesTask(target) && (qobject_cast<QAbstractItemView *>(target) ||
                                            chosen.key == Qt::Key_Space || chosen.key == Qt::Key_Return);
        noteLetGo(target, chosen.key);
        // A key on a list acts on the row with the keyboard alone.
        if (auto *view = qobject_cast<QAbstractItemView *>(target); view && view->currentIndex().isValid())
            aimAt(looking, view, view->currentIndex().row());
        // Delete, or Space over selected text (as a field selects all when
        // Tab comes into it), removes what was typed: the user's own edit.
        if (chosen.key == Qt::Key_Delete || (chosen.key == Qt::Key_Space && hasSelection(target)))
            letGoOf(target);
        letGoOfMenuField(target);
        // Space on a task's row ticks it, as a click on its box does.
        if (chosen.key == Qt::Key_Space && qobject_cast<ItemListView *>(target))
            offer.words << u"Mark as done"_s << u"Mark as not done"_s;
        QTest::keyClick(target, chosen.key, chosen.modifiers);
        if (chosen.key == Qt::Key_Menu) {
            // A real keyboard's Menu key also asks for the context menu.
            QWidget *focus = QApplication::focusWidget();
            if (focus && !QApplication::activePopupWidget()) {
                QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), focus->mapToGlobal(QPoint()));
                QApplication::sendEvent(focus, &menu);
            }
        }
    }

    void typeWords(Offer &offer)
    {
        static const QString words[] = {u"Can you take this?"_s, u"Robin, please"_s, u"Q"_s, u"draft two"_s,
                                        u"x"_s};
        const QString &text = words[random.bounded(quint32(std::size(words)))];
        QWidget *target = keyTarget();
        steps << u"type \""_s + text + u"\" on "_s + named(target);
        if (!target)
            return;
        offer = offerOf(target, false);
        // Letters on the list choose the task whose title they begin (a space among them presses a button).
        choseTask = qobject_cast<QAbstractItemView *>(target) ? choosesTask(target)
                                                              : choosesTask(target) && text.contains(u' ');
        // Letters past a field's character limit are refused as they are
        // typed: they were never kept, so they cannot be dropped.
        const std::optional<Typed> kept = fitsIn(target, text) ? keeperOf(target, text) : std::nullopt;
        // Typing over selected text (as a field selects all when Tab comes into it) replaces it.
        if (hasSelection(target))
            letGoOf(target);
        // Letters on a menu choose its commands by their underlined letters.
        letGoOfMenuField(target);
        // A space among the letters presses the button that has the keyboard (Revert among them).
        if (text.contains(u' '))
            noteLetGo(target, Qt::Key_Space);
        QTest::keyClicks(target, text);
        if (kept)
            typed << *kept;
    }

    // Whether `text` typed into `field` stays within its character limit, if it has one.
    static bool fitsIn(QWidget *field, const QString &text)
    {
        int limit = 0;
        if (const auto *capped = field->findChild<LimitedText *>(QString(), Qt::FindDirectChildrenOnly))
            limit = capped->limit();
        else if (const auto *title = qobject_cast<const PlainTextField *>(field))
            limit = title->characterLimit();
        return limit <= 0 ||
            LimitedText::characterCount(fieldText(field)) + LimitedText::characterCount(text) <= limit;
    }

    // The field `target` is when it keeps what is typed, as the checks find it again.
    std::optional<Typed> keeperOf(QWidget *target, const QString &text) const
    {
        const bool field = qobject_cast<QLineEdit *>(target) || qobject_cast<QTextEdit *>(target) ||
            qobject_cast<QPlainTextEdit *>(target);
        if (!field)
            return std::nullopt;
        if (auto *editor = enclosing<ItemDetail>(target); editor && editor->item())
            return Typed {Typed::Kind::Editor, text, target, editor->item()->id(), {}};
        if (enclosing<DraftPane>(target))
            return Typed {Typed::Kind::Draft, text, target, {}, {}};
        if (enclosing<SendTaskPopover>(target))
            return Typed {Typed::Kind::Note, text, target, {}, {}};
        if (auto *title = qobject_cast<SuggestionTitleEdit *>(target)) {
            auto *review = enclosing<ReviewPane>(title);
            auto *lines = enclosing<QAbstractItemView>(title);
            if (!review || !lines)
                return std::nullopt;
            const QModelIndex index = lines->indexAt(title->geometry().center());
            const auto *rows = qobject_cast<const SuggestionRowModel *>(lines->model());
            const SuggestionRow *row = rows ? rows->rowAt(index) : nullptr;
            if (!row)
                return std::nullopt;
            std::optional<WireDelta> change;
            for (const ProposalDelta &delta : review->proposal().deltas)
                if (delta.id == row->id)
                    change = changeOf(delta.wire);
            return Typed {Typed::Kind::Review, text, target, review->proposal().createdAtRaw.value_or(QString()),
                          row->id, change};
        }
        return std::nullopt;
    }

    // What was typed into `field` is the user's to remove: Delete, typing over a selection, its menu's commands.
    void letGoOf(QWidget *field)
    {
        if (!field)
            return;
        // A review's title field is made anew with its pane, holding what
        // was typed into the line's field before.
        const std::optional<Typed> line = keeperOf(field, {});
        const bool reviewed = line && line->kind == Typed::Kind::Review;
        typed.removeIf([&](const Typed &entry) {
            return entry.field == field ||
                (reviewed && entry.kind == Typed::Kind::Review && entry.subject == line->subject &&
                 entry.line == line->line);
        });
    }

    // A command of a field's own menu (Cut, Delete, Undo) is the user's own edit.
    void letGoOfMenuField(QWidget *target)
    {
        if (qobject_cast<QMenu *>(target))
            for (QWidget *up = target->parentWidget(); up; up = up->parentWidget())
                letGoOf(up);
    }

    static bool hasSelection(const QWidget *field)
    {
        if (const auto *line = qobject_cast<const QLineEdit *>(field))
            return line->hasSelectedText();
        if (const auto *plain = qobject_cast<const QPlainTextEdit *>(field))
            return plain->textCursor().hasSelection();
        if (const auto *rich = qobject_cast<const QTextEdit *>(field))
            return rich->textCursor().hasSelection();
        return false;
    }

    static QString fieldText(const QWidget *field)
    {
        if (const auto *line = qobject_cast<const QLineEdit *>(field))
            return line->text();
        if (const auto *plain = qobject_cast<const QPlainTextEdit *>(field))
            return plain->toPlainText();
        if (const auto *rich = qobject_cast<const QTextEdit *>(field))
            return rich->toPlainText();
        return {};
    }

    // The user lets typed text go only by a discard asked for: Escape in
    // the editor or its Revert, the form's Cancel or Add, the update
    // answered or put off, the task saved, done or deleted, another task
    // chosen. A search, a filter, a refusal, a reply, a dialog or a pane
    // lets nothing go.
    //
    // The editor leaves a task with typed text only for another the user
    // chose, and then offers the edit back; the faults found otherwise.
    QStringList forgetAnswered(const QList<RecordedRequest> &requests)
    {
        const QString step = steps.isEmpty() ? QString() : steps.last();
        QStringList faults;
        const std::optional<Proposal> &proposal = fixture.store->proposal();
        const QString reviewed = proposal ? proposal->createdAtRaw.value_or(QString()) : QString();
        // A newer update: a title typed on a review's line goes with the
        // line where the newer update holds the same change.
        for (Typed &entry : typed) {
            if (entry.kind != Typed::Kind::Review || !proposal || entry.subject == reviewed || !entry.change)
                continue;
            for (const ProposalDelta &delta : proposal->deltas) {
                if (changeOf(delta.wire) == *entry.change) {
                    entry.subject = reviewed;
                    entry.line = delta.id;
                    entry.field.clear();
                    break;
                }
            }
        }
        typed.removeIf([&](const Typed &entry) {
            switch (entry.kind) {
            case Typed::Kind::Note:
                return !entry.field || !entry.field->isVisible();
            case Typed::Kind::Draft:
                return !entry.field || draftAnswered;
            case Typed::Kind::Editor: {
                if (!entry.field || discardedEdits.contains(entry.subject))
                    return true;
                for (const RecordedRequest &request : requests) {
                    if (request.args().at(request.procedure() == u"softDelete" ? 1 : 0).toString() != entry.subject)
                        continue;
                    if ((request.procedure() == u"updateItem" && !savesRefused) ||
                        request.procedure() == u"softDelete" || request.procedure() == u"setItemStatus")
                        return true;
                }
                auto *editor = enclosing<ItemDetail>(entry.field);
                if (!editor || !editor->item() || editor->item()->id() == entry.subject)
                    return false;
                // The task itself has gone: nothing is left to put the edit back on.
                const std::optional<Item> left = fixture.store->item(entry.subject);
                if (!left)
                    return true;
                // Choosing another task lets the edit go, as the user knows it
                // does, with an offer to take it back; a search, a filter, a
                // reply or the list's own re-selection chooses nothing.
                if (!choseTask)
                    faults << u"the editor left \""_s + left->title + u"\", with \""_s + entry.text +
                            u"\" typed into "_s + named(entry.field) + u", for \""_s + editor->item()->title +
                            u"\", which the user did not choose"_s;
                // An offer equal to the one standing renews it without a
                // word: it is the one standing then.
                else if (const QString back = EditingTexts::editDiscarded(left->title);
                         !offeredBack.contains(back) && built->undo().message() != back)
                    faults << u"the editor let go of \""_s + entry.text + u"\" typed for \""_s + left->title +
                            u"\" without offering it back (offered: "_s + offeredBack.join(u" | "_s) + u')';
                return true;
            }
            case Typed::Kind::Review: {
                if (step.contains(u"Later"_s) || !proposal)
                    return true;
                for (const RecordedRequest &request : requests)
                    if (request.procedure() == u"resolveProposal")
                        return true;
                // Not carried over to a newer update: let go with the update it was typed in.
                return entry.subject != reviewed;
            }
            }
            return true;
        });
        return faults;
    }

    QStringList droppedText()
    {
        QStringList faults;
        for (const Typed &entry : std::as_const(typed)) {
            switch (entry.kind) {
            case Typed::Kind::Editor: {
                auto *editor = enclosing<ItemDetail>(entry.field);
                if (!editor || !editor->isVisible() || !editor->item() || editor->item()->id() != entry.subject)
                    break;
                if (!stillThere(fieldText(entry.field), entry.text))
                    faults << u"the editor dropped \""_s + entry.text + u"\" typed into "_s + named(entry.field);
                break;
            }
            case Typed::Kind::Draft:
            case Typed::Kind::Note:
                if (entry.field->isVisible() && !stillThere(fieldText(entry.field), entry.text))
                    faults << u"\""_s + entry.text + u"\" typed into "_s + named(entry.field) + u" is gone"_s;
                break;
            case Typed::Kind::Review:
                for (ReviewPane *review : built->findChildren<ReviewPane *>()) {
                    if (!review->isVisible() || review->proposal().createdAtRaw.value_or(QString()) != entry.subject)
                        continue;
                    // Typed into the field shown now, or handed to the review once the field went.
                    const std::optional<QString> kept = review->review().edit(entry.line);
                    const bool there = (entry.field && entry.field->isVisible() &&
                                        stillThere(fieldText(entry.field), entry.text)) ||
                        (kept && stillThere(*kept, entry.text));
                    if (!there)
                        faults << u"the review dropped \""_s + entry.text + u"\" typed as the title of line "_s +
                                entry.line;
                }
                break;
            }
        }
        return faults;
    }

    void switchPane()
    {
        const QList<std::optional<PaneScreen>> screens {std::nullopt,       PaneScreen::AI,    PaneScreen::AI,
                                                        PaneScreen::People, PaneScreen::Rules, PaneScreen::Connections};
        const std::optional<PaneScreen> screen = screens.at(qsizetype(random.bounded(quint32(screens.size()))));
        steps << u"pane "_s + (screen ? QString::number(int(*screen)) : u"closed"_s);
        fixture.router->setScreen(screen);
        if (screen == PaneScreen::AI) {
            static const std::pair<AIPaneTab, const char16_t *> tabs[] = {{AIPaneTab::Briefing, u"Briefing"},
                                                                           {AIPaneTab::Updates, u"Updates"},
                                                                           {AIPaneTab::Credits, u"Credits"},
                                                                           {AIPaneTab::Tune, u"Tune"}};
            const auto &[tab, name] = tabs[random.bounded(quint32(std::size(tabs)))];
            built->state().setAiTab(tab);
            steps.last() += u", "_s + QString::fromUtf16(name);
        }
    }

    void offerUpdate()
    {
        ++proposals;
        QJsonArray deltas;
        deltas.append(QJsonObject {{u"kind"_s, u"add"_s}, {u"item"_s, newItem(u"Draft the plan "_s + QString::number(proposals))}});
        deltas.append(QJsonObject {{u"kind"_s, u"add"_s}, {u"item"_s, newItem(u"Reply to Dana"_s)}});
        const QList<QJsonObject> items = fixture.service->list().items();
        if (!items.isEmpty()) {
            const QJsonObject target = items.at(qsizetype(random.bounded(quint32(items.size()))));
            deltas.append(QJsonObject {{u"kind"_s, u"complete"_s}, {u"item_id"_s, target.value(u"id"_s)}});
        }
        fixture.service->list().setProposal(QJsonObject {
            {u"created_at"_s, u"2026-03-14T09:%1:00Z"_s.arg(proposals % 60, 2, 10, QChar(u'0'))},
            {u"agent"_s, u"Helper"_s},
            {u"deltas"_s, deltas}});
        finish(StoreTestAccess::refreshProposal(*fixture.store));
    }

    void replyMeanwhile()
    {
        StandInList &list = fixture.service->list();
        switch (random.bounded(4)) {
        case 0:
            steps << u"reply: a new update"_s;
            offerUpdate();
            return;
        case 1:
            steps << u"reply: a task sent by Robin"_s;
            fixture.service->people().seedIncoming(u"Robin Vale"_s, newItem(u"Look at the draft"_s), list.now());
            return;
        case 2: {
            steps << u"reply: a briefing"_s;
            const QList<QJsonObject> items = list.items();
            const QString id = items.isEmpty() ? u"i-gone"_s : items.first().value(u"id"_s).toString();
            fixture.service->briefings().seed(
                QJsonObject {{u"items_sent"_s, 1},
                             {u"body"_s, QJsonObject {{u"headline"_s, u"One thing waits."_s},
                                                      {u"chase"_s, QJsonArray {QJsonObject {{u"item_id"_s, id},
                                                                                            {u"why"_s, u"Waiting."_s}}}}}}},
                list.now());
            return;
        }
        default: {
            steps << u"reply: a change made on another device"_s;
            list.seedItem(newItem(u"Added elsewhere "_s + QString::number(random.bounded(100))));
            list.bump();
            finish(fixture.store->refresh());
            return;
        }
        }
    }

    QString step()
    {
        Looking looking = lookingNow();
        Offer offer;
        QSet<QWidget *> before;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible())
                before << top;
        const qsizetype requestsBefore = fixture.service->requests().size();
        const qsizetype stepsBefore = steps.size();
        clickedRowOf.clear();
        discardedEdits.clear();
        draftAnswered = false;
        savesRefused = false;
        choseTask = false;
        offeredBack.clear();
        // A menu left open takes every key and click: most steps close it first.
        if (QWidget *popup = QApplication::activePopupWidget(); popup && random.bounded(4) != 0) {
            steps << u"Escape on "_s + named(popup);
            QTest::keyClick(popup, Qt::Key_Escape);
        } else {
            switch (random.bounded(24)) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
                clickControl(looking, offer);
                break;
            case 5:
            case 6:
            case 7:
            case 8:
                clickRow(looking, offer);
                break;
            case 9:
                tickTwice(looking, offer);
                break;
            case 10:
            case 11:
            case 12:
                typeWords(offer);
                break;
            case 13:
            case 14:
                switchPane();
                break;
            case 15:
                replyMeanwhile();
                break;
            case 16:
                saveRefused(offer);
                break;
            case 17:
            case 18:
                clickField(offer);
                break;
            default:
                pressKey(looking, offer);
                break;
            }
            // Nothing of that kind was there: a key instead, so no step goes by idle.
            if (steps.size() == stepsBefore)
                pressKey(looking, offer);
        }
        if (steps.size() == stepsBefore)
            steps << u"nothing there to press"_s;
        settle();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && !before.contains(top) && top != built)
                asked.append({top, looking});

        const QList<RecordedRequest> all = fixture.service->requests();
        const QList<RecordedRequest> made = all.mid(requestsBefore);
        QStringList faults;
        for (const RecordedRequest &request : made) {
            const QString fault = judge(request, looking, offer, deleted);
            if (!fault.isEmpty())
                faults << fault;
            if (request.procedure() == u"softDelete")
                deleted << request.args().at(1).toString();
        }
        faults << forgetAnswered(made);
        faults << droppedText();
        if (QWidget *focus = QApplication::focusWidget(); clickedRowOf && clickedRowOf->isVisible() &&
            focus && focus != clickedRowOf && !clickedRowOf->isAncestorOf(focus))
            faults << u"a click on a row of "_s + named(clickedRowOf) + u" left the keyboard on "_s +
                    named(focus);
        if (const QString reader = readerMismatch(); !reader.isEmpty())
            faults << reader;
        // A task marked done or deleted takes the keyboard away from the
        // editor's buttons: left on them, the next Space acts on the task
        // shown next, which the user never looked at.
        QSet<QString> ended;
        for (const RecordedRequest &request : made)
            if (request.procedure() == u"setItemStatus" || request.procedure() == u"softDelete")
                ended << request.args().at(request.procedure() == u"softDelete" ? 1 : 0).toString();
        if (auto *focus = qobject_cast<QAbstractButton *>(QApplication::focusWidget()); focus && !ended.isEmpty()) {
            auto *editor = enclosing<ItemDetail>(focus);
            if (editor && editor->isVisible() && editor->item() && !ended.contains(editor->item()->id()))
                faults << u"the keyboard stayed on "_s + named(focus) + u", now of another task"_s;
        }
        return faults.join(u"; "_s);
    }

    // One seed's run; its first fault, or nothing.
    QString explore(quint32 seed, int count, bool loud, bool dark)
    {
        random.seed(seed);
        steps.clear();
        typed.clear();
        deleted.clear();
        asked.clear();
        proposals = 0;
        // What the seed before left behind that the window reads (Smart Add
        // takes the clipboard; hover follows the pointer) would make a seed
        // run differently after another than on its own.
        QGuiApplication::clipboard()->clear();
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
        if (!fixture.prepare(false))
            return u"the stand-in did not start"_s;
        if (dark)
            fixture.appearance.setColorScheme(ColorScheme::Dark);
        StandInList &list = fixture.service->list();
        const QString now = list.now();
        for (const char16_t *title :
             {u"Send the quarterly numbers to Dana", u"Reply to Dana about the venue", u"Book flights",
              u"Call Ana", u"Buy milk", u"Renew the passport", u"Water the plants", u"File the receipts"})
            list.seedItem({{u"title"_s, QString::fromUtf16(title)}});
        list.seedItem({{u"title"_s, u"Already done"_s}, {u"status"_s, u"done"_s}});
        list.setHideDone(seed % 2 == 1);
        StandInPeople &people = fixture.service->people();
        people.seedPerson(u"Dana Ives"_s, true, now);
        people.seedPerson(u"Robin Vale"_s, false, now);
        people.seedIncoming(u"Sam"_s, newItem(u"Book the room"_s), now);
        people.seedReturned(u"Ada"_s, u"Call Ana"_s, list.items().at(3).value(u"id"_s).toString(), now);
        fixture.signedInStore();
        offerUpdate();
        fixture.service->clearRequests();
        showMainWindow(fixture, snapshot, built, MainWindow::defaultSize);
        connect(&built->undo(), &UndoCenter::offerChanged, this, [this] {
            if (const std::optional<QString> message = built->undo().message())
                offeredBack << *message;
        });
        built->activateWindow();
        if (!QTest::qWaitForWindowActive(built))
            return u"the main window did not become active"_s;
        settle();

        QString fault;
        for (int i = 0; i < count && fault.isEmpty(); ++i) {
            fault = step();
            if (loud)
                qInfo("%d: %s", i + 1, qPrintable(steps.last()));
        }
        if (!fault.isEmpty()) {
            qInfo("seed %u failed after %lld steps: %s", seed, qlonglong(steps.size()), qPrintable(fault));
            if (!loud)
                for (qsizetype i = 0; i < steps.size(); ++i)
                    qInfo("  %lld: %s", qlonglong(i + 1), qPrintable(steps.at(i)));
            qInfo("replay: ORVELLA_EXPLORE_SEED=%u ORVELLA_EXPLORE_STEPS=%d", seed, count);
        }
        end();
        return fault;
    }

    void end()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != built && top->isVisible())
                top->close();
        settle();
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QTRY_VERIFY2(QAccessible::isActive(), "no accessibility bus: run through run-explorer.sh");
        // Kept here, not sent on over the bus: the checks ask Qt's accessible
        // objects themselves, which follow the events as a reader would.
        QAccessible::installUpdateHandler([](QAccessibleEvent *) {});
    }

    void pressesActOnlyOnWhatTheUserSees()
    {
        const int count = setting("ORVELLA_EXPLORE_STEPS", 300);
        const int one = setting("ORVELLA_EXPLORE_SEED", 0);
        // By default the seeds that found a press on another task, a review's
        // typed titles dropped under another pane, a card answered by Space,
        // a reader naming another row and (seed 6) a space typed among the
        // list's type-ahead letters ticking the row they came to; 1688, a
        // double-click on the new-task form's Cancel whose second click
        // reverted the editor shown again; 1869, a word of a review's title
        // typed over that the checks took for a dropped title. Seeds 7 to 10
        // and 1869 also found clicks on a briefing card, a person's row or a
        // shared task's card that left the keyboard where it was; 1660,
        // letters typed past the new-task form's limit for "Who" that the
        // checks took for dropped text; 1225, a link half typed in the
        // editor's add row dropped when a view hid its task; 1898, the empty
        // list's "Clear filters" taking the keyboard back to the list and its
        // first row chosen, a hidden task's edit dropped; 1896, the question
        // asked before a sign-out, whose Save the checks took for a press of
        // a control that saves nothing; both in the dark scheme, which they
        // run in by default. Seeds 73 (a section's filter; 24 on an earlier
        // draw), 5 and 13 catch,
        // planted, a search or a filter that hides the edited task taking
        // the editor to another, a
        // refused save clearing the typed title and (45, where 8, 9 and 13
        // vary run to run) "Mark as done" keeping the keyboard.
        QList<int> chosen {5, 6, 7, 8, 9, 10, 13, 24, 45, 73, 1225, 1660, 1688, 1869, 1896, 1898};
        QSet<int> dark {1896, 1898};
        const int first = setting("ORVELLA_EXPLORE_FIRST_SEED", 0);
        const int seeds = setting("ORVELLA_EXPLORE_SEEDS", 0);
        if (one > 0) {
            chosen = {one};
            dark.clear();
        } else if (first > 0 || seeds > 0) {
            const int from = first > 0 ? first : 1;
            chosen.clear();
            dark.clear();
            for (int seed = from; seed < from + (seeds > 0 ? seeds : 200); ++seed)
                chosen << seed;
        }
        const bool keepGoing = setting("ORVELLA_EXPLORE_KEEP_GOING", 0) > 0;
        QStringList failed;
        for (const int seed : std::as_const(chosen)) {
            const QString fault =
                explore(quint32(seed), count, one > 0, dark.contains(seed) || setting("ORVELLA_EXPLORE_DARK", 0) > 0);
            if (!fault.isEmpty()) {
                failed << QString::number(seed) + u": "_s + fault;
                if (!keepGoing)
                    break;
            }
        }
        qInfo("explored %lld seeds from %d, %d steps each; %lld failed", qlonglong(chosen.size()), chosen.first(), count,
              qlonglong(failed.size()));
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(u'\n')));
    }

    // A tick moves a row among the done ones: every row the reader has met
    // keeps naming the task on it, the one under the keyboard too.
    void theReaderFollowsRowsThatMoved()
    {
        QVERIFY(fixture.prepare());
        Store &store = fixture.signedInStore();
        showMainWindow(fixture, snapshot, built, MainWindow::defaultSize);
        built->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(built));
        QAbstractItemView *view = built->findChild<ItemListColumn *>()->listView();
        store.listView().setSelection(itemNamed(store, u"Book flights"_s)->id());
        view->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(view->hasFocus() && view->currentIndex().isValid());
        const auto mismatches = [view] {
            QStringList wrong;
            QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(view)->tableInterface();
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                const QModelIndex index = view->model()->index(row, 0);
                QString expected = index.data(Qt::AccessibleTextRole).toString();
                if (expected.isEmpty())
                    expected = index.data().toString();
                QAccessibleInterface *cell = table->cellAt(row, 0);
                if (!cell || cell->text(QAccessible::Name) != expected)
                    wrong << QString::number(row) + u": "_s + (cell ? cell->text(QAccessible::Name) : u"none"_s);
            }
            return wrong;
        };
        // The reader meets every row.
        QCOMPARE(mismatches(), QStringList());
        finish(store.toggle(*itemNamed(store, u"Buy milk"_s)));
        QCOMPARE(mismatches(), QStringList());
        QCOMPARE(readerMismatch(), QString());
        QVERIFY(requestsSettled(fixture));
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }
};

ORVELLA_X11_TEST_MAIN(TestWindowExplorer)
#include "tst_windowexplorer.moc"
