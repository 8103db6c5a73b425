// The task list and the editor as a screen reader meets them: the rows, the
// toolbar, search and filters, menus, the due date's month grid, the new-task
// form and the notices of what changed.

#include "accessibilitytesting.h"
#include "app/window/list/filterbar.h"
#include "kit/pills/linkchip.h"
#include "kit/pills/sectionchip.h"
#include "x11testmain.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestAccessibilityList : public QObject, protected AccessibilityTesting
{
    Q_OBJECT

    // The task seeded with `fields` open in the built window's editor:
    // `detail` is that editor.
    void editorOn(const QJsonObject &fields, ItemDetail *&detail)
    {
        const QString id = fixture.service->list().seedItem(fields).value(u"id"_s).toString();
        Store &store = fixture.signedInStore();
        build();
        store.listView().setSelection(id);
        QTRY_VERIFY(column().itemDetail() && column().itemDetail()->item() &&
                    column().itemDetail()->item()->id() == id);
        detail = column().itemDetail();
    }

    // The editor's "Send to…", shown and enabled: `sendTo` is that button.
    void sendToShown(QPushButton *&sendTo)
    {
        QTRY_VERIFY(column().itemDetail());
        sendTo = column().itemDetail()->findChild<QPushButton *>(u"sendTo"_s);
        QVERIFY(sendTo);
        QTRY_VERIFY(sendTo->isVisible() && sendTo->isEnabled());
    }

    // "Send to…" pressed by keyboard: `popover` is the list of people it opens.
    void openSendPopover(QPushButton *sendTo, SendTaskPopover *&popover)
    {
        tabInto(sendTo);
        QTRY_COMPARE(QApplication::focusWidget(), sendTo);
        QTest::keyClick(sendTo, Qt::Key_Space);
        QTRY_VERIFY([&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *shown = qobject_cast<SendTaskPopover *>(top); shown && shown->isVisible())
                    popover = shown;
            return popover != nullptr;
        }());
    }

private Q_SLOTS:
    void initTestCase() { startOnTheBus(); }
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup() { closeWindow(); }


    // Whatever the detail column shows next, and whatever pane opens, only
    // the widget the keyboard is in says it has focus: a hidden month grid or
    // another pane's rows changing their current cell stay silent.
    void onlyTheKeyboardsWidgetReportsFocus()
    {
        taskSentBy(u"Sam"_s, u"Water the plants"_s);
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        AccessibilityRecorder heard;
        QAbstractItemView *rows = list();
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);

        // The editor, then back to the list.
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        store.listView().setSelection(itemNamed(store, u"Call Ana"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        QVERIFY(windowSettled(fixture, *built));
        // A pane over the editor, and Back to the editor.
        fixture.router->setScreen(PaneScreen::Rules);
        QTRY_VERIFY(column().backButton());
        column().backButton()->click();
        QTRY_VERIFY(column().itemDetail());
        // The new-task form, left by Escape.
        QTest::keyClick(rows, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(column().draftPane());
        QWidget *inForm = column().draftPane()->findChild<QWidget *>(u"title"_s);
        QVERIFY(inForm);
        tabInto(inForm);
        QTRY_COMPARE(QApplication::focusWidget(), inForm);
        QTest::keyClick(inForm, Qt::Key_Escape);
        QTRY_VERIFY(!column().draftPane());
        // A deletion while the editor shows the item.
        store.listView().setSelection(itemNamed(store, u"Book flights"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        built->deleteWithUndo(*itemNamed(store, u"Book flights"_s));
        QTRY_VERIFY(!itemNamed(store, u"Book flights"_s));
        QVERIFY(windowSettled(fixture, *built));
        // The Updates tab fills its shared tasks and an update's lines while
        // the keyboard stays in the item list.
        built->state().setAiTab(AIPaneTab::Updates);
        fixture.router->setScreen(PaneScreen::AI);
        QTRY_VERIFY(qobject_cast<AIPane *>(column().pane()));
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        fixture.offerUpdate(2, u"Helper"_s);
        SharedInboxPane *inbox = sharedTasksShown(1);
        QVERIFY(inbox);
        QTRY_VERIFY(column().pane()->findChild<ReviewPane *>());
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(QApplication::focusWidget(), rows);
        // People, then the connections' token sheet.
        fixture.router->setScreen(PaneScreen::People);
        QTRY_VERIFY(column().pane());
        QVERIFY(windowSettled(fixture, *built));
        fixture.router->setScreen(PaneScreen::Connections);
        QTRY_VERIFY(qobject_cast<ConnectionsWindow *>(column().pane()));
        auto *connections = qobject_cast<ConnectionsWindow *>(column().pane());
        QLineEdit *connectionName = connections->mintRow()->nameField();
        tabInto(connectionName);
        QTest::keyClicks(connectionName, u"Helper"_s);
        QTest::keyClick(connectionName, Qt::Key_Return);
        MintedSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = connections->findChild<MintedSheet *>()) != nullptr && sheet->isVisible());
        QVERIFY(windowSettled(fixture, *built));

        QVERIFY(!heard.ofType(QAccessible::Focus).isEmpty());
        // A month grid among them would be one built with an editor or a
        // form: it reports focus on its first day as Qt builds it.
        const QStringList stray = heard.strayFocus();
        QVERIFY2(stray.isEmpty(), qPrintable(u"focus reported without the keyboard by:\n  "_s +
                                             stray.join(u"\n  "_s)));
    }

    // A month grid opened once stays quiet while closed: the editor given a
    // new due day moves the grid's current day without a word to the reader.
    void aClosedMonthGridStaysQuiet()
    {
        fixture.service->list().seedItem({{u"title"_s, u"Renew the parking permit"_s}, {u"due"_s, u"2026-12-18"_s}});
        Store &store = fixture.signedInStore();
        build();
        QAbstractItemView *rows = list();
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        const QString id = itemNamed(store, u"Renew the parking permit"_s)->id();
        store.listView().setSelection(id);
        QTRY_VERIFY(column().itemDetail());
        QVERIFY(windowSettled(fixture, *built));
        auto *picker = column().itemDetail()->findChild<QDateEdit *>(u"duePicker"_s);
        QVERIFY(picker);
        QTRY_VERIFY(picker->isVisible());
        // Built as it first opens, then closed again.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
        QCalendarWidget *calendar = picker->calendarWidget();
        QTRY_VERIFY(calendar && calendar->isVisible());
        calendar->window()->close();
        QTRY_VERIFY(!calendar->isVisible());
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        AccessibilityRecorder heard;
        for (const QDate day : {QDate(2026, 3, 9), QDate(2026, 5, 21), QDate(2027, 1, 2)})
            picker->setDate(day);
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY2(heard.strayFocus().isEmpty(), qPrintable(heard.strayFocus().join(u"\n"_s)));
    }

    // Every screen walked by Tab: each stop tells the reader where the
    // keyboard is with a name; nothing interactive goes unnamed, no control
    // the keyboard reaches hides what it is, no description is markup.
    void everyScreenByKeyboard()
    {
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        AccessibilityRecorder heard;
        built->state().setPaneOpen(false);
        walkByTab(built, heard, u"the list"_s);
        const std::pair<PaneScreen, QString> panes[] = {{PaneScreen::Rules, u"rules"_s},
                                                        {PaneScreen::People, u"people"_s},
                                                        {PaneScreen::Connections, u"connections"_s}};
        for (const auto &[screen, name] : panes) {
            fixture.router->setScreen(screen);
            QTRY_VERIFY(column().pane());
            QVERIFY(windowSettled(fixture, *built));
            walkByTab(built, heard, name);
        }
        fixture.router->setScreen(PaneScreen::AI);
        QTRY_VERIFY(qobject_cast<AIPane *>(column().pane()));
        for (const AIPaneTab tab : {AIPaneTab::Briefing, AIPaneTab::Updates, AIPaneTab::Credits, AIPaneTab::Tune}) {
            built->state().setAiTab(tab);
            QVERIFY(windowSettled(fixture, *built));
            walkByTab(built, heard, u"AI "_s + tabLabel(tab));
        }
        fixture.router->setScreen(std::nullopt);
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        walkByTab(built, heard, u"the editor"_s);
        built->toolbar()->newTask();
        QTRY_VERIFY(column().draftPane());
        walkByTab(built, heard, u"the new-task form"_s);
    }

    // Drop-downs are named by what they choose; their choice is their value.
    void dropDownsNamedByWhatTheyChoose()
    {
        fixture.signedInStore();
        build();
        auto *column = built->findChild<ItemListColumn *>();
        QComboBox *sort = column->findChild<SearchRow *>()->findChild<QComboBox *>();
        QComboBox *type = column->quickAddRow()->findChild<QComboBox *>();
        QVERIFY(sort && type);
        for (const auto &[box, name] : {std::pair {sort, u"Sort"_s}, std::pair {type, u"Type"_s}}) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
            QCOMPARE(accessible->role(), QAccessible::ComboBox);
            QCOMPARE(accessible->text(QAccessible::Name), name);
            QCOMPARE(accessible->text(QAccessible::Value), box->currentText());
            QVERIFY(accessible->childCount() >= 1);
        }
        // A new choice is told as the value.
        AccessibilityRecorder heard;
        type->setCurrentIndex((type->currentIndex() + 1) % type->count());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(type);
        QCOMPARE(accessible->text(QAccessible::Value), type->currentText());
        QCOMPARE(accessible->text(QAccessible::Name), u"Type"_s);
    }

    // A closed drop-down says its choice after its name: a reader here takes
    // it from the box's text, which follows each new choice.
    void dropDownsSayTheirChoice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("list's sort") << u"Sort"_s;
        QTest::newRow("quick-add type") << u"Type"_s;
        QTest::newRow("settings' reminder hour") << u"At"_s;
    }
    void dropDownsSayTheirChoice()
    {
        QFETCH(QString, name);
        fixture.signedInStore();
        std::unique_ptr<SettingsWindowHost> host;
        QWidget *where = nullptr;
        if (name == u"At"_s) {
            host = std::make_unique<SettingsWindowHost>(fixture.appContext(),
                                                        SettingsWindow::Hooks {[] {}, [] { return true; }});
            host->open();
            QVERIFY(QTest::qWaitForWindowExposed(host->window()));
            where = host->window();
        } else {
            where = &build();
        }
        QComboBox *box = nullptr;
        for (QComboBox *each : where->findChildren<QComboBox *>())
            if (each->accessibleName() == name)
                box = each;
        QVERIFY(box);
        QVERIFY(box->count() >= 2);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QAccessibleTextInterface *text = accessible->textInterface();
        QVERIFY2(text, "the drop-down offers no text to read its choice from");
        QVERIFY(!box->currentText().isEmpty());
        QCOMPARE(text->text(0, text->characterCount()), box->currentText());

        AccessibilityRecorder heard;
        box->setCurrentIndex((box->currentIndex() + 1) % box->count());
        QCOMPARE(text->text(0, text->characterCount()), box->currentText());
        QCOMPARE(accessible->text(QAccessible::Value), box->currentText());
        QCOMPARE(accessible->text(QAccessible::Name), name);
        bool told = false;
        for (const HeardEvent &event : heard.ofType(QAccessible::ValueChanged))
            told |= event.object == box;
        QVERIFY2(told, qPrintable(heard.told()));
        if (host)
            host->window()->close();
    }

    // A text field the keyboard comes into is told as focused before its
    // caret or selection moves: a reader takes the first it hears as the
    // keyboard's arrival, and heard the caret first it never says the
    // field's name. Empty and filled fields alike.
    void enteringATextFieldTellsItsFocusFirst_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("search, empty") << u"Search"_s << QString();
        QTest::newRow("quick add, empty") << u"New task"_s << QString();
        QTest::newRow("quick add's who, filled") << u"Who"_s << u"Dana"_s;
        QTest::newRow("editor's title") << u"Title"_s << QString();
    }
    void enteringATextFieldTellsItsFocusFirst()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        Store &store = fixture.signedInStore();
        build();
        if (name == u"Title"_s) {
            store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
            QTRY_VERIFY(column().itemDetail());
        }
        QWidget *field = nullptr;
        QTRY_VERIFY([&] {
            for (QWidget *each : built->findChildren<QWidget *>()) {
                QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(each);
                if (each->isVisible() && accessible && accessible->role() == QAccessible::EditableText &&
                    accessible->text(QAccessible::Name) == name)
                    field = each;
            }
            return field != nullptr;
        }());
        if (!text.isNull())
            QAccessible::queryAccessibleInterface(field)->editableTextInterface()->insertText(0, text);
        tabInto(list());
        QTRY_COMPARE(QApplication::focusWidget(), list());
        AccessibilityRecorder heard;
        tabInto(field);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QList<QAccessible::Event> told;
        for (const HeardEvent &event : heard.events())
            if (event.object == field && (event.type == QAccessible::Focus || event.type == QAccessible::TextCaretMoved ||
                                          event.type == QAccessible::TextSelectionChanged))
                told << event.type;
        QVERIFY2(!told.isEmpty(), qPrintable(heard.told()));
        QCOMPARE(told.constFirst(), QAccessible::Focus);
        const QList<HeardEvent> focus = heard.ofType(QAccessible::Focus);
        QCOMPARE(focus.constFirst().name, name);
        QVERIFY(heard.strayFocus().isEmpty());
    }

    // The toolbar's Today/All picker is a choice of two: a named group of
    // two radio buttons, the shown one checked, a change told.
    void theShowPickerIsAChoiceOfTwo()
    {
        Store &store = fixture.signedInStore();
        build();
        QWidget *picker = built->findChild<QWidget *>(u"showPicker"_s);
        QVERIFY(picker && picker->isVisible());
        QAccessibleInterface *group = QAccessible::queryAccessibleInterface(picker);
        QCOMPARE(group->role(), QAccessible::Grouping);
        QCOMPARE(group->text(QAccessible::Name), u"Show"_s);
        QStringList names;
        QAccessibleInterface *today = nullptr;
        QAccessibleInterface *all = nullptr;
        for (int i = 0; i < group->childCount(); ++i) {
            QAccessibleInterface *choice = group->child(i);
            QCOMPARE(choice->role(), QAccessible::RadioButton);
            QVERIFY(choice->state().checkable);
            names << choice->text(QAccessible::Name);
            (choice->text(QAccessible::Name) == u"Today"_s ? today : all) = choice;
        }
        QCOMPARE(names, (QStringList {u"Today"_s, u"All"_s}));
        const auto checked = [&] {
            return QList<bool> {bool(today->state().checked), bool(all->state().checked)};
        };
        QCOMPARE(checked(), (QList<bool> {!store.listView().showAll(), store.listView().showAll()}));

        AccessibilityRecorder heard;
        QAccessibleInterface *other = store.listView().showAll() ? today : all;
        QVERIFY(other->actionInterface());
        other->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(store.listView().showAll(), other == all);
        QCOMPARE(checked(), (QList<bool> {!store.listView().showAll(), store.listView().showAll()}));
        bool toldChecked = false;
        for (const HeardEvent &event : heard.ofType(QAccessible::StateChanged))
            toldChecked |= event.object == other->object() && event.state.checked;
        QVERIFY2(toldChecked, qPrintable(heard.told()));
        // Changed elsewhere (the View menu), the picker's reading follows.
        store.listView().setShowAll(!store.listView().showAll());
        QTRY_COMPARE(checked(), (QList<bool> {!store.listView().showAll(), store.listView().showAll()}));
    }

    // By keyboard the picker is one stop, on the one chosen, both ways; the
    // arrows change the choice and the keyboard goes with it.
    void theShowPickerIsEnteredAtItsChoice_data()
    {
        QTest::addColumn<bool>("showAll");
        QTest::newRow("Today chosen") << false;
        QTest::newRow("All chosen") << true;
    }
    void theShowPickerIsEnteredAtItsChoice()
    {
        QFETCH(bool, showAll);
        Store &store = fixture.signedInStore();
        store.listView().setShowAll(showAll);
        build();
        auto *today = built->findChild<QToolButton *>(u"today"_s);
        auto *all = built->findChild<QToolButton *>(u"all"_s);
        QVERIFY(today && all && today->isVisible());
        QToolButton *chosen = showAll ? all : today;
        QToolButton *other = showAll ? today : all;
        QTRY_VERIFY(chosen->isChecked());
        // The stop before the picker, found as Shift+Tab would find it.
        QWidget *before = today->previousInFocusChain();
        while (before != today && !(before->isVisible() && before->isEnabled() &&
                                     (before->focusPolicy() & Qt::TabFocus) && !before->focusProxy()))
            before = before->previousInFocusChain();
        QVERIFY(before != today);
        tabInto(before);
        QTRY_COMPARE(QApplication::focusWidget(), before);
        AccessibilityRecorder heard;
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), chosen);
        QTRY_VERIFY(!heard.ofType(QAccessible::Focus).isEmpty());
        QCOMPARE(heard.ofType(QAccessible::Focus).constLast().name, chosen->text());
        QTest::keyClick(chosen, Qt::Key_Tab);
        QTRY_VERIFY(QApplication::focusWidget() != chosen);
        QVERIFY2(QApplication::focusWidget() != other, "Tab stops twice in the picker");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTRY_COMPARE(QApplication::focusWidget(), chosen);
        QTest::keyClick(chosen, showAll ? Qt::Key_Left : Qt::Key_Right);
        QTRY_COMPARE(store.listView().showAll(), !showAll);
        QVERIFY(other->isChecked());
        QTRY_COMPARE(QApplication::focusWidget(), other);
    }

    // A row's menu opened by key starts on its first entry, which the
    // reader hears; a menu shown with no entry current is shown in silence.
    void aRowMenuOpenedByKeyTellsItsFirstEntry_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    }
    void aRowMenuOpenedByKeyTellsItsFirstEntry()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Store &store = fixture.signedInStore();
        build();
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QTRY_VERIFY(list()->currentIndex().isValid());
        const QAction *entry = openMenuByKey(list(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(entry);
        QVERIFY(itemNamed(store, u"Buy milk"_s));
    }

    // The painted segmented controls read as tabs or radio buttons: each
    // choice named, the chosen one checked, a change told, a press from the
    // reader choosing.
    void segmentedControlsTellTheirChoice_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::newRow("AI pane's tabs") << u"ai"_s << u"Section"_s << int(QAccessible::PageTab);
        QTest::newRow("form's priority") << u"form"_s << u"Priority"_s << int(QAccessible::RadioButton);
        QTest::newRow("form's section") << u"form"_s << u"Section"_s << int(QAccessible::RadioButton);
        QTest::newRow("editor's priority") << u"editor"_s << u"Priority"_s << int(QAccessible::RadioButton);
    }
    void segmentedControlsTellTheirChoice()
    {
        QFETCH(QString, where);
        QFETCH(QString, name);
        QFETCH(int, role);
        QVERIFY(showScreenWithControls(where));
        SegmentedControl *control = nullptr;
        QTRY_VERIFY((control = segmentedNamed(name)) != nullptr);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        QCOMPARE(int(accessible->role()),
                 role == QAccessible::PageTab ? int(QAccessible::PageTabList) : int(QAccessible::Grouping));
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(accessible->childCount(), int(control->segments().size()));
        // A choice of radio buttons is told by its check; tabs by their
        // selection, and never as checked.
        const bool tabs = role == QAccessible::PageTab;
        const auto chosen = [tabs](QAccessible::State state) { return tabs ? state.selected : state.checked; };
        const auto checkedOnes = [&] {
            QList<int> checked;
            for (int i = 0; i < accessible->childCount(); ++i) {
                QAccessibleInterface *segment = accessible->child(i);
                if (chosen(segment->state()))
                    checked << i;
                if (tabs && segment->state().checked)
                    checked << -1;
            }
            return checked;
        };
        for (int i = 0; i < accessible->childCount(); ++i) {
            QAccessibleInterface *segment = accessible->child(i);
            QCOMPARE(int(segment->role()), role);
            QCOMPARE(segment->text(QAccessible::Name), control->segments().at(i));
            QCOMPARE(segment->parent(), accessible);
            QCOMPARE(accessible->indexOfChild(segment), i);
        }
        QCOMPARE(checkedOnes(), QList<int> {control->currentIndex()});

        // By keyboard: the next choice is told chosen and takes the reader's focus.
        AccessibilityRecorder heard;
        tabInto(control);
        QTRY_VERIFY(control->hasFocus());
        const int before = control->currentIndex();
        const int next = before + 1 < control->segments().size() ? before + 1 : before - 1;
        QTest::keyClick(control, next > before ? Qt::Key_Right : Qt::Key_Left);
        QTRY_COMPARE(control->currentIndex(), next);
        QCOMPARE(checkedOnes(), QList<int> {next});
        bool toldChecked = false;
        for (const HeardEvent &event : heard.ofType(QAccessible::StateChanged))
            toldChecked |= event.object == control && event.child == next && chosen(event.state);
        QVERIFY(toldChecked);
        const QList<HeardEvent> focus = heard.ofType(QAccessible::Focus);
        QVERIFY(!focus.isEmpty());
        QCOMPARE(focus.constLast().child, next);
        QCOMPARE(focus.constLast().name, control->segments().at(next));
        QVERIFY(heard.strayFocus().isEmpty());

        // A press from the reader chooses as a click does.
        QAccessibleInterface *first = accessible->child(before);
        QVERIFY(first->actionInterface());
        first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(control->currentIndex(), before);
        QCOMPARE(checkedOnes(), QList<int> {before});
    }

    // The filter chips say which filter is on.
    void filterChipsTellWhichIsOn()
    {
        fixture.signedInStore();
        build();
        QList<QAbstractButton *> chips;
        for (QAbstractButton *button : built->findChildren<QAbstractButton *>())
            if (button->isVisible() && button->inherits("orvella::SectionChip"))
                chips << button;
        QVERIFY(chips.size() >= 2);
        const auto checkedChips = [&] {
            QStringList on;
            for (QAbstractButton *chip : chips) {
                QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(chip);
                if (accessible->state().checked)
                    on << accessible->text(QAccessible::Name);
                if (!accessible->state().checkable)
                    on << u"not checkable: "_s + accessible->text(QAccessible::Name);
            }
            return on;
        };
        const QStringList before = checkedChips();
        QCOMPARE(before.size(), 1);
        QAbstractButton *other = nullptr;
        for (QAbstractButton *chip : chips)
            if (!QAccessible::queryAccessibleInterface(chip)->state().checked)
                other = chip;
        QVERIFY(other);
        other->click();
        QTRY_COMPARE(checkedChips(), QStringList {QAccessible::queryAccessibleInterface(other)->text(QAccessible::Name)});
        // Clicked again the filter goes off; still one chip is on, as drawn.
        other->click();
        QTRY_VERIFY(!QAccessible::queryAccessibleInterface(other)->state().checked);
        QStringList drawn;
        for (QAbstractButton *chip : chips)
            if (static_cast<SectionChip *>(chip)->isSelected())
                drawn << static_cast<SectionChip *>(chip)->title();
        QCOMPARE(checkedChips(), drawn);
    }

    // Passing notices are spoken as they come: the flash, the undo offer,
    // the offline badge.
    void noticesAreAnnounced()
    {
        Store &store = fixture.signedInStore();
        build();
        AccessibilityRecorder heard;
        store.announce(u"Synced — your changes kept"_s);
        QTRY_VERIFY(heard.announced(u"Synced — your changes kept"_s));
        heard.clear();
        built->deleteWithUndo(*itemNamed(store, u"Buy milk"_s));
        QTRY_VERIFY(!itemNamed(store, u"Buy milk"_s));
        // With the key that takes it back from anywhere in the window.
        QTRY_VERIFY2(heard.announced(u"Deleted \u201CBuy milk\u201D \u2014 Ctrl+Z to undo"_s),
                     qPrintable(u"the undo offer is not spoken with its key: "_s + heard.told()));
        heard.clear();
        QVERIFY(goOffline(fixture));
        const QString badge = built->findChild<QWidget *>(u"offlineBadge"_s)->accessibleName();
        QVERIFY(!badge.isEmpty());
        QTRY_VERIFY2(heard.announced(badge), qPrintable(u"the offline badge is not spoken: "_s + heard.told()));
        // Said once: a later count change while offline is not a new notice.
        heard.clear();
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(!heard.announced(badge));
        QVERIFY(comeBackOnline(fixture));
    }

    // The desktop's keys for finding and closing: Ctrl+F from the list takes
    // the keyboard to the search field, heard by its name, with what it
    // holds chosen to type over; Ctrl+W closes the window as its close
    // button does, the program still there behind it.
    void ctrlFSearchesAndCtrlWCloses()
    {
        fixture.signedInStore();
        build();
        QLineEdit *search = built->findChild<ItemListColumn *>()->searchRow()->searchField();
        search->setText(u"milk"_s);
        QAbstractItemView *rows = list();
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        AccessibilityRecorder heard;
        QTest::keyClick(rows, Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::focusWidget(), search);
        QCOMPARE(search->selectedText(), u"milk"_s);
        const auto toldSearch = [&] {
            for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
                if (event.object == search && event.name == u"Search"_s)
                    return true;
            return false;
        };
        QTRY_VERIFY2(toldSearch(), qPrintable(heard.told()));
        QTest::keyClick(search, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!built->isVisible());
        QVERIFY(built);
    }

    // The line saying what the list shows has a "Clear" that, heard, says
    // what it clears; pressed, both the search and the filters go.
    void theSearchLinesClearSaysWhatItClears()
    {
        Store &store = fixture.signedInStore();
        build();
        store.listView().setSearch(u"milk"_s);
        store.listView().setFlaggedFilter(true);
        FilterBar *bar = built->findChild<ItemListColumn *>()->filterBar();
        QTRY_VERIFY(bar->showsSummary() && bar->clearButton()->isVisible());
        QCOMPARE(bar->clearButton()->text(), u"Clear"_s);
        QCOMPARE(readAs(bar->clearButton()), u"Clear search and filters"_s);
        bar->clearButton()->click();
        QTRY_VERIFY(store.listView().search().isEmpty() && !store.listView().flaggedFilter());
    }

    // A row of the list reads as the row shows: title, section, who,
    // channel, due day, late; entering the list speaks its current row.
    void rowsReadAsTheyShow()
    {
        fixture.service->list().seedItem({{u"title"_s, u"Pay rent"_s},
                                          {u"source"_s, u"Landlord"_s},
                                          {u"channel"_s, u"email"_s},
                                          {u"section"_s, u"waiting"_s},
                                          {u"due"_s, QDate::currentDate().addDays(-3).toString(Qt::ISODate)}});
        Store &store = fixture.signedInStore();
        fixture.clock.set(QDateTime::currentDateTimeUtc());
        build();
        QAbstractItemView *rows = list();
        int row = -1;
        for (int i = 0; i < rows->model()->rowCount(); ++i)
            if (rows->model()->index(i, 0).data().toString() == u"Pay rent"_s)
                row = i;
        QVERIFY(row >= 0);
        const QString spoken = rows->model()->index(row, 0).data(Qt::AccessibleTextRole).toString();
        for (const QString &part : {u"Pay rent"_s, u"Waiting"_s, u"Landlord"_s, u"Email"_s, u"late"_s})
            QVERIFY2(spoken.contains(part, Qt::CaseInsensitive), qPrintable(spoken));
        const QString other = rows->model()->index(row == 1 ? 2 : 1, 0).data(Qt::AccessibleTextRole).toString();
        QVERIFY2(!other.contains(u"late"_s), qPrintable(other));

        store.listView().setSelection(itemNamed(store, u"Pay rent"_s)->id());
        QTRY_VERIFY(rows->currentIndex().isValid());
        AccessibilityRecorder heard;
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        QTRY_VERIFY(!heard.ofType(QAccessible::Focus).isEmpty() &&
                    heard.ofType(QAccessible::Focus).constLast().child == rows->currentIndex().row());
        const QList<HeardEvent> focus = heard.ofType(QAccessible::Focus);
        QVERIFY2(focus.constLast().name.contains(u"Pay rent"_s), qPrintable(focus.constLast().name));
    }

    // Every change the user makes, or the program makes on its own, reaches
    // a screen reader on the desktop's bus as a notice it speaks, once, in
    // the words the screen shows.
    void aReaderHearsEachChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("heard");
        QTest::newRow("done from the row's menu") << u"menu done"_s << u"Buy milk, done"_s;
        QTest::newRow("Space on a row") << u"space"_s << u"Buy milk, done"_s;
        // The row shows the change at once; so is it told, not when the service answers.
        QTest::newRow("Space on a row, the service slow to answer") << u"space held"_s << u"Buy milk, done"_s;
        QTest::newRow("quick add's Return") << u"quick add"_s << u"Added \u201CWater the plants\u201D"_s;
        QTest::newRow("an edit saved while offline") << u"offline edit"_s << u"Offline \u2014 1 edit saved locally"_s;
        QTest::newRow("a pane opened") << u"pane"_s << u"People"_s;
        QTest::newRow("signed out") << u"sign out"_s << u"Signed out"_s;
        QTest::newRow("a search's result") << u"search"_s << u"Showing matching \u201Cmilk\u201D \u2014 1 item"_s;
        QTest::newRow("a search that finds nothing") << u"search nothing"_s << u"Nothing matches"_s;
        // The list the filter leaves, as a search's is told.
        QTest::newRow("a filter chosen from the filter menu") << u"filter"_s << QString();
        QTest::newRow("the filters cleared from the filter menu") << u"filter cleared"_s << QString();
        QTest::newRow("back online") << u"back online"_s << u"Back online"_s;
        QTest::newRow("back online by a refresh") << u"back online by a refresh"_s << u"Back online"_s;
        QTest::newRow("back online by a refresh that loads a changed list")
            << u"back online to changes"_s << u"Back online"_s;
        // The update opens the AI pane by itself, and the keyboard stays on the list;
        // what came is told after the coming back.
        QTest::newRow("back online by a refresh that brings an update")
            << u"back online to an update"_s << u"Back online"_s;
        // Offline came while the edit waited for its answer; the answer's copy of the list ends it.
        QTest::newRow("back online as a slow edit is answered") << u"back online by a slow edit"_s << u"Back online"_s;
        QTest::newRow("an update arriving") << u"update arrives"_s << u"Helper suggests some changes"_s;
        // The edit saved meanwhile goes out first; the screen says so.
        QTest::newRow("back online by a refresh, with an edit saved offline")
            << u"back online with an edit"_s << u"Synced"_s;
        QTest::newRow("a review applied") << u"review"_s << u"Applied 2 suggestions"_s;
        // The line's reading, as the list gives it once the key has done its work.
        QTest::newRow("a review line struck by Space") << u"strike"_s << QString();
        QTest::newRow("a review line restored by Space") << u"unstrike"_s << QString();
        QTest::newRow("a briefing landed") << u"briefing"_s << QString();
    }
    void aReaderHearsEachChange()
    {
        QFETCH(QString, change);
        QFETCH(QString, heard);
        BusHeard bus;
        Store *listed = onTheListHeard(bus);
        QVERIFY(listed);
        Store &store = *listed;
        QAbstractItemView *rows = list();
        if (change.startsWith(u"menu"_s)) {
            QTest::keyClick(rows, Qt::Key_Menu);
            QMenu *menu = nullptr;
            QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
            for (QAction *entry : menu->actions())
                if (entry->text().startsWith(change == u"menu done"_s ? u"Mark as done"_s : u"Flag"_s))
                    menu->setActiveAction(entry);
            QTest::keyClick(menu, Qt::Key_Return);
        } else if (change.startsWith(u"space"_s)) {
            if (change == u"space held"_s)
                fixture.service->scriptProcedure(u"setItemStatus"_s, StandInScript::hold());
            QTest::keyClick(rows, Qt::Key_Space);
            if (change == u"space held"_s) {
                QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
                // Told while the service still has the change, not once it has been given up on.
                QVERIFY(!store.isOffline());
                QTRY_COMPARE(fixture.service->heldRequests().size(), 1);
                fixture.service->releaseHeld();
            }
        } else if (change == u"quick add"_s) {
            QLineEdit *title = built->findChild<ItemListColumn *>()->quickAddRow()->findChild<QLineEdit *>();
            tabInto(title);
            QTRY_COMPARE(QApplication::focusWidget(), title);
            QTest::keyClicks(title, u"Water the plants"_s);
            QTest::keyClick(title, Qt::Key_Return);
            QTRY_VERIFY(itemNamed(store, u"Water the plants"_s));
        } else if (change == u"offline edit"_s) {
            QVERIFY(goOffline(fixture));
            QTRY_VERIFY(bus.announced(u"Offline"_s));
            bus.clear();
            finish(store.toggle(*itemNamed(store, u"Buy milk"_s)));
            QTRY_COMPARE(store.queuedEdits(), 1);
        } else if (change == u"pane"_s) {
            fixture.router->setScreen(PaneScreen::People);
        } else if (change.startsWith(u"filter"_s)) {
            const bool clearing = change == u"filter cleared"_s;
            if (clearing) {
                store.listView().setFlaggedFilter(true);
                QTRY_VERIFY(snapshot->figures().flaggedFilter);
                QVERIFY(requestsSettled(fixture));
                QCoreApplication::processEvents();
                bus.clear();
            }
            QWidget *button = built->findChild<FilterMenu *>()->button();
            tabInto(button);
            QTRY_COMPARE(QApplication::focusWidget(), button);
            QTest::keyClick(button, Qt::Key_Space);
            QMenu *menu = nullptr;
            QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
            for (QAction *entry : menu->actions())
                if (entry->text() == (clearing ? u"Clear filters"_s : u"Flagged"_s))
                    menu->setActiveAction(entry);
            QVERIFY(menu->activeAction());
            QTest::keyClick(menu, Qt::Key_Return);
            QTRY_COMPARE(snapshot->figures().flaggedFilter, !clearing);
            const qsizetype shown = snapshot->figures().visible.size();
            heard = (clearing ? u"All"_s : u"Showing flagged"_s) + u" \u2014 "_s + QString::number(shown) +
                (shown == 1 ? u" item"_s : u" items"_s);
        } else if (change.startsWith(u"search"_s)) {
            QLineEdit *search = built->findChild<SearchRow *>()->findChild<QLineEdit *>();
            tabInto(search);
            QTRY_COMPARE(QApplication::focusWidget(), search);
            QTest::keyClicks(search, change == u"search"_s ? u"milk"_s : u"zebra"_s);
        } else if (change == u"back online"_s) {
            QVERIFY(goOffline(fixture));
            QTRY_VERIFY(bus.announced(u"Offline"_s));
            bus.clear();
            QVERIFY(comeBackOnline(fixture));
        } else if (change == u"back online by a slow edit"_s) {
            fixture.service->scriptProcedure(u"setItemStatus"_s, StandInScript::hold());
            QTest::keyClick(rows, Qt::Key_Space);
            QTRY_COMPARE(fixture.service->heldRequests().size(), 1);
            QVERIFY(goOffline(fixture));
            QTRY_VERIFY(bus.announced(u"Offline"_s));
            bus.clear();
            fixture.service->setDown(false);
            fixture.service->releaseHeld();
            QTRY_VERIFY(!store.isOffline());
        } else if (change.startsWith(u"back online "_s)) {
            // The toolbar's Refresh, as the user presses it to try again.
            QVERIFY(goOffline(fixture));
            QTRY_VERIFY(bus.announced(u"Offline"_s));
            bus.clear();
            if (change == u"back online with an edit"_s) {
                finish(store.toggle(*itemNamed(store, u"Buy milk"_s)));
                QTRY_VERIFY(bus.announced(u"Offline \u2014 1 edit saved locally"_s));
                bus.clear();
            }
            fixture.service->setDown(false);
            if (change == u"back online to changes"_s)
                fixture.service->list().seedItem({{u"title"_s, u"Water the plants"_s}});
            if (change == u"back online to an update"_s)
                fixture.proposeUpdate(2, u"Helper"_s);
            auto *refresh = built->findChild<QToolButton *>(u"refresh"_s);
            QVERIFY(refresh);
            refresh->click();
            QTRY_VERIFY(!store.isOffline());
            if (change == u"back online to an update"_s) {
                QTRY_VERIFY(qobject_cast<AIPane *>(column().pane()));
                QTRY_VERIFY(column().pane()->findChild<ReviewPane *>());
            }
        } else if (change == u"update arrives"_s) {
            fixture.proposeUpdate(2, u"Helper"_s);
            auto *refresh = built->findChild<QToolButton *>(u"refresh"_s);
            QVERIFY(refresh);
            refresh->click();
            QTRY_VERIFY(column().pane() && column().pane()->findChild<ReviewPane *>());
            // The keyboard stays where the user works.
            QCOMPARE(QApplication::focusWidget(), rows);
        } else if (change == u"review"_s) {
            // Applied from the keyboard: the keyboard lands on the list, which shows what changed.
            fixture.offerUpdate(2, u"Helper"_s);
            ReviewPane *review = nullptr;
            QTRY_VERIFY(column().pane() && (review = column().pane()->findChild<ReviewPane *>()) != nullptr);
            QPushButton *accept = review->primaryButton();
            QTRY_VERIFY(accept->isVisible() && accept->isEnabled());
            tabInto(accept);
            QTRY_COMPARE(QApplication::focusWidget(), accept);
            QTest::keyClick(accept, Qt::Key_Space);
            QTRY_VERIFY(!store.proposal());
            QTRY_COMPARE(QApplication::focusWidget(), rows);
        } else if (change.endsWith(u"strike"_s)) {
            fixture.offerUpdate(2, u"Helper"_s);
            ReviewPane *review = nullptr;
            QTRY_VERIFY(column().pane() && (review = column().pane()->findChild<ReviewPane *>()) != nullptr);
            QListView *lines = review->list();
            QTRY_VERIFY(lines->isVisible() && lines->model()->rowCount() >= 2);
            // The key goes where the keyboard is: the list takes it first.
            tabInto(lines);
            QTRY_COMPARE(QApplication::focusWidget(), lines);
            const QModelIndex first = lines->model()->index(0, 0);
            lines->setCurrentIndex(first);
            const auto struck = [&] { return first.data(Qt::AccessibleTextRole).toString().contains(u", rejected"_s); };
            QVERIFY(!struck());
            if (change == u"unstrike"_s) {
                QTest::keyClick(lines, Qt::Key_Space);
                QTRY_VERIFY(struck());
                QTRY_VERIFY(bus.announced(first.data(Qt::AccessibleTextRole).toString()));
                bus.clear();
            }
            QTest::keyClick(lines, Qt::Key_Space);
            QTRY_COMPARE(struck(), change == u"strike"_s);
            heard = first.data(Qt::AccessibleTextRole).toString();
            // A kept line says what it is for.
            QVERIFY2(heard.contains(u", will be applied"_s) == !struck(), qPrintable(heard));
        } else if (change == u"briefing"_s) {
            fixture.router->setScreen(PaneScreen::AI);
            AIPane *pane = nullptr;
            QTRY_VERIFY((pane = qobject_cast<AIPane *>(column().pane())) != nullptr);
            built->state().setAiTab(AIPaneTab::Briefing);
            BriefingPanel *panel = pane->briefingPanel();
            QVERIFY(panel);
            QTRY_VERIFY(!panel->isLoading());
            const std::optional<QString> before = panel->briefing() ? std::optional(panel->briefing()->id) : std::nullopt;
            fixture.clock.advance(3600);
            QVERIFY(finish(panel->run()).succeeded());
            QTRY_VERIFY(panel->briefing() && std::optional(panel->briefing()->id) != before);
            QTRY_VERIFY(!panel->isRunning());
            const QLabel *stamp = panel->findChild<QLabel *>(u"stamp"_s);
            QVERIFY(stamp && !stamp->text().isEmpty());
            heard = panel->landedNotice();
            QVERIFY2(heard.startsWith(stamp->text() + u": "_s), qPrintable(heard));
        } else {
            finish(store.disconnectAccount());
        }
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        // Once: nothing more comes of it once its requests have been answered.
        QVERIFY(requestsSettled(fixture));
        QCoreApplication::processEvents();
        QCOMPARE(bus.timesAnnounced(heard), 1);
        // Coming back is not told as being offline, as the edits saved meanwhile
        // go out, nor as anything else: only the coming back is.
        if (change.startsWith(u"back online"_s)) {
            QVERIFY2(!bus.announced(u"Offline"_s), qPrintable(bus.told()));
            const QString arrived = u"Helper suggests some changes"_s;
            QStringList notices;
            for (const BusEvent &event : bus.events())
                if (event.member == u"StateChanged" && event.kind == u"showing" && event.detail == 1 &&
                    (event.role == QAccessible::Notification || event.role == QAccessible::AlertMessage) &&
                    event.name != heard)
                    notices << event.name;
            if (change == u"back online to an update"_s)
                QCOMPARE(notices, QStringList {arrived});
            else
                QVERIFY2(notices.isEmpty(), qPrintable(notices.join(u'\n')));
        }
        if (change == u"offline edit"_s)
            QVERIFY(comeBackOnline(fixture));
    }

    // A flag from a row's menu is heard once. Chosen on the keyboard's row,
    // the keyboard comes back to that row, which is read with its flag, and
    // nothing more is told; chosen from another row's menu, opened by the
    // pointer, the flag is told as a notice, once.
    void aFlagFromTheRowMenuIsHeardOnce_data()
    {
        QTest::addColumn<bool>("keyboardsRow");
        QTest::newRow("the keyboard's row, by key") << true;
        QTest::newRow("another row, by the pointer") << false;
    }
    void aFlagFromTheRowMenuIsHeardOnce()
    {
        QFETCH(bool, keyboardsRow);
        BusHeard bus;
        Store *listed = onTheListHeard(bus);
        QVERIFY(listed);
        Store &store = *listed;
        QAbstractItemView *rows = list();
        const QModelIndex current = rows->currentIndex();
        QModelIndex flagged = current;
        if (!keyboardsRow) {
            for (int row = 0; row < rows->model()->rowCount() && flagged == current; ++row) {
                const QModelIndex other = rows->model()->index(row, 0);
                const std::optional<Item> named = itemNamed(store, other.data(Qt::DisplayRole).toString());
                if (other != current && named && !named->flagged && rows->visualRect(other).height() > 0)
                    flagged = other;
            }
            QVERIFY(flagged != current);
        }
        const QString title = flagged.data(Qt::DisplayRole).toString();
        const std::optional<Item> item = itemNamed(store, title);
        QVERIFY2(item && !item->flagged, qPrintable(title));
        bus.clear();
        if (keyboardsRow) {
            QTest::keyClick(rows, Qt::Key_Menu);
        } else {
            const QPoint at = rows->visualRect(flagged).center();
            QContextMenuEvent press(QContextMenuEvent::Mouse, at, rows->viewport()->mapToGlobal(at));
            QApplication::sendEvent(rows->viewport(), &press);
        }
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        for (QAction *entry : menu->actions())
            if (entry->text() == u"Flag as urgent"_s)
                menu->setActiveAction(entry);
        QVERIFY(menu->activeAction());
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(itemNamed(store, title)->flagged);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        const QString notice = title + u", flagged"_s;
        if (keyboardsRow) {
            QTRY_VERIFY2(bus.toldFocusOn(rows->currentIndex().data(Qt::AccessibleTextRole).toString()),
                         qPrintable(bus.told()));
            QVERIFY(rows->currentIndex().data(Qt::AccessibleTextRole).toString().contains(u"flagged"_s));
            QVERIFY2(!bus.announced(notice), qPrintable(bus.told()));
        } else {
            QVERIFY(toldOnceAnswered(bus, notice));
        }
    }

    // Tabbing into a choice group, a reader lands on its chosen entry, so it
    // says the group and the choice together: the entry told as focused is
    // the choice, and above it, as the reader finds it over the bus, is the
    // group by its name. The group never takes the reader's focus back from
    // its entry.
    void enteringAGroupTellsItsChoice_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::newRow("editor's priority") << u"editor"_s << u"Priority"_s << u"panel"_s;
        QTest::newRow("AI pane's tabs") << u"ai"_s << u"Section"_s << u"page tab list"_s;
        QTest::newRow("settings' appearance") << u"settings"_s << u"Appearance"_s << u"panel"_s;
    }
    void enteringAGroupTellsItsChoice()
    {
        QFETCH(QString, where);
        QFETCH(QString, name);
        QFETCH(QString, role);
        std::unique_ptr<SettingsWindowHost> host;
        BusHeard bus;
        QVERIFY(bus.isListening());
        QString chosen;
        if (where == u"settings"_s) {
            fixture.signedInStore();
            host = std::make_unique<SettingsWindowHost>(fixture.appContext(),
                                                        SettingsWindow::Hooks {[] {}, [] { return true; }});
            host->open();
            SettingsWindow *settings = host->window();
            QVERIFY(QTest::qWaitForWindowExposed(settings));
            settings->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(settings));
            GeneralSettingsTab *general = settings->general();
            // A choice after the first, so landing on the first is not landing on the choice.
            QRadioButton *light = general->appearanceButton(1);
            light->click();
            QTRY_VERIFY(light->isChecked());
            chosen = light->text();
            // Into the group by Tab, from the stop before it.
            QWidget *before = general->showInTaskbarToggle();
            tabInto(before);
            QTRY_COMPARE(QApplication::focusWidget(), before);
            QTest::keyClick(before, Qt::Key_Tab);
            QTRY_VERIFY2(QApplication::focusWidget() == light, qPrintable(describe(QApplication::focusWidget())));
        } else {
            QVERIFY(showScreenWithControls(where));
            SegmentedControl *control = nullptr;
            QTRY_VERIFY((control = segmentedNamed(name)) != nullptr);
            tabInto(control);
            QTRY_VERIFY(control->hasFocus());
            chosen = control->segments().at(control->currentIndex());
        }
        const auto lastFocused = [&] {
            const BusEvent *last = nullptr;
            for (const BusEvent &event : bus.events())
                if (event.member == u"StateChanged" && event.kind == u"focused" && event.detail == 1)
                    last = &event;
            return last;
        };
        QTRY_VERIFY2(lastFocused() && lastFocused()->name == chosen, qPrintable(bus.told()));
        // What the reader says before the choice: the named places above it.
        QAccessibleInterface *entry = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        if (QAccessibleInterface *inside = entry->focusChild())
            entry = inside;
        QCOMPARE(bus.nameOf(entry), chosen);
        QStringList above;
        for (QAccessibleInterface *up = bus.parentOf(entry); up && above.size() < 12; up = bus.parentOf(up))
            if (const QString named = bus.nameOf(up); !named.isEmpty())
                above << named + u" ("_s + bus.roleNameOf(up) + u')';
        QVERIFY2(!above.isEmpty() && above.constFirst() == name + u" ("_s + role + u')',
                 qPrintable(above.join(u", "_s)));
        QVERIFY(requestsSettled(fixture));
        QCoreApplication::processEvents();
        QVERIFY2(lastFocused()->name == chosen, qPrintable(bus.told()));
        if (host)
            host->window()->close();
    }

    // A title that wraps is one line to the user, and a reader entering it
    // reads it whole, wherever the caret is in it.
    void aWrappedTitleIsReadWhole_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("the editor's title") << u"editor"_s;
        QTest::newRow("a suggestion's title") << u"suggestion"_s;
    }
    void aWrappedTitleIsReadWhole()
    {
        QFETCH(QString, where);
        const QString title = u"Send the quarterly numbers to the regional office before the board meets on "
                              u"Thursday, with the notes from the last review and the updated forecast"_s;
        std::unique_ptr<SuggestionTitleEdit> alone;
        QWidget *field = nullptr;
        if (where == u"editor"_s) {
            fixture.service->list().seedItem({{u"title"_s, title}});
            Store &store = fixture.signedInStore();
            build(QSize(860, 512));
            store.listView().setSelection(itemNamed(store, title)->id());
            QTRY_VERIFY(column().itemDetail());
            field = column().itemDetail()->findChild<QWidget *>(u"title"_s);
        } else {
            alone = std::make_unique<SuggestionTitleEdit>();
            alone->resize(220, 200);
            alone->setPlainText(title);
            alone->show();
            QVERIFY(QTest::qWaitForWindowExposed(alone.get()));
            field = alone.get();
        }
        QVERIFY(field);
        QTRY_VERIFY(field->isVisible());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field);
        QVERIFY(accessible && accessible->textInterface());
        QAccessibleTextInterface *text = accessible->textInterface();
        QCOMPARE(text->characterCount(), int(title.size()));
        for (const int offset : {0, int(title.size()) / 2, int(title.size()) - 1}) {
            int start = -1;
            int end = -1;
            QCOMPARE(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end), title);
            QCOMPARE(start, 0);
            QCOMPARE(end, int(title.size()));
        }
        QVERIFY(accessible->state().editable);
    }

    // A reader speaks a field's text run by run of its formatting, as the
    // program gives the runs over the bus, up to the end of the last: the
    // runs cover the text to its last letter.
    void aFieldIsSpokenToItsLastLetter_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("text");
        QTest::newRow("the editor's title") << u"editor"_s << u"Renew the parking permit"_s;
        QTest::newRow("a suggestion's title") << u"suggestion"_s << u"Reply to Sam about the launch date"_s;
        QTest::newRow("the search field") << u"search"_s << u"parking"_s;
        QTest::newRow("the due-day field") << u"due"_s << QString();
        QTest::newRow("the sort drop-down") << u"sort"_s << QString();
    }
    void aFieldIsSpokenToItsLastLetter()
    {
        QFETCH(QString, where);
        QFETCH(QString, text);
        BusHeard bus;
        QVERIFY(bus.isListening());
        std::unique_ptr<SuggestionTitleEdit> alone;
        QWidget *field = nullptr;
        if (where == u"suggestion"_s) {
            alone = std::make_unique<SuggestionTitleEdit>();
            alone->resize(220, 200);
            alone->setPlainText(text);
            alone->show();
            alone->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(alone.get()));
            field = alone.get();
        } else {
            const QString title = where == u"editor"_s ? text : u"Renew the parking permit"_s;
            fixture.service->list().seedItem({{u"title"_s, title}, {u"due"_s, u"2026-12-18"_s}});
            Store &store = fixture.signedInStore();
            build();
            if (where == u"editor"_s || where == u"due"_s) {
                store.listView().setSelection(itemNamed(store, title)->id());
                QTRY_VERIFY(column().itemDetail());
                field = column().itemDetail()->findChild<QWidget *>(where == u"due"_s ? u"duePicker"_s : u"title"_s);
                QVERIFY(field);
                if (where == u"due"_s)
                    text = static_cast<QDateEdit *>(field)->text();
            } else if (where == u"search"_s) {
                auto *search = built->findChild<SearchRow *>()->findChild<QLineEdit *>();
                search->setText(text);
                field = search;
            } else {
                auto *sort = built->findChild<SearchRow *>()->findChild<QComboBox *>();
                text = sort->currentText();
                field = sort;
            }
        }
        QVERIFY(field);
        QTRY_VERIFY(field->isVisible());
        QVERIFY(!text.isEmpty());
        // The program is known on the bus by what it told there.
        tabInto(field);
        QTRY_VERIFY(!bus.program().isEmpty());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field);
        QVERIFY(accessible && accessible->textInterface());
        const QString textInterface = u"org.a11y.atspi.Text"_s;
        QString spoken;
        QStringList runs;
        for (int offset = 0; offset < int(text.size());) {
            const QDBusMessage run = bus.ask(accessible, textInterface, u"GetAttributeRun"_s, {offset, false});
            QCOMPARE(run.type(), QDBusMessage::ReplyMessage);
            QCOMPARE(run.arguments().size(), 3);
            const int start = run.arguments().at(1).toInt();
            const int end = run.arguments().at(2).toInt();
            runs << QString::number(start) + u'-' + QString::number(end);
            const QDBusMessage part = bus.ask(accessible, textInterface, u"GetText"_s, {std::max(start, offset), end});
            QCOMPARE(part.type(), QDBusMessage::ReplyMessage);
            spoken += part.arguments().value(0).toString();
            offset = std::max(end, offset + 1);
        }
        QVERIFY2(spoken == text, qPrintable(u"spoken \""_s + spoken + u"\" by the runs "_s + runs.join(u", "_s)));
    }

    // A menu opened by any key starts on its first entry, which the reader
    // hears; Shift+F10 opens the menu of whatever has the keyboard; an
    // entry's name is not read with its shortcut.
    void menusOpenedByKeyStartOnTheirFirstEntry_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("filter menu, Space") << u"filter"_s << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("toolbar's settings menu, Space") << u"settings"_s << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("search field, Shift+F10") << u"search"_s << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        // Nothing in it to cut, copy or select, nothing to paste: every entry is off.
        QTest::newRow("empty search field, Shift+F10")
            << u"empty search"_s << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("review line, Shift+F10") << u"review"_s << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void menusOpenedByKeyStartOnTheirFirstEntry()
    {
        QFETCH(QString, where);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        fixture.signedInStore();
        build(QSize(1440, 900));
        QWidget *widget = nullptr;
        if (where == u"filter"_s) {
            widget = built->findChild<FilterMenu *>()->button();
        } else if (where == u"settings"_s) {
            widget = built->findChild<QToolButton *>(u"settingsMenu"_s);
        } else if (where.endsWith(u"search"_s)) {
            widget = built->findChild<SearchRow *>()->findChild<QLineEdit *>();
            tabInto(widget);
            if (where == u"empty search"_s)
                QGuiApplication::clipboard()->clear();
            else
                QTest::keyClicks(widget, u"milk"_s);
        } else {
            fixture.offerUpdate(2, u"Helper"_s);
            ReviewPane *review = nullptr;
            QTRY_VERIFY(column().pane() && (review = column().pane()->findChild<ReviewPane *>()) != nullptr);
            QTRY_VERIFY(review->list()->isVisible() && review->list()->model()->rowCount() >= 2);
            widget = review->list();
            widget->setFocus();
            review->list()->setCurrentIndex(review->list()->model()->index(0, 0));
        }
        QVERIFY(widget);
        QTRY_VERIFY(widget->isVisible());
        const QAction *first = openMenuByKey(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(first);
        QVERIFY2(!first->text().contains(u'\t'), qPrintable(first->text()));
    }

    // Moving along the menu bar by Left and Right, and back out of a
    // submenu by Left, the reader is left on the entry the keyboard is on
    // in the menu now open: never on the menu bar, never on an entry of a
    // menu that has gone. Heard on the bus, once the window system has
    // handed the keyboard to that menu.
    void movingAlongTheMenuBarTellsTheEntryReached_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("entry");
        QTest::newRow("File, Right to View") << QList<int> {Qt::Key_Right} << u"Show"_s;
        QTest::newRow("File, Left to Help") << QList<int> {Qt::Key_Left} << u"Orvella on the web"_s;
        QTest::newRow("View, into Show and back by Left")
            << QList<int> {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << u"Show"_s;
    }
    void movingAlongTheMenuBarTellsTheEntryReached()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, entry);
        BusHeard bus;
        QVERIFY(onTheListHeard(bus, QSize(940, 600)));
        QTest::keyClick(built, Qt::Key_F, Qt::AltModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        QTRY_VERIFY(menu->windowHandle() && QGuiApplication::focusWindow() == menu->windowHandle());
        for (int key : std::as_const(keys)) {
            bus.clear();
            QMenu *from = menu;
            QTest::keyClick(from, Qt::Key(key));
            QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr && menu != from);
            // The window system moves the keyboard on after Qt has moved it:
            // whatever the program tells on that move has been told once the
            // keyboard is in the window of the menu or of a menu below it (a
            // submenu leaves it there).
            QTRY_VERIFY([menu] {
                for (const QWidget *open = menu; qobject_cast<const QMenu *>(open); open = open->parentWidget())
                    if (open->windowHandle() && QGuiApplication::focusWindow() == open->windowHandle())
                        return true;
                return false;
            }());
        }
        QVERIFY(menu->activeAction());
        QCOMPARE(menu->activeAction()->text(), entry);
        QTRY_VERIFY(!bus.program().isEmpty());
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(menu)));
        QTRY_VERIFY2(!bus.focusesTold().isEmpty(), qPrintable(bus.told()));
        const BusEvent last = bus.focusesTold().constLast();
        QVERIFY2(last.role == QAccessible::MenuItem && last.name == entry, qPrintable(bus.told()));
        // Escape closes one menu a time.
        for (QWidget *open = QApplication::activePopupWidget(); open; open = QApplication::activePopupWidget()) {
            QTest::keyClick(open, Qt::Key_Escape);
            QTRY_VERIFY(QApplication::activePopupWidget() != open);
        }
        // The menu bar keeps the keyboard until one more Escape.
        if (QApplication::focusWidget() == built->menuBar())
            QTest::keyClick(built->menuBar(), Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), list());
    }

    // Undo pressed by Return on the offer after a delete: the screen shows
    // no words for the restore (the offer goes), so what the reader hears
    // last is the restored row, selected, where the keyboard lands.
    void anUndoneDeleteLandsOnTheRestoredRow()
    {
        BusHeard bus;
        Store *listed = onTheListHeard(bus, QSize(940, 600));
        QVERIFY(listed);
        Store &store = *listed;
        const QString id = itemNamed(store, u"Buy milk"_s)->id();
        built->deleteWithUndo(*itemNamed(store, u"Buy milk"_s));
        QAbstractButton *undo = built->overlays()->toast()->undoButton();
        QTRY_VERIFY(undo->isVisible());
        QTRY_VERIFY(!store.item(id).has_value());
        // A listening reader has the key a moment before the window does.
        QTest::keyClick(list(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), undo);
        bus.clear();
        QTest::keyClick(undo, Qt::Key_Return);
        QTRY_VERIFY(store.item(id).has_value());
        QTRY_COMPARE(store.listView().selection(), std::optional(id));
        QTRY_COMPARE(QApplication::focusWidget(), list());
        QTRY_VERIFY(list()->currentIndex().isValid());
        QTRY_COMPARE(list()->currentIndex().data(ItemListModel::KeyRole).toString(), id);
        QVERIFY(requestsSettled(fixture));
        QAccessibleInterface *row =
            QAccessible::queryAccessibleInterface(list())->child(list()->currentIndex().row());
        QVERIFY(row);
        const QString rowName = row->text(QAccessible::Name);
        QVERIFY2(rowName.startsWith(u"Buy milk"_s), qPrintable(rowName));
        QTRY_VERIFY(!bus.program().isEmpty());
        QVERIFY(bus.caughtUp(row));
        const QList<BusEvent> focused = bus.focusesTold();
        QVERIFY2(!focused.isEmpty() && focused.constLast().name == rowName, qPrintable(bus.told()));
    }

    // A menu that takes the keyboard and gives it back is not told as the
    // window becoming active again: a reader would say the window's title
    // over the open menu and again as it closes. The control the keyboard
    // returns to is told instead.
    void aMenuIsNotToldAsTheWindowComingBack()
    {
        fixture.signedInStore();
        build(QSize(1440, 900));
        auto *button = built->findChild<QToolButton *>(u"settingsMenu"_s);
        QVERIFY(button);
        tabInto(button);
        QTRY_COMPARE(QApplication::focusWidget(), button);
        // Heard on the bus itself (a recorder of Qt's events would stand
        // in Qt's bridge's place).
        BusHeard bus;
        QVERIFY(bus.isListening());
        QTest::keyClick(button, Qt::Key_Space);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        // The window system has moved the keyboard to the menu's window.
        QTRY_VERIFY(menu->windowHandle() && QGuiApplication::focusWindow() == menu->windowHandle());
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_COMPARE(QGuiApplication::focusWindow(), built->windowHandle());
        QTRY_COMPARE(QApplication::focusWidget(), button);
        // The button is told once the keyboard is back; on the bus, after
        // anything told before it.
        QVERIFY2(bus.toldFocusOn(button->accessibleName()), qPrintable(bus.told()));
        QStringList windowTold;
        for (const BusEvent &event : bus.events())
            if (event.member == u"Activate" || event.kind == u"active")
                windowTold << event.name;
        QVERIFY2(windowTold.isEmpty(), qPrintable(bus.told()));
    }

    // The due-day field opens its month grid by Alt+Down or F4, keeping the
    // day being typed; Escape closes it with the day still there.
    void theDueGridOpensByKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("closeBy");
        QTest::addColumn<int>("daysMoved");
        QTest::newRow("Alt+Down, Escape") << int(Qt::Key_Down) << int(Qt::AltModifier) << int(Qt::Key_Escape) << 0;
        QTest::newRow("F4, Escape") << int(Qt::Key_F4) << int(Qt::NoModifier) << int(Qt::Key_Escape) << 0;
        // Escape goes back to the day the field had, wherever the arrows went.
        QTest::newRow("arrows, Escape") << int(Qt::Key_Down) << int(Qt::AltModifier) << int(Qt::Key_Escape) << 8;
        QTest::newRow("arrows, Return") << int(Qt::Key_Down) << int(Qt::AltModifier) << int(Qt::Key_Return) << 8;
        QTest::newRow("arrows, Space") << int(Qt::Key_F4) << int(Qt::NoModifier) << int(Qt::Key_Space) << 8;
    }
    void theDueGridOpensByKey()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, closeBy);
        QFETCH(int, daysMoved);
        QDateEdit *picker = nullptr;
        onADueDate(picker);
        QVERIFY(picker);
        picker->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClick(picker, Qt::Key_Up);
        const QDate typed = picker->date();
        QCOMPARE(typed, QDate(2026, 12, 19));
        QTest::keyClick(picker, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = picker->calendarWidget()) && calendar->isVisible());
        QCOMPARE(calendar->selectedDate(), typed);
        QCOMPARE(picker->date(), typed);
        // A week down and a day on, from where the keyboard is in the grid.
        if (daysMoved > 0) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QTRY_COMPARE(calendar->selectedDate(), typed.addDays(daysMoved));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(closeBy));
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(picker->date(), closeBy == Qt::Key_Escape ? typed : typed.addDays(daysMoved));
        QTRY_COMPARE(QApplication::focusWidget(), picker);
    }

    // The month grid, opened by key, tells a reader the day the keyboard is
    // on by its full date, and each day the arrows reach, a new month's too.
    // The grid and the group round it read by the field's name; the grid
    // offers a reader no table to read a whole week from on a move up or down.
    void theMonthGridIsReadByDate()
    {
        fixture.service->list().seedItem({{u"title"_s, u"Renew the parking permit"_s}, {u"due"_s, u"2026-12-18"_s}});
        Store &store = fixture.signedInStore();
        build(QSize(940, 600));
        store.listView().setSelection(itemNamed(store, u"Renew the parking permit"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        auto *picker = column().itemDetail()->findChild<QDateEdit *>(u"duePicker"_s);
        QVERIFY(picker);
        QTRY_VERIFY(picker->isVisible());
        tabInto(picker);
        QTRY_COMPARE(QApplication::focusWidget(), picker);
        BusHeard bus;
        QVERIFY(bus.isListening());
        const auto toldDay = [&](QDate day) {
            return bus.toldFocusOn(picker->locale().toString(day, QLocale::LongFormat));
        };
        QTest::keyClick(picker, Qt::Key_Down, Qt::AltModifier);
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = picker->calendarWidget()) && calendar->isVisible());
        QVERIFY2(toldDay(QDate(2026, 12, 18)), qPrintable(bus.told()));
        // A week down, a day on, and a week down into the next month.
        const std::pair<Qt::Key, QDate> moves[] = {{Qt::Key_Down, QDate(2026, 12, 25)},
                                                   {Qt::Key_Right, QDate(2026, 12, 26)},
                                                   {Qt::Key_Down, QDate(2027, 1, 2)}};
        for (const auto &[key, day] : moves) {
            bus.clear();
            QTest::keyClick(QApplication::focusWidget(), key);
            QTRY_COMPARE(calendar->selectedDate(), day);
            QVERIFY2(toldDay(day), qPrintable(bus.told()));
        }
        auto *days = calendar->findChild<QAbstractItemView *>(u"qt_calendar_calendarview"_s);
        QVERIFY(days);
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(days);
        QCOMPARE(bus.nameOf(grid), picker->accessibleName());
        // The group round the grid, named by the month it shows, reads as mere
        // layout, which a reader passes over as the keyboard enters: a panel
        // there would be said as "December 2026 panel" before the day.
        QAccessibleInterface *group = bus.parentOf(grid);
        QVERIFY(group);
        QCOMPARE(bus.nameOf(group),
                 calendar->locale().toString(QDate(calendar->yearShown(), calendar->monthShown(), 1), u"MMMM yyyy"_s));
        QCOMPARE(bus.roleNameOf(group), u"filler"_s);
        const QDBusMessage offered = bus.ask(grid, u"org.a11y.atspi.Accessible"_s, u"GetInterfaces"_s, {});
        QCOMPARE(offered.type(), QDBusMessage::ReplyMessage);
        QVERIFY2(!offered.arguments().value(0).toStringList().contains(u"org.a11y.atspi.Table"_s),
                 qPrintable(offered.arguments().value(0).toStringList().join(u", "_s)));
        QAccessibleInterface *day = grid->focusChild();
        QVERIFY(day);
        QCOMPARE(bus.parentOf(day), grid);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(picker->date(), QDate(2026, 12, 18));
    }

    // A popup opened by key reads, over the bus, as part of the control it
    // opens from: going back to that control, a reader finds itself still in
    // the window it never left and does not say the window's title. The
    // control is told as the keyboard returns; the window is not told at all.
    void aPopupReadsAsPartOfItsControl_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::newRow("settings menu") << u"settings"_s;
        QTest::newRow("month grid") << u"grid"_s;
        QTest::newRow("briefing card's menu") << u"card"_s;
    }
    void aPopupReadsAsPartOfItsControl()
    {
        QFETCH(QString, popup);
        // Listening from the start: a reader's wish for events reaches the
        // program a moment after it is made.
        BusHeard bus;
        QVERIFY(bus.isListening());
        QWidget *control = nullptr;
        auto key = Qt::Key_Space;
        Qt::KeyboardModifiers modifiers;
        if (popup == u"card"_s) {
            control = briefingCards(u"findings:critical"_s);
            key = Qt::Key_F10;
            modifiers = Qt::ShiftModifier;
        } else if (popup == u"settings"_s) {
            fixture.signedInStore();
            build(QSize(940, 600));
            control = built->findChild<QToolButton *>(u"settingsMenu"_s);
        } else {
            fixture.service->list().seedItem(
                {{u"title"_s, u"Renew the parking permit"_s}, {u"due"_s, u"2026-12-18"_s}});
            Store &store = fixture.signedInStore();
            build(QSize(940, 600));
            store.listView().setSelection(itemNamed(store, u"Renew the parking permit"_s)->id());
            QTRY_VERIFY(column().itemDetail());
            control = column().itemDetail()->findChild<QDateEdit *>(u"duePicker"_s);
            key = Qt::Key_F4;
        }
        QVERIFY(control);
        QTRY_VERIFY(control->isVisible());
        tabInto(control);
        QTRY_COMPARE(QApplication::focusWidget(), control);
        QTRY_VERIFY(!bus.program().isEmpty());
        QTest::keyClick(control, key, modifiers);
        // The entry the keyboard is on in the popup, as Qt numbers it.
        const auto keyboardEntry = [&]() -> QAccessibleInterface * {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()); menu && menu->activeAction())
                return QAccessible::queryAccessibleInterface(menu)->child(
                    int(menu->actions().indexOf(menu->activeAction())));
            auto *picker = qobject_cast<QDateEdit *>(control);
            if (!picker || !picker->calendarWidget() || !picker->calendarWidget()->isVisible())
                return nullptr;
            return QAccessible::queryAccessibleInterface(
                       picker->calendarWidget()->findChild<QAbstractItemView *>(u"qt_calendar_calendarview"_s))
                ->focusChild();
        };
        QAccessibleInterface *entry = nullptr;
        QTRY_VERIFY((entry = keyboardEntry()) != nullptr);
        QAccessibleInterface *controlReading = QAccessible::queryAccessibleInterface(control);
        QStringList above;
        bool withinControl = false;
        for (QAccessibleInterface *up = bus.parentOf(entry); up && above.size() < 40; up = bus.parentOf(up)) {
            above << bus.roleNameOf(up) + u" \""_s + bus.nameOf(up) + u'"';
            withinControl |= up == controlReading;
        }
        QVERIFY2(withinControl, qPrintable(above.join(u" < "_s)));

        bus.clear();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QTest::keyClick(menu ? menu : QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QTRY_COMPARE(QApplication::focusWidget(), control);
        QAccessibleInterface *back = controlReading->focusChild() ? controlReading->focusChild() : controlReading;
        const QString name = back->text(QAccessible::Name);
        QVERIFY(!name.isEmpty());
        QVERIFY2(bus.toldFocusOn(name), qPrintable(bus.told()));
        // Told once: a reader takes a second telling for a repeat and says
        // nothing. Everything the window's return tells is on the bus ahead
        // of a mark sent after it.
        QTRY_COMPARE(QGuiApplication::focusWindow(), built->windowHandle());
        QAccessibleEvent mark(control, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&mark);
        QTRY_VERIFY2(std::any_of(bus.events().cbegin(), bus.events().cend(),
                                 [](const BusEvent &event) { return event.kind == u"accessible-name"; }),
                     qPrintable(bus.told()));
        QVERIFY2(bus.timesFocusedOn(name) == 1, qPrintable(bus.told()));
        for (const BusEvent &event : bus.events())
            QVERIFY2(event.member != u"Activate" && event.kind != u"active" &&
                         !(event.kind == u"focused" && event.detail == 1 && event.role == QAccessible::Window),
                     qPrintable(bus.told()));
    }

    // The menu key, as the desktop sends it, opens the menu of the row or
    // field with the keyboard on its first entry, whichever list it is.
    void theMenuKeyOpensOnTheFirstEntry_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("task row") << u"task"_s;
        QTest::newRow("rule") << u"rule"_s;
        QTest::newRow("review line") << u"review"_s;
        QTest::newRow("search field") << u"search"_s;
        QTest::newRow("empty search field") << u"empty search"_s;
    }
    void theMenuKeyOpensOnTheFirstEntry()
    {
        QFETCH(QString, where);
        if (where == u"rule"_s)
            fixture.service->list().seedRule({{u"reason"_s, u"Newsletters are noise"_s}});
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        // The pointer rests elsewhere, over the toolbar, as a keyboard user leaves it.
        QCursor::setPos(built->mapToGlobal(QPoint(built->width() / 2, 8)));
        QWidget *widget = nullptr;
        if (where == u"task"_s) {
            store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
            QTRY_VERIFY(list()->currentIndex().isValid());
            widget = list();
        } else if (where == u"rule"_s) {
            fixture.router->setScreen(PaneScreen::Rules);
            RulesView *rules = nullptr;
            QTRY_VERIFY((rules = built->findChild<RulesView *>()) && rules->list()->isVisible() &&
                        rules->list()->model()->rowCount() == 1);
            rules->list()->setCurrentIndex(rules->list()->model()->index(0, 0));
            widget = rules->list();
        } else if (where == u"review"_s) {
            fixture.offerUpdate(2, u"Helper"_s);
            ReviewPane *review = nullptr;
            QTRY_VERIFY(column().pane() && (review = column().pane()->findChild<ReviewPane *>()) != nullptr);
            QTRY_VERIFY(review->list()->isVisible() && review->list()->model()->rowCount() >= 2);
            review->list()->setCurrentIndex(review->list()->model()->index(0, 0));
            widget = review->list();
        } else {
            widget = built->findChild<SearchRow *>()->findChild<QLineEdit *>();
            QVERIFY(widget);
            tabInto(widget);
            if (where == u"empty search"_s)
                QGuiApplication::clipboard()->clear();
            else
                QTest::keyClicks(widget, u"milk"_s);
        }
        QTRY_VERIFY(widget->isVisible());
        QVERIFY(openMenuByKey(widget, Qt::Key_Menu, Qt::NoModifier));
    }

    // Home and End, with Ctrl or without, go to the list's first and last
    // task, past the headers, and the row is told as any row move. The first
    // task comes into view with the heading above it, from anywhere the
    // list was scrolled.
    void homeAndEndReachTheEndsOfTheList_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("first");
        QTest::newRow("Home") << int(Qt::Key_Home) << int(Qt::NoModifier) << true;
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << true;
        QTest::newRow("End") << int(Qt::Key_End) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << false;
    }
    void homeAndEndReachTheEndsOfTheList()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, first);
        // Long enough to scroll.
        for (int filler = 1; filler <= 30; ++filler)
            fixture.service->list().seedItem({{u"title"_s, u"Filler task %1"_s.arg(filler)}});
        Store &store = fixture.signedInStore();
        build(QSize(860, 512));
        QAbstractItemView *rows = list();
        QAbstractItemModel *model = rows->model();
        QList<int> taskRows;
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->flags(model->index(row, 0)) & Qt::ItemIsEnabled)
                taskRows << row;
        QVERIFY2(taskRows.size() >= 3, "the list needs a task between its first and last");
        QVERIFY2(!(model->flags(model->index(0, 0)) & Qt::ItemIsEnabled), "the list starts with a header");
        const int middle = taskRows.at(taskRows.size() / 2);
        const int target = first ? taskRows.constFirst() : taskRows.constLast();
        QVERIFY(middle != target);
        store.listView().setSelection(qobject_cast<ItemListModel *>(model)->row(middle).item->id());
        QTRY_COMPARE(rows->currentIndex().row(), middle);
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        QScrollBar *scroll = rows->verticalScrollBar();
        QVERIFY2(scroll->maximum() > 0, "the list needs to scroll");
        scroll->setValue(first ? scroll->maximum() : scroll->minimum());
        AccessibilityRecorder heard;
        QTest::keyClick(rows, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(rows->currentIndex().row(), target);
        bool told = false;
        for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
            told |= event.object == rows && event.child == target;
        QVERIFY2(told, qPrintable(heard.told()));
        if (first)
            QVERIFY(rows->viewport()->rect().contains(rows->visualRect(model->index(0, 0))));
        QVERIFY(rows->viewport()->rect().contains(rows->visualRect(model->index(target, 0))));
    }

    // Space on the editor's "Mark as done" is spoken as the row menu's is.
    void theEditorsMarkAsDoneIsSpoken()
    {
        Store &store = fixture.signedInStore();
        build(QSize(940, 600));
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        auto *toggle = column().itemDetail()->findChild<QPushButton *>(u"toggleDone"_s);
        QVERIFY(toggle);
        QTRY_VERIFY(toggle->isVisible() && toggle->isEnabled());
        tabInto(toggle);
        QTRY_COMPARE(QApplication::focusWidget(), toggle);
        AccessibilityRecorder heard;
        QTest::keyClick(toggle, Qt::Key_Space);
        QTRY_VERIFY2(heard.announced(u"Buy milk, done"_s), qPrintable(heard.told()));
        QVERIFY(itemNamed(store, u"Buy milk"_s)->isDone());
        QVERIFY(windowSettled(fixture, *built));
    }

    // While a reader runs, the undo offer stays past its few seconds, until
    // the user moves on to another item.
    void theUndoOfferWaitsForAReader()
    {
        Store &store = fixture.signedInStore();
        build();
        store.listView().setSelection(itemNamed(store, u"Call Ana"_s)->id());
        built->deleteWithUndo(*itemNamed(store, u"Buy milk"_s));
        QTRY_VERIFY(built->overlays()->toastHolder()->isWanted());
        // The offer's own time has run out on the loop: a timer as long, set
        // after the offer's, comes due after it.
        bool windowOver = false;
        QTimer::singleShot(MainWindow::undoWindow, Qt::PreciseTimer, &store, [&windowOver] { windowOver = true; });
        QTRY_VERIFY(windowOver);
        QVERIFY(built->overlays()->toastHolder()->isWanted());
        store.listView().setSelection(itemNamed(store, u"Book flights"_s)->id());
        QTRY_VERIFY(!built->overlays()->toastHolder()->isWanted());
    }

    // The "Send to…" popover reads as a dialog, and the keyboard is in it,
    // with its focus told, as soon as it opens.
    void theSendPopoverTakesTheKeyboard()
    {
        fixture.service->people().seedPerson(u"Ana"_s, true, u"2026-12-01T09:00:00Z"_s);
        Store &store = fixture.signedInStore();
        build();
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QPushButton *sendTo = nullptr;
        sendToShown(sendTo);
        QVERIFY(sendTo);
        AccessibilityRecorder heard;
        SendTaskPopover *popover = nullptr;
        openSendPopover(sendTo, popover);
        QVERIFY(popover);
        QTRY_VERIFY2(popover->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(describe(QApplication::focusWidget())));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(popover);
        QCOMPARE(accessible->role(), QAccessible::Dialog);
        QVERIFY(!accessible->text(QAccessible::Name).isEmpty());
        // In the tree a reader walks down from the application, and up again.
        QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
        const int place = application->indexOfChild(accessible);
        QVERIFY2(place >= 0, "the popover is not among the application's windows");
        QCOMPARE(application->child(place), accessible);
        QCOMPARE(accessible->parent(), application);
        const auto insidePopover = [&] {
            for (QAccessibleInterface *up = QAccessible::queryAccessibleInterface(QApplication::focusWidget()); up;
                 up = up->parent())
                if (up == accessible)
                    return true;
            return false;
        };
        QVERIFY(insidePopover());
        bool toldInside = false;
        for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
            toldInside |= event.object && popover->isAncestorOf(qobject_cast<QWidget *>(event.object.data()));
        QVERIFY(toldInside);
        QVERIFY(heard.strayFocus().isEmpty());
        QTRY_VERIFY(popover->isLoaded());
        const int windows = application->childCount();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QCOMPARE(application->childCount(), windows - 1);
    }

    // A task's links are worked by keyboard where the screen shows them:
    // from Priority, Tab comes to each link and then to its remove button,
    // each told by name; Space on the link opens it, Space on the remove
    // button takes the link away and the keyboard stays in the links.
    void aTasksLinksAreReachedAndWorkedByKeyboard()
    {
        ItemDetail *detail = nullptr;
        editorOn({{u"title"_s, u"Book the venue"_s},
                  {u"section"_s, u"action"_s},
                  {u"priority"_s, u"medium"_s},
                  {u"links"_s, QJsonArray {QJsonObject {{u"label"_s, u"Venue list"_s},
                                                        {u"url"_s, u"https://example.com/venues"_s}},
                                           QJsonObject {{u"label"_s, u"Map"_s}, {u"url"_s, u"https://example.com/map"_s}}}}},
                 detail);
        QVERIFY(detail);
        auto *priority = detail->findChild<SegmentedControl *>(u"priority"_s);
        QVERIFY(priority);
        QTRY_VERIFY(priority->isVisible());
        tabInto(priority);
        QTRY_COMPARE(QApplication::focusWidget(), priority);
        // The links as the screen shows them, before the keyboard goes to them.
        QTRY_VERIFY(!detail->findChildren<LinkChip *>().isEmpty() &&
                    std::ranges::all_of(detail->findChildren<LinkChip *>(), &QWidget::isVisible));
        AccessibilityRecorder heard;
        // Where Tab leaves the keyboard, and what the reader is told: empty when
        // it is on `name` and that is what the reader heard.
        const auto tabTo = [&](const QString &name, QAccessible::Role role) -> QString {
            heard.clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            if (!now)
                return u"the keyboard went nowhere"_s;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(now);
            if (!accessible || accessible->text(QAccessible::Name) != name || accessible->role() != role)
                return u"expected "_s + name + u", the keyboard is on "_s + describe(now) + u" \""_s +
                    (accessible ? accessible->text(QAccessible::Name) : QString()) + u'"';
            for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
                if (event.name == name)
                    return {};
            return u"not told:\n"_s + heard.told();
        };
        QString fault = tabTo(u"Venue list"_s, QAccessible::Button);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The links the suite's earlier windows opened stay in the record.
        const qsizetype opened = fixture.links.launched.size();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(fixture.links.launched.size(), opened + 1);
        QCOMPARE(fixture.links.launched.last(), QUrl(u"https://example.com/venues"_s));
        for (const QString &next : {u"Remove this link"_s, u"Map"_s}) {
            fault = tabTo(next, QAccessible::Button);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(fixture.links.launched.size(), opened + 2);
        QCOMPARE(fixture.links.launched.last(), QUrl(u"https://example.com/map"_s));
        QVERIFY(!detail->isDirty());
        fault = tabTo(u"Remove this link"_s, QAccessible::Button);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        fault = tabTo(u"Link name"_s, QAccessible::EditableText);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        // Back to the first link's remove button, and away with it.
        for (int back = 0; back < 3; ++back)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QWidget *remove = QApplication::focusWidget();
        QCOMPARE(QAccessible::queryAccessibleInterface(remove)->text(QAccessible::Name), u"Remove this link"_s);
        QTest::keyClick(remove, Qt::Key_Space);
        QCOMPARE(detail->copies().links.size(), 1);
        QCOMPARE(detail->copies().links.first().label, u"Map"_s);
        QTRY_VERIFY2(detail->findChild<LinksEditor *>()->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(describe(QApplication::focusWidget())));
    }

    // "Set a date…" says which date it sets; pressed by keyboard, the
    // keyboard goes on to the date it set, which the reader hears, not past
    // it to Priority. "Clear" hands the keyboard back to "Set a date…".
    void settingADateByKeyboardLandsOnTheDate()
    {
        ItemDetail *detail = nullptr;
        editorOn({{u"title"_s, u"Order new badges"_s}, {u"section"_s, u"action"_s}, {u"priority"_s, u"medium"_s}},
                 detail);
        QVERIFY(detail);
        auto *setDue = detail->findChild<QAbstractButton *>(u"setDue"_s);
        auto *picker = detail->findChild<QDateEdit *>(u"duePicker"_s);
        auto *clear = detail->findChild<QAbstractButton *>(u"clearDue"_s);
        QVERIFY(setDue && picker && clear);
        QTRY_VERIFY(setDue->isVisible());
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(setDue);
        QVERIFY2(button->text(QAccessible::Name).contains(u"Due"_s) &&
                     button->text(QAccessible::Name).contains(u"Set a date…"_s),
                 qPrintable(button->text(QAccessible::Name)));
        tabInto(setDue);
        QTRY_COMPARE(QApplication::focusWidget(), setDue);

        AccessibilityRecorder heard;
        QTest::keyClick(setDue, Qt::Key_Space);
        QVERIFY(detail->copies().due.has_value());
        QTRY_VERIFY2(QApplication::focusWidget() == picker || QApplication::focusWidget()->focusProxy() == picker ||
                         picker->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(describe(QApplication::focusWidget())));
        QAccessibleInterface *date = QAccessible::queryAccessibleInterface(picker);
        QCOMPARE(date->text(QAccessible::Name), u"Due"_s);
        QCOMPARE(date->text(QAccessible::Value), picker->text());
        // Told once, and nothing else told as focused on the way.
        QStringList focused;
        for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
            focused << event.name;
        QCOMPARE(focused, QStringList {u"Due"_s});
        QVERIFY(heard.strayFocus().isEmpty());

        heard.clear();
        tabInto(clear);
        QTRY_COMPARE(QApplication::focusWidget(), clear);
        heard.clear();
        QTest::keyClick(clear, Qt::Key_Space);
        QVERIFY(!detail->copies().due.has_value());
        QTRY_COMPARE(QApplication::focusWidget(), setDue);
        focused.clear();
        for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
            focused << event.name;
        QCOMPARE(focused, QStringList {button->text(QAccessible::Name)});
    }

    // "Set a date…" clicked, the keyboard on the list: the keyboard goes to
    // the date it set, as it does when the button is pressed by key.
    void settingADateByPointerLandsOnTheDate()
    {
        ItemDetail *detail = nullptr;
        editorOn({{u"title"_s, u"Order new badges"_s}, {u"section"_s, u"action"_s}}, detail);
        QVERIFY(detail);
        auto *setDue = detail->findChild<QAbstractButton *>(u"setDue"_s);
        auto *picker = detail->findChild<QDateEdit *>(u"duePicker"_s);
        QVERIFY(setDue && picker);
        QTRY_VERIFY(setDue->isVisible());
        QAbstractItemView *rows = list();
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        AccessibilityRecorder heard;
        QTest::mouseClick(setDue, Qt::LeftButton);
        QVERIFY(detail->copies().due.has_value());
        QTRY_VERIFY2(QApplication::focusWidget() == picker || picker->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(describe(QApplication::focusWidget())));
        bool told = false;
        for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
            told |= event.name == u"Due"_s;
        QVERIFY2(told, qPrintable(heard.told()));
    }

    // Escape in the search field brings back the list as it was before the
    // search, and the reader hears which, in the screen's words for it, once:
    // the whole list, or what the filters still on leave of it.
    void clearingTheSearchByEscapeIsHeard_data()
    {
        QTest::addColumn<bool>("actionsOnly");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("words");
        QTest::newRow("the whole list")
            << false << u"Showing matching \u201Cmilk\u201D \u2014 1 item"_s << u"All"_s;
        QTest::newRow("a section still chosen")
            << true << u"Showing actions, matching \u201Cmilk\u201D \u2014 1 item"_s << u"Showing actions"_s;
    }
    void clearingTheSearchByEscapeIsHeard()
    {
        QFETCH(bool, actionsOnly);
        QFETCH(QString, found);
        QFETCH(QString, words);
        Store &store = fixture.signedInStore();
        build();
        if (actionsOnly)
            store.listView().setSectionFilter(Section::Action);
        BusHeard bus;
        QVERIFY(bus.isListening());
        QLineEdit *search = built->findChild<SearchRow *>()->findChild<QLineEdit *>();
        tabInto(search);
        QTRY_COMPARE(QApplication::focusWidget(), search);
        QTest::keyClicks(search, u"milk"_s);
        QTRY_VERIFY2(bus.announced(found), qPrintable(bus.told()));
        bus.clear();
        QTest::keyClick(search, Qt::Key_Escape);
        QTRY_VERIFY(store.listView().search().isEmpty());
        QCOMPARE(QApplication::focusWidget(), search);
        const qsizetype shown = snapshot->figures().visible.size();
        QVERIFY(shown > 1);
        const QString heard = words + u" \u2014 "_s + QString::number(shown) + u" items"_s;
        QVERIFY(toldOnceAnswered(bus, heard));
    }

    // Down the list by keyboard across a group's header: the first row of
    // the group is read with the group's name, once; the next row of the
    // same group is read as it shows.
    void crossingIntoAGroupSaysItsName()
    {
        for (const QString &title : {u"Read the lease"_s, u"Read the manual"_s})
            fixture.service->list().seedItem({{u"title"_s, title}, {u"section"_s, u"waiting"_s}});
        fixture.signedInStore();
        build();
        QAbstractItemView *rows = list();
        QAbstractItemModel *model = rows->model();
        const auto header = [model](int row) {
            return model->index(row, 0).data(ItemListModel::HeaderRole).toBool();
        };
        int crossing = -1;
        for (int row = 1; row + 2 < model->rowCount() && crossing < 0; ++row)
            if (header(row) && !header(row - 1) && !header(row + 1) && !header(row + 2))
                crossing = row;
        QVERIFY2(crossing > 0, "no group follows another with two rows");
        const auto reading = [model](int row) {
            return model->index(row, 0).data(Qt::AccessibleTextRole).toString();
        };
        const QString group = model->index(crossing, 0).data(Qt::AccessibleTextRole).toString();
        const QString first = reading(crossing + 1);
        const QString second = reading(crossing + 2);
        rows->setCurrentIndex(model->index(crossing - 1, 0));
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        AccessibilityRecorder heard;
        const auto toldOnDown = [&]() -> QStringList {
            heard.clear();
            QTest::keyClick(rows, Qt::Key_Down);
            QStringList told;
            for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
                told << event.name;
            return told;
        };
        QCOMPARE(toldOnDown(), QStringList {group + u", "_s + first});
        QCOMPARE(rows->currentIndex().row(), crossing + 1);
        QCOMPARE(toldOnDown(), QStringList {second});
        QCOMPARE(rows->currentIndex().row(), crossing + 2);
        // The row it was said with reads as it shows once the keyboard has moved on.
        QCOMPARE(QAccessible::queryAccessibleInterface(rows)->child(crossing + 1)->text(QAccessible::Name), first);
    }

    // The editor's Revert and Save come up as the user first changes a
    // field: a reader hears them, in the words they show, once however
    // much more is typed.
    void theSaveBarIsSpokenAsItComes()
    {
        BusHeard bus;
        QVERIFY(onTheListHeard(bus, QSize(940, 600)));
        QTRY_VERIFY(column().itemDetail());
        auto *title = column().itemDetail()->findChild<QWidget *>(u"title"_s);
        auto *bar = column().itemDetail()->findChild<QWidget *>(u"saveBar"_s);
        QVERIFY(title && bar);
        tabInto(title);
        QTRY_VERIFY(title->hasFocus() || title->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(!bar->isVisible());
        QVERIFY(windowSettled(fixture, *built));
        bus.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), u" today"_s);
        QTRY_VERIFY(bar->isVisible());
        const QString heard = u"Revert, Save"_s;
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(bar)));
        QCOMPARE(bus.timesAnnounced(heard), 1);
        // Gone with Revert, and said again when it comes back.
        auto *revert = bar->findChild<QPushButton *>(u"revert"_s);
        QVERIFY(revert);
        revert->click();
        QTRY_VERIFY(!bar->isVisible());
        tabInto(title);
        QTRY_VERIFY(title->hasFocus() || title->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), u"!"_s);
        QTRY_VERIFY(bar->isVisible());
        QTRY_COMPARE(bus.timesAnnounced(heard), 2);
    }

    // Pressed by key, the search row's sort direction and hide-done are
    // heard as the state each button then shows, once a press.
    void aSearchRowToggleIsHeardAsItsNewState_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("sort direction")
            << u"direction"_s
            << QStringList {u"Descending \u2014 click for ascending"_s, u"Ascending \u2014 click for descending"_s};
        QTest::newRow("hide done") << u"hide done"_s << QStringList {u"Show done items"_s, u"Hide done items"_s};
    }
    void aSearchRowToggleIsHeardAsItsNewState()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, heard);
        fixture.signedInStore();
        // Listening before the window is built: the program has heard of
        // the listener by the time it is shown.
        BusHeard bus;
        QVERIFY(bus.isListening());
        build();
        auto *row = built->findChild<SearchRow *>();
        QVERIFY(row);
        QWidget *pressed = button == u"direction"_s ? row->directionButton() : row->hideDoneButton();
        tabInto(pressed);
        QTRY_COMPARE(QApplication::focusWidget(), pressed);
        for (const QString &now : heard) {
            bus.clear();
            QTest::keyClick(pressed, Qt::Key_Space);
            QTRY_VERIFY2(bus.announced(now), qPrintable(bus.told()));
            QCOMPARE(pressed->toolTip(), now);
            QVERIFY(requestsSettled(fixture));
            QCoreApplication::processEvents();
            QCOMPARE(bus.timesAnnounced(now), 1);
            QCOMPARE(QApplication::focusWidget(), pressed);
        }
    }

    // Each step of the due date by key is heard as the day then shown: a
    // reader speaks a spin box's change only when the value it reads there
    // differs from the one it read at the step before.
    void eachStepOfTheDueDateIsHeard()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        QDateEdit *picker = nullptr;
        onADueDate(picker);
        QVERIFY(picker);
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(picker);
        // The field takes its focus a turn after the reader hears of it,
        // selecting its first part then.
        QVERIFY(bus.caughtUp(field));
        picker->setSelectedSection(QDateTimeEdit::DaySection);
        QList<double> valuesRead;
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}) {
            const QDate before = picker->date();
            bus.clear();
            QTest::keyClick(picker, key);
            // Keys reach the field once the reader's bridge has passed them on.
            QTRY_COMPARE(picker->date(), before.addDays(key == Qt::Key_Up ? 1 : -1));
            QTRY_VERIFY2(std::any_of(bus.events().cbegin(), bus.events().cend(),
                                     [](const BusEvent &event) {
                                         return event.member == u"PropertyChange" &&
                                             event.kind == u"accessible-value" && event.name == u"Due"_s;
                                     }),
                         qPrintable(bus.told()));
            const QDBusMessage value = bus.ask(field, u"org.freedesktop.DBus.Properties"_s, u"Get"_s,
                                               {u"org.a11y.atspi.Value"_s, u"CurrentValue"_s});
            QCOMPARE(value.type(), QDBusMessage::ReplyMessage);
            const double read = value.arguments().constFirst().value<QDBusVariant>().variant().toDouble();
            QVERIFY2(read != valuesRead.value(valuesRead.size() - 1, -1.0),
                     qPrintable(u"the same value read after the day changed: "_s + QString::number(read)));
            valuesRead << read;
            const QDBusMessage text =
                bus.ask(field, u"org.a11y.atspi.Text"_s, u"GetText"_s, {QVariant(0), QVariant(-1)});
            QCOMPARE(text.type(), QDBusMessage::ReplyMessage);
            QCOMPARE(text.arguments().constFirst().toString(), picker->text());
        }
    }

    // Escape in the editor drops the edits not saved, as Revert does, with
    // the keyboard left where it was; with none to drop it takes the
    // keyboard back to the task's row in the list.
    void escapeInTheEditorDropsTheEditThenLeaves_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("title") << u"title"_s;
        QTest::newRow("who") << u"who"_s;
        QTest::newRow("note") << u"note"_s;
    }
    void escapeInTheEditorDropsTheEditThenLeaves()
    {
        QFETCH(QString, field);
        BusHeard bus;
        QVERIFY(bus.isListening());
        QVERIFY(showScreenWithControls(u"editor"_s));
        ItemDetail *detail = column().itemDetail();
        QWidget *typedIn = nullptr;
        for (QWidget *each : detail->findChildren<QWidget *>())
            if (each->isVisible() && readAs(each).compare(field, Qt::CaseInsensitive) == 0 &&
                QAccessible::queryAccessibleInterface(each)->role() == QAccessible::EditableText)
                typedIn = each;
        QVERIFY2(typedIn, qPrintable(field));
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(typedIn)->textInterface();
        QVERIFY(text);
        const QString saved = text->text(0, text->characterCount());
        tabInto(typedIn);
        QTRY_COMPARE(QApplication::focusWidget(), typedIn);
        // The field takes its focus a turn after the reader hears of it.
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(typedIn)));
        QTest::keyClick(typedIn, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(typedIn, u" soon"_s);
        QTRY_VERIFY(detail->isDirty());
        auto *saveBar = detail->findChild<QWidget *>(u"saveBar"_s);
        QTRY_VERIFY(saveBar->isVisible());

        QTest::keyClick(typedIn, Qt::Key_Escape);
        QTRY_VERIFY(!detail->isDirty());
        QCOMPARE(text->text(0, text->characterCount()), saved);
        QTRY_VERIFY(!saveBar->isVisible());
        QCOMPARE(QApplication::focusWidget(), typedIn);

        bus.clear();
        QTest::keyClick(typedIn, Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), list());
        QVERIFY(list()->currentIndex().isValid());
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(list())));
        const QList<BusEvent> told = bus.focusesTold();
        QVERIFY2(!told.isEmpty() && told.constLast().role == QAccessible::ListItem &&
                     told.constLast().name.startsWith(u"Buy milk"_s),
                 qPrintable(bus.told()));
    }

    // A drop-down opened by key is heard at its current entry, not as a
    // bare list: the entry the keyboard is on in the list is told as focused.
    void aDropDownOpenedByKeyIsHeardAtItsChoice_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
        QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
    void aDropDownOpenedByKeyIsHeardAtItsChoice()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        BusHeard bus;
        QVERIFY(bus.isListening());
        fixture.signedInStore();
        build();
        QComboBox *sort = built->findChild<SearchRow *>()->findChild<QComboBox *>();
        QVERIFY(sort);
        sort->setCurrentIndex(1);
        const QString choice = sort->currentText();
        tabInto(sort);
        QTRY_COMPARE(QApplication::focusWidget(), sort);
        QTRY_VERIFY(bus.toldFocusOn(u"Sort"_s));
        bus.clear();
        QTest::keyClick(sort, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(sort->view()->isVisible() && sort->view()->hasFocus());
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(sort->view())));
        QTRY_VERIFY2(bus.toldFocusOn(choice), qPrintable(bus.told()));
        const QList<BusEvent> told = bus.focusesTold();
        QVERIFY2(told.constLast().name == choice && told.constLast().role == QAccessible::ListItem,
                 qPrintable(bus.told()));
        QTest::keyClick(sort->view(), Qt::Key_Escape);
        QTRY_VERIFY(!sort->view()->isVisible());
        QCOMPARE(sort->currentText(), choice);
        letKeysThrough();
    }

    // The New Task form, opened by Ctrl+N from the list, is heard by its
    // heading as it opens, once, and its empty title field by the words it
    // shows.
    void theNewTaskFormIsHeardAsItOpens()
    {
        BusHeard bus;
        QVERIFY(onTheListHeard(bus, QSize(940, 600)));
        QVERIFY(windowSettled(fixture, *built));
        bus.clear();
        QTest::keyClick(list(), Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(column().draftPane());
        auto *title = column().draftPane()->findChild<QWidget *>(u"title"_s);
        QVERIFY(title);
        QTRY_COMPARE(QApplication::focusWidget(), title);
        QTRY_VERIFY2(bus.announced(u"New Task"_s), qPrintable(bus.told()));
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(title)));
        QCOMPARE(bus.timesAnnounced(u"New Task"_s), 1);
        QVERIFY2(bus.timesFocusedOn(readAs(title)) > 0, qPrintable(bus.told()));
        QCOMPARE(QAccessible::queryAccessibleInterface(title)->text(QAccessible::Description),
                 u"What needs doing?"_s);
    }

    // A task sent from the editor's "Send to…" by keyboard: the reason field
    // reads by the words it shows, and once the popover has closed a reader
    // hears the line that then stands in the editor, once.
    void sendingATaskIsHeard()
    {
        fixture.service->people().seedPerson(u"Ana"_s, true, u"2026-12-01T09:00:00Z"_s);
        BusHeard bus;
        Store *listed = onTheListHeard(bus);
        QVERIFY(listed);
        Store &store = *listed;
        QPushButton *sendTo = nullptr;
        sendToShown(sendTo);
        QVERIFY(sendTo);
        SendTaskPopover *popover = nullptr;
        openSendPopover(sendTo, popover);
        QVERIFY(popover);
        QTRY_VERIFY(popover->isLoaded());
        auto *reason = popover->findChild<QLineEdit *>(u"note"_s);
        QVERIFY(reason && reason->isVisible());
        QCOMPARE(readAs(reason), reason->placeholderText());
        QCOMPARE(readAs(reason), u"Why, in one line (optional)"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), reason);
        QTest::keyClicks(reason, u"for the weekend"_s);
        auto *send = popover->findChild<QPushButton *>(u"send"_s);
        QVERIFY(send && send->isEnabled());
        tabInto(send);
        QTRY_COMPARE(QApplication::focusWidget(), send);
        bus.clear();
        QTest::keyClick(send, Qt::Key_Space);
        const QString id = itemNamed(store, u"Buy milk"_s)->id();
        QTRY_VERIFY(store.item(id) && store.item(id)->shared.has_value());
        const QString heard = u"Sent to Ana \u2014 not accepted yet"_s;
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(bus.timesAnnounced(heard), 1);
        // And it stays within reach: Tab from "Mark as done" comes to it, heard in its words.
        auto *toggle = column().itemDetail()->findChild<QPushButton *>(u"toggleDone"_s);
        QVERIFY(toggle);
        tabInto(toggle);
        QTRY_COMPARE(QApplication::focusWidget(), toggle);
        bus.clear();
        QTest::keyClick(toggle, Qt::Key_Tab);
        QTRY_VERIFY(QApplication::focusWidget() != toggle);
        QCOMPARE(readAs(QApplication::focusWidget()), heard);
        QVERIFY2(bus.toldFocusOn(heard), qPrintable(bus.told()));
    }
    // A closed drop-down stepped by the arrow keys is heard once with the
    // choice it comes to: a reader moves to the entry shown, as it does on a
    // desktop drop-down, and says it.
    void aClosedDropDownSteppedByKeyIsHeard_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::newRow("list's sort, down") << u"Sort"_s << int(Qt::Key_Down);
        QTest::newRow("quick-add type, down") << u"Type"_s << int(Qt::Key_Down);
        QTest::newRow("settings' briefing time, up") << u"Time"_s << int(Qt::Key_Up);
    }
    void aClosedDropDownSteppedByKeyIsHeard()
    {
        QFETCH(QString, name);
        QFETCH(int, key);
        BusHeard bus;
        QVERIFY(bus.isListening());
        std::unique_ptr<SettingsWindowHost> host;
        QComboBox *box = nullptr;
        showDropDown(name, host, box);
        QVERIFY(box);
        if (key == Qt::Key_Up && box->currentIndex() <= 0)
            box->setCurrentIndex(box->count() - 1);
        if (key == Qt::Key_Down && box->currentIndex() == box->count() - 1)
            box->setCurrentIndex(0);
        tabInto(box);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(box)));
        bus.clear();
        const QString before = box->currentText();
        // The key as the window hands it to the widget with the keyboard.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(box, &release);
        const QString chosen = box->currentText();
        QVERIFY(chosen != before);
        QVERIFY(!box->view()->isVisible());
        QTRY_VERIFY2(bus.timesFocusedOn(chosen) > 0, qPrintable(bus.told()));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(box)));
        QCOMPARE(bus.timesFocusedOn(chosen), 1);
        QCOMPARE(bus.timesFocusedOn(before), 0);
        // Told right under the drop-down: anything between them is a place
        // the reader says it entered ("list with 3 items") before the choice.
        const QList<BusEvent> told = bus.focusesTold();
        QAccessibleInterface *entry = QAccessible::accessibleInterface(told.constLast().sender);
        QVERIFY(entry);
        QCOMPARE(bus.parentOf(entry), QAccessible::queryAccessibleInterface(box));
        // The keyboard stays on the drop-down, which still reads by its name.
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), name);
        if (host)
            host->window()->close();
    }
    // A row reads what it shows beside its title: its link's chip, the
    // count of its other links, and the mark of a task the AI agent added.
    void aRowReadsItsLinkAndItsMark_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<int>("links");
        QTest::addColumn<QStringList>("heard");
        QTest::addColumn<QStringList>("unheard");
        QTest::newRow("one link, by the user")
            << u"user"_s << 1 << QStringList {u"link Venue list"_s}
            << QStringList {u"more link"_s, u"AI agent"_s};
        QTest::newRow("two links, by the agent")
            << u"ai"_s << 2 << QStringList {u"link Venue list"_s, u"1 more link"_s, u"added by your AI agent"_s}
            << QStringList {};
        QTest::newRow("no link, by the agent")
            << u"ai"_s << 0 << QStringList {u"added by your AI agent"_s} << QStringList {u"link"_s};
    }
    void aRowReadsItsLinkAndItsMark()
    {
        QFETCH(QString, origin);
        QFETCH(int, links);
        QFETCH(QStringList, heard);
        QFETCH(QStringList, unheard);
        QJsonArray shown;
        if (links >= 1)
            shown.append(QJsonObject {{u"label"_s, u"Venue list"_s}, {u"url"_s, u"https://example.com/venues"_s}});
        if (links >= 2)
            shown.append(QJsonObject {{u"label"_s, u"Map"_s}, {u"url"_s, u"https://example.com/map"_s}});
        fixture.service->list().seedItem({{u"title"_s, u"Book the venue"_s},
                                          {u"section"_s, u"action"_s},
                                          {u"origin"_s, origin},
                                          {u"links"_s, shown}});
        fixture.signedInStore();
        build();
        QAbstractItemView *rows = list();
        QString spoken;
        for (int i = 0; i < rows->model()->rowCount(); ++i)
            if (rows->model()->index(i, 0).data().toString() == u"Book the venue"_s)
                spoken = rows->model()->index(i, 0).data(Qt::AccessibleTextRole).toString();
        QVERIFY(spoken.startsWith(u"Book the venue"_s) || spoken.contains(u", Book the venue"_s));
        for (const QString &part : heard)
            QVERIFY2(spoken.contains(part), qPrintable(spoken));
        for (const QString &part : unheard)
            QVERIFY2(!spoken.contains(part), qPrintable(spoken));
    }
    // The due day's month grid reads, over the bus, as the month it shows:
    // the layout round the keyboard's day is named by that month, and none of
    // the places round it is a panel, which a reader says on the way in
    // ("December 2026 panel") where only the day is news.
    void theDueGridIsNamedByItsMonth()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        QDateEdit *picker = nullptr;
        onADueDate(picker);
        QVERIFY(picker);
        QTest::keyClick(picker, Qt::Key_F4);
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = picker->calendarWidget()) && calendar->isVisible());
        const auto namesAbove = [&] {
            QStringList names;
            QAccessibleInterface *at = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
            for (int steps = 0; at && at->object() != picker && steps < 20; ++steps) {
                names << bus.roleNameOf(at) + u": "_s + bus.nameOf(at);
                at = bus.parentOf(at);
            }
            return names;
        };
        // Nothing between the day and the field is a panel a reader would say
        // on the way in; the month is the name of the layout round the grid.
        QStringList above = namesAbove();
        QVERIFY2(above.contains(u"filler: December 2026"_s), qPrintable(above.join(u" < "_s)));
        for (const QString &place : above)
            QVERIFY2(!place.startsWith(u"panel:"_s), qPrintable(above.join(u" < "_s)));
        // A month on, the grid reads as that month.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        QTRY_COMPARE(calendar->monthShown(), 1);
        above = namesAbove();
        QVERIFY2(above.contains(u"filler: January 2027"_s), qPrintable(above.join(u" < "_s)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
    }

    // An open drop-down closed by key gives the keyboard back to the
    // drop-down, told once, last, with the choice it now shows as its value:
    // the one picked by Return, the one it had by Escape.
    void closingAnOpenDropDownIsHeardOnTheDropDown_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("closeBy");
        QTest::newRow("list's sort, Return") << u"Sort"_s << int(Qt::Key_Return);
        QTest::newRow("quick-add type, Return") << u"Type"_s << int(Qt::Key_Return);
        QTest::newRow("settings' briefing time, Return") << u"Time"_s << int(Qt::Key_Return);
        QTest::newRow("list's sort, Escape") << u"Sort"_s << int(Qt::Key_Escape);
    }
    void closingAnOpenDropDownIsHeardOnTheDropDown()
    {
        QFETCH(QString, name);
        QFETCH(int, closeBy);
        BusHeard bus;
        QVERIFY(bus.isListening());
        std::unique_ptr<SettingsWindowHost> host;
        QComboBox *box = nullptr;
        showDropDown(name, host, box);
        QVERIFY(box);
        if (box->currentIndex() == box->count() - 1)
            box->setCurrentIndex(0);
        const QString before = box->currentText();
        tabInto(box);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(box->view()->isVisible() && box->view()->hasFocus());
        QTest::keyClick(box->view(), Qt::Key_Down);
        QTRY_COMPARE(box->view()->currentIndex().row(), box->currentIndex() + 1);
        const QString picked = box->view()->currentIndex().data().toString();
        QTRY_VERIFY2(bus.toldFocusOn(picked), qPrintable(bus.told()));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(box->view())));
        bus.clear();
        QTest::keyClick(box->view(), Qt::Key(closeBy));
        QTRY_VERIFY(!box->view()->isVisible());
        const QString shown = closeBy == Qt::Key_Return ? picked : before;
        QCOMPARE(box->currentText(), shown);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(box);
        QTRY_VERIFY2(bus.timesFocusedOn(name) > 0, qPrintable(bus.told()));
        QVERIFY(bus.caughtUp(reading));
        const QList<BusEvent> told = bus.focusesTold();
        QVERIFY2(told.constLast().sender == QAccessible::uniqueId(reading), qPrintable(bus.told()));
        QCOMPARE(bus.timesFocusedOn(name), 1);
        QCOMPARE(reading->text(QAccessible::Value), shown);
        letKeysThrough(box->window());
        if (host)
            host->window()->close();
    }

    // While a reader listens, Qt hands each key on only once the reader has
    // answered for it, and a late copy of a key press is matched for
    // shortcuts anew. Alt+Down, with Alt let go as the reader answers for
    // Alt but not yet for Down, still opens the field's popup: the late Alt
    // does not make the menu bar take the let-go Alt for Alt pressed alone,
    // which would hand it the keyboard and then Down, opening the File menu.
    void altDownLetGoEarlyOpensThePopup_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("list's sort") << u"sort"_s;
        QTest::newRow("due date") << u"due"_s;
    }
    void altDownLetGoEarlyOpensThePopup()
    {
        QFETCH(QString, field);
        BusHeard bus;
        QVERIFY(bus.isListening());
        QWidget *opener = nullptr;
        std::function<bool()> popupShows;
        if (field == u"due"_s) {
            QDateEdit *picker = nullptr;
            onADueDate(picker);
            QVERIFY(picker);
            opener = picker;
            popupShows = [picker] { return picker->calendarWidget() && picker->calendarWidget()->isVisible(); };
        } else {
            std::unique_ptr<SettingsWindowHost> host;
            QComboBox *box = nullptr;
            showDropDown(u"Sort"_s, host, box);
            QVERIFY(box);
            tabInto(box);
            QTRY_COMPARE(QApplication::focusWidget(), box);
            opener = box;
            popupShows = [box] { return box->view()->isVisible(); };
        }
        QWindow *window = built->windowHandle();
        // As the window system sends them: Alt down, Down down.
        QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyPress(window, Qt::Key_Down, Qt::AltModifier);
        // The copy of the Alt press the bridge hands on as the reader answers.
        QKeyEvent late(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(window, &late);
        QTest::keyRelease(window, Qt::Key_Alt, Qt::NoModifier);
        QTest::keyRelease(window, Qt::Key_Down, Qt::NoModifier);
        QTRY_VERIFY2(popupShows() || qobject_cast<QMenu *>(QApplication::activePopupWidget()),
                     qPrintable(u"the keyboard is on "_s + describe(QApplication::focusWidget())));
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            QFAIL(qPrintable(u"the menu bar's "_s + menu->title() + u" opened"_s));
        QVERIFY(popupShows());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!popupShows());
        QTRY_COMPARE(QApplication::focusWidget(), opener);
        letKeysThrough();
    }

    // Escape that drops an edit puts the field's own words back where the
    // user's were: a reader hears what the field holds now, once.
    void escapeThatDropsAnEditSaysWhatTheFieldHolds_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("title") << u"title"_s;
        QTest::newRow("due date") << u"due"_s;
    }
    void escapeThatDropsAnEditSaysWhatTheFieldHolds()
    {
        QFETCH(QString, field);
        BusHeard bus;
        QVERIFY(bus.isListening());
        QWidget *typedIn = nullptr;
        QString held;
        if (field == u"due"_s) {
            QDateEdit *picker = nullptr;
            onADueDate(picker);
            QVERIFY(picker);
            typedIn = picker;
            held = picker->text();
            // The field takes its focus a turn after the reader hears of it.
            QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(typedIn)));
            picker->setSelectedSection(QDateTimeEdit::DaySection);
            const QDate before = picker->date();
            QTest::keyClick(picker, Qt::Key_Up);
            QTRY_COMPARE(picker->date(), before.addDays(1));
        } else {
            QVERIFY(showScreenWithControls(u"editor"_s));
            typedIn = column().itemDetail()->findChild<QWidget *>(u"title"_s);
            QVERIFY(typedIn);
            held = u"Buy milk"_s;
            tabInto(typedIn);
            QTRY_COMPARE(QApplication::focusWidget(), typedIn);
            QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(typedIn)));
            QTest::keyClick(typedIn, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(typedIn, u" soon"_s);
        }
        ItemDetail *detail = column().itemDetail();
        QTRY_VERIFY(detail->isDirty());
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(typedIn)));
        bus.clear();
        QTest::keyClick(typedIn, Qt::Key_Escape);
        QTRY_VERIFY(!detail->isDirty());
        QCOMPARE(QApplication::focusWidget(), typedIn);
        QTRY_VERIFY2(bus.announced(held), qPrintable(bus.told()));
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(typedIn)));
        QCOMPARE(bus.timesAnnounced(held), 1);
    }

    // A service that stops answering and then answers again, as one frozen
    // for a while: each step is told once, as the screen shows it. The row's
    // own tick at once; the edits kept as the requests are given up on; the
    // sync that sends them once the service answers.
    void aServiceThatHangsAndComesBackIsHeard()
    {
        BusHeard bus;
        Store *listed = onTheListHeard(bus);
        QVERIFY(listed);
        Store &store = *listed;
        QAbstractItemView *rows = list();
        QVERIFY(requestsSettled(fixture));
        fixture.service->script(u"GET"_s, u"api/store/version"_s, StandInScript::hold());
        fixture.service->scriptProcedure(u"setItemStatus"_s, StandInScript::hold());
        auto *refresh = built->findChild<QToolButton *>(u"refresh"_s);
        QVERIFY(refresh);
        refresh->click();
        QTRY_COMPARE(fixture.service->heldRequests().size(), 1);
        QTest::keyClick(rows, Qt::Key_Space);
        QTRY_VERIFY2(bus.announced(u"Buy milk, done"_s), qPrintable(bus.told()));
        QTest::keyClick(rows, Qt::Key_Space);
        QTRY_VERIFY2(bus.announced(u"Buy milk, open"_s), qPrintable(bus.told()));
        QVERIFY(!store.isOffline());
        // What is out is given up on, as the client's time-out would, and
        // what follows finds the service gone.
        fixture.service->script(u"GET"_s, u"api/store/version"_s, StandInScript {});
        fixture.service->scriptProcedure(u"setItemStatus"_s, StandInScript {});
        fixture.service->setDown(true);
        while (!fixture.service->heldRequests().isEmpty())
            fixture.service->release(0, StandInService::Release::DropUnserved);
        QTRY_VERIFY(store.isOffline());
        QVERIFY(requestsSettled(fixture));
        auto *badge = built->findChild<QWidget *>(u"offlineBadge"_s);
        QVERIFY(badge);
        QVERIFY2(badge->accessibleName().startsWith(u"Offline"_s), qPrintable(badge->accessibleName()));
        // A reader reads a notice's words when it comes to it: the second
        // edit kept as the first notice shows may be heard in both.
        QTRY_VERIFY2(bus.announced(badge->accessibleName()), qPrintable(bus.told()));
        const QString offline = badge->accessibleName();
        // Edits kept go out, and that is the way back; with none, the coming back is told.
        const QString back = store.queuedEdits() > 0 ? u"Synced"_s : u"Back online"_s;
        QTRY_VERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(badge)));
        bus.clear();
        fixture.service->setDown(false);
        refresh->click();
        QTRY_VERIFY(!store.isOffline());
        QVERIFY(requestsSettled(fixture));
        QTRY_VERIFY2(bus.announced(back), qPrintable(bus.told()));
        QCOMPARE(bus.timesAnnounced(back), 1);
        QVERIFY2(!bus.announced(offline), qPrintable(bus.told()));
    }

    // The month grid takes the keyboard, and is heard, when the details pane
    // has been hidden and shown since the grid was last open: shutting the
    // pane puts its controls out of use, the grid's window with them.
    void theDueGridTakesTheKeyboardAfterThePaneHidesAndShows()
    {
        QDateEdit *found = nullptr;
        onADueDate(found);
        QPointer<QDateEdit> picker = found;
        QVERIFY(picker);
        QTest::keyClick(picker, Qt::Key_Down, Qt::AltModifier);
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = picker->calendarWidget()) && calendar->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
        auto *details = built->findChild<QToolButton *>(u"details"_s);
        QVERIFY(details);
        tabInto(details);
        QTRY_COMPARE(QApplication::focusWidget(), details);
        QTest::keyClick(details, Qt::Key_Space);
        QTRY_VERIFY(!built->state().paneOpen() && !picker->isVisible());
        QTest::keyClick(details, Qt::Key_Space);
        QTRY_VERIFY(built->state().paneOpen() && picker && picker->isVisible());
        tabInto(picker);
        QTRY_COMPARE(QApplication::focusWidget(), picker.data());
        BusHeard bus;
        QVERIFY(bus.isListening());
        const QDate day = picker->date();
        QTest::keyClick(picker, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(calendar->isVisible());
        QTRY_VERIFY2(calendar->isAncestorOf(QApplication::focusWidget()), qPrintable(describe(QApplication::focusWidget())));
        QVERIFY2(bus.toldFocusOn(picker->locale().toString(day, QLocale::LongFormat)), qPrintable(bus.told()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTRY_COMPARE(calendar->selectedDate(), day.addDays(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(picker->date(), day.addDays(1));
    }
};

ORVELLA_X11_TEST_MAIN(TestAccessibilityList)

#include "tst_accessibilitylist.moc"
