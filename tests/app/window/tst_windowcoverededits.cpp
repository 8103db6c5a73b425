// A half-typed edit of the selected item outlives whatever covers the
// editor for a while: the new-task form, each side pane, an agent's update
// that opens the AI pane by itself. Only choosing another item drops it.
// So do a rule half written and a connection's name half typed, while
// another pane covers theirs.
// It also outlives another device's change of the item, which the fields the
// user left alone take up before Save.

#include "toolbartesting.h"
#include "windowactivation.h"
#include "app/account/connectionswindow.h"
#include "app/account/mintrow.h"
#include "app/ai/aipane.h"
#include "app/editing/rulecomposer.h"
#include "app/editing/rulesview.h"
#include "app/editing/itemdetail.h"
#include "app/editing/linkseditor.h"
#include "app/editing/plaintextfield.h"
#include "app/window/listsnapshot.h"
#include "kit/controls/segmentedcontrol.h"
#include "shownmainwindow.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Each value names one way cover() hides the editor and brings it back. Rules, Connections, AI and
// People go through the router's screen of the same name; Form is opened from the keyboard, and
// ArrivingUpdate never touches the router here.
enum class Covering { Form, Rules, Connections, AI, People, ArrivingUpdate };

// The editor's fields, each as the service names it.
enum class Field { Title, Who, Due, Priority, Note, Links };

// Used both to write into the service's stored JSON and to read from it, so the two sides of a
// comparison can't drift apart. Who is the one field whose key has another name, "source".
QString serviceKey(Field field)
{
    switch (field) {
    case Field::Title:
        return u"title"_s;
    case Field::Who:
        return u"source"_s;
    case Field::Due:
        return u"due"_s;
    case Field::Priority:
        return u"priority"_s;
    case Field::Note:
        return u"note"_s;
    case Field::Links:
        return u"links"_s;
    }
    // Every enumerator returns above. With no default case, a compiler can warn when a new field
    // is left out of the switch.
    return {};
}

// What another device writes into a field of "Buy milk".
QJsonValue changedElsewhere(Field field)
{
    // Each value has to differ from what typeInto() leaves in the same field, or an edited row
    // could not tell whose value won: "low" here against "high" there, "Sam" against "Ana at the
    // shop".
    switch (field) {
    case Field::Title:
        return u"Buy oat milk"_s;
    case Field::Who:
        return u"Sam"_s;
    case Field::Due:
        return u"2031-05-20"_s;
    case Field::Priority:
        return u"low"_s;
    case Field::Note:
        return u"From the phone"_s;
    case Field::Links:
        // The same label and url shape that shownValue() rebuilds from the editor, so whole arrays
        // can be compared.
        return QJsonArray {QJsonObject {{u"label"_s, u"Recipe"_s}, {u"url"_s, u"https://recipes.example/milk"_s}}};
    }
    return {};
}

// What the user typed, as the editor's fields show it.
struct Typed
{
    QString title;
    QString who;
    // Taken from whether the date picker shows. A hidden picker still holds a date, so `due` alone
    // can't tell that a day is set.
    bool dated = false;
    QDate due;
    // Index of the chosen segment: 0 low, 1 medium, 2 high, as shownValue() maps it.
    int priority = -1;
    QString note;
    // One "label address" string for each link already added, split again in shownValue().
    QStringList links;
    // The label and address still in the entry row, not yet added to the links.
    QString newLabel;
    QString newAddress;
    bool saveOffered = false;
    // The defaulted comparison takes in every member, so a field added to this struct is compared
    // at once. describe() has to be extended by hand for it to appear in a failure message.
    friend bool operator==(const Typed &, const Typed &) = default;
};

// Reads the widgets themselves rather than the store, so it sees unsaved text. Most are found by
// object name, and those names must match the ones the editor sets.
Typed shown(const ItemDetail &editor)
{
    Typed typed;
    typed.title = editor.findChild<PlainTextField *>(u"title"_s)->text();
    typed.who = editor.findChild<QLineEdit *>(u"who"_s)->text();
    auto *picker = editor.findChild<QDateEdit *>(u"duePicker"_s);
    // isVisibleTo() asks whether the picker would show if the editor did, so the answer does not
    // depend on the editor being on screen at that moment.
    typed.dated = picker->isVisibleTo(&editor);
    typed.due = picker->date();
    typed.priority = editor.findChild<SegmentedControl *>(u"priority"_s)->currentIndex();
    typed.note = editor.findChild<PlainTextField *>(u"note"_s)->text();
    auto *links = editor.findChild<LinksEditor *>();
    for (const ItemLink &link : links->links())
        typed.links << link.label + u' ' + link.address;
    typed.newLabel = links->newLabel();
    typed.newAddress = links->newAddress();
    typed.saveOffered = editor.findChild<QPushButton *>(u"save"_s)->isVisibleTo(&editor);
    return typed;
}

char *describe(const Typed &typed)
{
    // One line with the parts parted by bars, for example "Buy milk today | Ana at the shop | - |
    // 2 | …", where "-" stands for no due day. QTest::toString allocates the text, and the test
    // library frees it after printing.
    return QTest::toString(QStringList {typed.title, typed.who, typed.dated ? typed.due.toString(Qt::ISODate) : u"-"_s,
                                        QString::number(typed.priority), typed.note, typed.links.join(u','),
                                        typed.newLabel, typed.newAddress,
                                        typed.saveOffered ? u"save"_s : u"no save"_s}
                               .join(u" | "_s));
}

// A field as the editor shows it, written as the service holds it.
QJsonValue shownValue(const Typed &typed, Field field)
{
    switch (field) {
    case Field::Title:
        return typed.title;
    case Field::Who:
        return typed.who;
    case Field::Due:
        // Without a due day the result is a JSON null, not an empty string.
        return typed.dated ? QJsonValue(typed.due.toString(Qt::ISODate)) : QJsonValue();
    case Field::Priority:
        // value() gives an empty string for an index outside the list, such as -1 when no segment
        // is chosen.
        return QStringList {u"low"_s, u"medium"_s, u"high"_s}.value(typed.priority);
    case Field::Note:
        return typed.note;
    case Field::Links: {
        QJsonArray links;
        for (const QString &link : typed.links) {
            const qsizetype space = link.lastIndexOf(u' ');
            links.append(QJsonObject {{u"label"_s, link.first(space)}, {u"url"_s, link.mid(space + 1)}});
        }
        return links;
    }
    }
    return {};
}

} // namespace

// Lets the enums travel through addColumn() and QFETCH. The macro specializes a Qt template, so it
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Covering)
Q_DECLARE_METATYPE(PaneScreen)
Q_DECLARE_METATYPE(Field)

namespace QTest {
// QCOMPARE picks this up to print both sides when two Typed values differ.
template <>
char *toString(const Typed &typed)
{
    return describe(typed);
}
} // namespace QTest

// Each test signs in, shows a real window, works it with mouse and keys, covers a pane and reads
// the pane that comes back. The helpers look panes up anew through column(), since a covered pane
// may be another object when it returns. Tests share only the fixture, the snapshot and the window
// pointer, which init() and cleanup() handle around each one.
class TestWindowCoveredEdits : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    // Filled by showMainWindow() and kept until cleanup() has finished with the window.
    std::unique_ptr<ListSnapshot> snapshot;
    // A QPointer, so it turns null by itself when the window is destroyed.
    QPointer<MainWindow> built;

    // Needs a window already built: `built` is dereferenced without a check, so call buildActive()
    // first.
    DetailColumn &column() { return *built->findChild<DetailColumn *>(); }

    MainWindow &buildActive()
    {
        showMainWindow(fixture, snapshot, built);
        // The tests depend on keyboard focus, which an inactive window does not get. qFatal ends
        // the whole run here instead of letting later key presses fail in puzzling ways.
        if (!becameActive(built))
            qFatal("the main window did not become active");
        return *built;
    }

    // Types into every field of the editor, the way a user does.
    static void typeEverywhere(ItemDetail &editor)
    {
        auto *title = editor.findChild<PlainTextField *>(u"title"_s);
        title->setFocus(Qt::MouseFocusReason);
        // Ctrl+End puts the cursor behind the existing text, so "Buy milk" becomes "Buy milk
        // today" wherever the cursor stood.
        QTest::keyClick(title, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(title, u" today"_s);
        QTest::keyClicks(editor.findChild<QLineEdit *>(u"who"_s), u"Ana at the shop"_s);
        QTest::mouseClick(editor.findChild<QWidget *>(u"setDue"_s), Qt::LeftButton);
        auto *priority = editor.findChild<SegmentedControl *>(u"priority"_s);
        // Five sixths of the width is the middle of the last of three segments. At 300 pixels that
        // is 250, inside 200 to 300, so index 2, high, is chosen.
        QTest::mouseClick(priority, Qt::LeftButton, {}, QPoint(priority->width() * 5 / 6, priority->height() / 2));
        auto *note = editor.findChild<PlainTextField *>(u"note"_s);
        note->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(note, u"Oat, not cow"_s);
        QTest::keyClicks(editor.findChild<QLineEdit *>(u"linkLabel"_s), u"shop"_s);
        QTest::keyClicks(editor.findChild<QLineEdit *>(u"linkAddress"_s), u"https://shop.example/list"_s);
        // Adding moves the link into the list and empties the entry row, which is why the label
        // typed next reads "rec" and not "shoprec".
        QTest::mouseClick(editor.findChild<QWidget *>(u"addLink"_s), Qt::LeftButton);
        // A second link begun and left half-way.
        QTest::keyClicks(editor.findChild<QLineEdit *>(u"linkLabel"_s), u"rec"_s);
        // Not added on purpose: the row's own text has to survive a covering as well as the
        // finished link.
        QTest::keyClicks(editor.findChild<QLineEdit *>(u"linkAddress"_s), u"https://rec"_s);
    }

    // Edits one field of the editor as a user does; what the service then
    // holds in that field once it is saved.
    QJsonValue typeInto(ItemDetail &editor, Field field)
    {
        // The returned values assume how "Buy milk" starts out: that title, and nothing yet in
        // who, note or links. Typing adds to what a field holds, so other starting values would
        // break the comparisons.
        switch (field) {
        case Field::Title: {
            auto *title = editor.findChild<PlainTextField *>(u"title"_s);
            title->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(title, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(title, u" today"_s);
            return u"Buy milk today"_s;
        }
        case Field::Who:
            QTest::keyClicks(editor.findChild<QLineEdit *>(u"who"_s), u"Ana at the shop"_s);
            return u"Ana at the shop"_s;
        case Field::Due:
            QTest::mouseClick(editor.findChild<QWidget *>(u"setDue"_s), Qt::LeftButton);
            // The day comes from the fixture's clock, turned to local time, not from the machine's
            // clock.
            return fixture.clock.now().toLocalTime().date().toString(Qt::ISODate);
        case Field::Priority: {
            auto *priority = editor.findChild<SegmentedControl *>(u"priority"_s);
            QTest::mouseClick(priority, Qt::LeftButton, {},
                              QPoint(priority->width() * 5 / 6, priority->height() / 2));
            return u"high"_s;
        }
        case Field::Note: {
            auto *note = editor.findChild<PlainTextField *>(u"note"_s);
            note->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(note, u"Oat, not cow"_s);
            return u"Oat, not cow"_s;
        }
        case Field::Links:
            QTest::keyClicks(editor.findChild<QLineEdit *>(u"linkLabel"_s), u"shop"_s);
            QTest::keyClicks(editor.findChild<QLineEdit *>(u"linkAddress"_s), u"https://shop.example/list"_s);
            QTest::mouseClick(editor.findChild<QWidget *>(u"addLink"_s), Qt::LeftButton);
            return QJsonArray {
                QJsonObject {{u"label"_s, u"shop"_s}, {u"url"_s, u"https://shop.example/list"_s}}};
        }
        return {};
    }

    QJsonValue onTheService(const QString &id, Field field) const
    {
        // An item the service lacks yields an undefined value, so a comparison fails with a
        // message instead of reading an empty optional.
        return fixture.service->list().item(id).value_or(QJsonObject()).value(serviceKey(field));
    }

    // Returns once the way back has been taken, without waiting for the editor; the caller does
    // that. A failed QTRY_VERIFY in here leaves only this helper or its lambda, not the test that
    // called it.
    void cover(Covering covering)
    {
        const auto paneWith = [this](PaneScreen screen) {
            fixture.router->setScreen(screen);
            // The pane may appear only after events have run, so wait for its Back button before
            // clicking it.
            QTRY_VERIFY(column().backButton());
            QTest::mouseClick(column().backButton(), Qt::LeftButton);
        };
        switch (covering) {
        case Covering::Form:
            QTest::keyClick(built, Qt::Key_N, Qt::ControlModifier);
            QTRY_VERIFY(column().draftPane());
            // Escape goes to whichever widget has focus. Sent before focus reached the form, it
            // would land elsewhere and leave the form open.
            QTRY_VERIFY(column().draftPane()->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!column().draftPane());
            break;
        case Covering::Rules:
            paneWith(PaneScreen::Rules);
            break;
        case Covering::Connections:
            paneWith(PaneScreen::Connections);
            break;
        case Covering::AI:
            paneWith(PaneScreen::AI);
            break;
        case Covering::People:
            paneWith(PaneScreen::People);
            break;
        case Covering::ArrivingUpdate:
            // No screen is set here: the offered update alone has to bring up the AI pane, which
            // the next line waits for.
            fixture.offerUpdate(2, u"Helper"_s);
            QTRY_VERIFY(qobject_cast<AIPane *>(column().pane()));
            QTest::mouseClick(column().backButton(), Qt::LeftButton);
            break;
        }
    }

    // The pane `screen` as the user asks for it, once it shows.
    template<typename Pane>
    Pane *paneShown(PaneScreen screen)
    {
        fixture.router->askFor(screen);
        // QTRY_VERIFY would return without a value, which a function returning a pointer can't do.
        // A timeout gives null instead, and callers wrap the call in QVERIFY to stop the test
        // there.
        if (!QTest::qWaitFor([this] { return qobject_cast<Pane *>(column().pane()) != nullptr; }, patienceMs))
            return nullptr;
        return qobject_cast<Pane *>(column().pane());
    }

    // The pane `screen` again after `covering` covered it.
    template<typename Pane>
    Pane *coveredAndBack(PaneScreen covering, PaneScreen screen)
    {
        fixture.router->askFor(covering);
        // Wait until a pane of another type really stands in the column. Otherwise paneShown()
        // could find the old pane still there and the test would pass without any covering.
        if (!QTest::qWaitFor([this] { return column().pane() && !qobject_cast<Pane *>(column().pane()); },
                             patienceMs))
            return nullptr;
        return paneShown<Pane>(screen);
    }

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup()
    {
        // The fixture gets the window first so that finishWindow() can deal with it; the snapshot
        // goes last, after the window is done with.
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }

    void everyFieldAsTypedAfterACovering_data()
    {
        // The column name has to equal the variable name in QFETCH, which looks the value up by
        // it.
        QTest::addColumn<Covering>("covering");
        QTest::newRow("the new-task form, closed with Escape") << Covering::Form;
        QTest::newRow("rules, then Back") << Covering::Rules;
        QTest::newRow("connections, then Back") << Covering::Connections;
        QTest::newRow("the AI pane, then Back") << Covering::AI;
        QTest::newRow("people, then Back") << Covering::People;
        QTest::newRow("an agent's update arriving") << Covering::ArrivingUpdate;
    }

    void everyFieldAsTypedAfterACovering()
    {
        QFETCH(Covering, covering);
        Store &store = fixture.signedInStore();
        buildActive();
        // A copy, so its id stays usable while the save below changes the store's list.
        const Item milk = *itemNamed(store, u"Buy milk"_s);
        store.listView().setSelection(milk.id());
        QTRY_VERIFY(column().itemDetail());
        typeEverywhere(*column().itemDetail());
        const Typed typed = shown(*column().itemDetail());
        // Everything reached the fields, so the comparison below means something.
        QCOMPARE(typed.title, u"Buy milk today"_s);
        QVERIFY(typed.dated);
        QCOMPARE(typed.priority, 2);
        // One link, not two: the second is still in the entry row.
        QCOMPARE(typed.links.size(), 1);
        QCOMPARE(typed.newLabel, u"rec"_s);
        QVERIFY(typed.saveOffered);

        cover(covering);
        QTRY_VERIFY(column().itemDetail());
        QVERIFY(column().itemDetail()->isVisible());
        // Compares all fields in one go, the half-typed link and the offered Save included.
        QCOMPARE(shown(*column().itemDetail()), typed);
        // Save writes what was kept.
        QTest::mouseClick(column().itemDetail()->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
        // Only the title is waited for. Note and source belong to the same save, so they are
        // checked right after it.
        QTRY_COMPARE(store.item(milk.id())->title, u"Buy milk today"_s);
        QCOMPARE(store.item(milk.id())->note, std::optional(u"Oat, not cow"_s));
        QCOMPARE(store.item(milk.id())->source, std::optional(u"Ana at the shop"_s));
        // And reaches the service, where the next start finds it.
        QTRY_COMPARE(fixture.service->list().item(milk.id()).value_or(QJsonObject()).value(u"title"_s).toString(),
                     u"Buy milk today"_s);
    }

    void aChangeElsewhereIsKeptWhereTheUserDidNotEdit_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<bool>("edited");
        const std::pair<Field, const char *> fields[] = {
            {Field::Title, "title"}, {Field::Who, "who"},     {Field::Due, "due day"},
            {Field::Priority, "priority"}, {Field::Note, "note"}, {Field::Links, "links"},
        };
        for (const auto &[field, name] : fields) {
            // Two rows for each of the six fields, twelve in all. addRow() formats the name, which
            // newRow() would not.
            QTest::addRow("%s left alone", name) << field << false;
            QTest::addRow("%s edited", name) << field << true;
        }
    }

    // The user edits the item while another device changes one of its
    // fields; a refresh brings that change in, then the user saves. A field
    // the user left alone keeps the other device's value, on the screen and
    // on the service; a field the user edited keeps the user's.
    void aChangeElsewhereIsKeptWhereTheUserDidNotEdit()
    {
        QFETCH(Field, field);
        QFETCH(bool, edited);
        Store &store = fixture.signedInStore();
        buildActive();
        const QString id = itemNamed(store, u"Buy milk"_s)->id();
        store.listView().setSelection(id);
        QTRY_VERIFY(column().itemDetail());
        // Held as a reference across the refresh. The comparison of addresses below confirms that
        // the refresh kept this very editor and did not build a new one.
        ItemDetail &editor = *column().itemDetail();

        // Something else is always edited, so that Save has a reason to run.
        const Field other = field == Field::Note ? Field::Title : Field::Note;
        const QJsonValue otherTyped = typeInto(editor, other);
        // Typed before the other device's change arrives, so the refresh meets an edit already
        // under way. Left alone, the value stays null and is not used.
        const QJsonValue typed = edited ? typeInto(editor, field) : QJsonValue();

        QJsonObject *stored = fixture.service->list().findItem(id);
        QVERIFY(stored);
        // Written straight into the service's stored item, past the app, so the store learns of it
        // only through the refresh that follows.
        stored->insert(serviceKey(field), changedElsewhere(field));
        fixture.service->list().bump();
        finish(store.refresh());
        QTRY_VERIFY(column().itemDetail());
        QCOMPARE(column().itemDetail(), &editor);
        // Taken before Save, because afterwards the editor could show the right value merely by
        // having reloaded the saved item.
        const Typed before = shown(editor);
        QVERIFY(before.saveOffered);

        QTest::mouseClick(editor.findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
        // The other field is edited in every row, so its arrival shows that the save reached the
        // service, and the field under test can then be read without waiting.
        QTRY_COMPARE(onTheService(id, other), otherTyped);
        // For priority, an edited row expects "high", the user's choice, and a row left alone
        // expects "low", the other device's.
        const QJsonValue expected = edited ? typed : changedElsewhere(field);
        QCOMPARE(onTheService(id, field), expected);
        // The editor showed it so before Save.
        QCOMPARE(shownValue(before, field), expected);
        QTRY_VERIFY(!editor.isDirty());
    }

    // Another item chosen while the editor is covered is the one it shows
    // when it comes back, with that item's own values.
    void anotherItemChosenMeanwhileStartsClean()
    {
        Store &store = fixture.signedInStore();
        buildActive();
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        typeEverywhere(*column().itemDetail());
        fixture.router->setScreen(PaneScreen::Rules);
        QTRY_VERIFY(column().backButton());
        // Chosen while the rules pane is up, so the editor is not on screen to see the selection
        // change.
        store.listView().setSelection(itemNamed(store, u"Call Ana"_s)->id());
        QTest::mouseClick(column().backButton(), Qt::LeftButton);
        QTRY_VERIFY(column().itemDetail());
        const Typed now = shown(*column().itemDetail());
        QCOMPARE(now.title, u"Call Ana"_s);
        // "Call Ana" has no source, note or links of its own, so any text here would be left over
        // from "Buy milk".
        QCOMPARE(now.who, QString());
        QCOMPARE(now.note, QString());
        QVERIFY(now.links.isEmpty());
        QCOMPARE(now.newLabel, QString());
        QVERIFY(!now.saveOffered);
    }
    void aHalfWrittenRuleOutlivesAnotherPane_data()
    {
        QTest::addColumn<PaneScreen>("covering");
        QTest::newRow("people") << PaneScreen::People;
        QTest::newRow("the AI pane") << PaneScreen::AI;
        QTest::newRow("connections") << PaneScreen::Connections;
    }

    // The form comes back as the user left it; closed with Cancel, or once
    // its rule is made, it does not come back.
    void aHalfWrittenRuleOutlivesAnotherPane()
    {
        QFETCH(PaneScreen, covering);
        Store &store = fixture.signedInStore();
        buildActive();
        RulesView *rules = nullptr;
        // The assignment inside QVERIFY is meant: a null pane fails the test before `rules` is
        // used.
        QVERIFY(rules = paneShown<RulesView>(PaneScreen::Rules));
        // The pane has two add buttons; the one for an empty list is taken when the ordinary one
        // does not show.
        QAbstractButton *add = rules->addButton()->isVisible() ? rules->addButton() : rules->emptyAddButton();
        QTest::mouseClick(add, Qt::LeftButton);
        QVERIFY(rules->composer());
        // The form's boxes are told apart by position, first the action and then the target, so
        // reordering them in the form breaks this test.
        auto *action = rules->composer()->findChildren<QComboBox *>().at(0);
        action->setCurrentIndex(action->findText(u"Move it to…"_s));
        auto *target = rules->composer()->findChildren<QComboBox *>().at(1);
        target->setCurrentIndex(target->findText(u"Waiting on"_s));
        auto *value = rules->composer()->findChild<QLineEdit *>();
        // Confirms that the first line edit found is the value field, since it was looked up by
        // type alone.
        QCOMPARE(value->accessibleName(), u"Value"_s);
        QTest::keyClicks(value, u"Sam"_s);
        const RuleDraft typed = rules->composer()->draft();
        // findText() gives -1 for a label that is not there, which would clear the box. These
        // checks show that both choices took hold before they are compared again later.
        QCOMPARE(typed.action, RuleAction::Recategorize);
        QCOMPARE(typed.target, Section::Waiting);

        // The pointer is replaced each time, since the earlier view may be gone once another pane
        // has covered it.
        QVERIFY(rules = coveredAndBack<RulesView>(covering, PaneScreen::Rules));
        QVERIFY(rules->isAdding());
        QCOMPARE(rules->composer()->draft(), typed);
        // Written on and made: the form had kept every choice.
        QLineEdit *reason = rules->composer()->findChildren<QLineEdit *>().at(1);
        QCOMPARE(reason->accessibleName(), u"Reason"_s);
        QTest::keyClicks(reason, u"Waits on Sam"_s);
        QTest::keyClick(reason, Qt::Key_Return);
        QTRY_VERIFY(!rules->isAdding());
        QCOMPARE(store.rules().size(), 1);
        QCOMPARE(store.rules().first().action, RuleAction::Recategorize);
        // Covered once more after the rule is made: a finished draft must not be brought back as
        // if it were half written.
        QVERIFY(rules = coveredAndBack<RulesView>(covering, PaneScreen::Rules));
        QVERIFY(!rules->isAdding());

        // Begun again and cancelled: let go.
        QTest::mouseClick(rules->addButton(), Qt::LeftButton);
        QTest::keyClicks(rules->composer()->findChild<QLineEdit *>(), u"PTO"_s);
        QVERIFY(rules = coveredAndBack<RulesView>(covering, PaneScreen::Rules));
        QCOMPARE(rules->composer()->findChild<QLineEdit *>()->text(), u"PTO"_s);
        // Cancel is taken to be the last button in the form, so a button added after it would be
        // clicked instead.
        QTest::mouseClick(rules->composer()->findChildren<QAbstractButton *>().last(), Qt::LeftButton);
        QVERIFY(!rules->isAdding());
        // A cancelled form might look closed and still be restored from a kept draft, so the pane
        // is covered once more to rule that out.
        QVERIFY(rules = coveredAndBack<RulesView>(covering, PaneScreen::Rules));
        QVERIFY(!rules->isAdding());
    }

    // The name of a new connection, half typed, is in its field again after
    // another pane; a connection made under it empties it for good.
    void aHalfTypedConnectionNameOutlivesAnotherPane()
    {
        fixture.signedInStore();
        buildActive();
        ConnectionsWindow *connections = nullptr;
        QVERIFY(connections = paneShown<ConnectionsWindow>(PaneScreen::Connections));
        QTest::keyClicks(connections->mintRow()->nameField(), u"My lap"_s);
        QVERIFY(connections = coveredAndBack<ConnectionsWindow>(PaneScreen::People, PaneScreen::Connections));
        QCOMPARE(connections->mintRow()->nameField()->text(), u"My lap"_s);
        // Typed on after the kept text, so the connection is made under "My laptop".
        QTest::keyClicks(connections->mintRow()->nameField(), u"top"_s);
        // A click on a disabled button does nothing, so wait until the name has enabled it.
        QTRY_VERIFY(connections->mintRow()->generateButton()->isEnabled());
        QTest::mouseClick(connections->mintRow()->generateButton(), Qt::LeftButton);
        QTRY_VERIFY(connections->mintedSheet());
        // The sheet is closed before another pane is asked for, so it does not stand over the
        // window.
        connections->mintedSheet()->close();
        QVERIFY(connections = coveredAndBack<ConnectionsWindow>(PaneScreen::People, PaneScreen::Connections));
        QCOMPARE(connections->mintRow()->nameField()->text(), QString());
    }
};

// The class with Q_OBJECT is defined in this .cpp and not in a header, so the moc output has to be
// included after it.
ORVELLA_TEST_MAIN(TestWindowCoveredEdits)
#include "tst_windowcoverededits.moc"
