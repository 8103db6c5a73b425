// A half-typed edit of the selected item outlives whatever covers the
// editor for a while: the new-task form, each side pane, an agent's update
// that opens the AI pane by itself. Only choosing another item drops it.

#include "toolbartesting.h"
#include "app/ai/aipane.h"
#include "app/editing/itemdetail.h"
#include "app/editing/linkseditor.h"
#include "app/editing/plaintextfield.h"
#include "app/window/listsnapshot.h"
#include "kit/controls/segmentedcontrol.h"
#include "shownmainwindow.h"
#include "testenvironment.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

enum class Covering { Form, Rules, Connections, AI, People, ArrivingUpdate };

// What the user typed, as the editor's fields show it.
struct Typed
{
    QString title;
    QString who;
    bool dated = false;
    QDate due;
    int priority = -1;
    QString note;
    QStringList links;
    QString newLabel;
    QString newAddress;
    bool saveOffered = false;
    friend bool operator==(const Typed &, const Typed &) = default;
};

Typed shown(const ItemDetail &editor)
{
    Typed typed;
    typed.title = editor.findChild<PlainTextField *>(u"title"_s)->text();
    typed.who = editor.findChild<QLineEdit *>(u"who"_s)->text();
    auto *picker = editor.findChild<QDateEdit *>(u"duePicker"_s);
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
    return QTest::toString(QStringList {typed.title, typed.who, typed.dated ? typed.due.toString(Qt::ISODate) : u"-"_s,
                                        QString::number(typed.priority), typed.note, typed.links.join(u','),
                                        typed.newLabel, typed.newAddress,
                                        typed.saveOffered ? u"save"_s : u"no save"_s}
                               .join(u" | "_s));
}

} // namespace

Q_DECLARE_METATYPE(Covering)

namespace QTest {
template <>
char *toString(const Typed &typed)
{
    return describe(typed);
}
} // namespace QTest

class TestWindowCoveredEdits : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;

    DetailColumn &column() { return *built->findChild<DetailColumn *>(); }

    MainWindow &buildActive()
    {
        showMainWindow(fixture, snapshot, built);
        built->activateWindow();
        if (!QTest::qWaitForWindowActive(built))
            qFatal("the main window did not become active");
        return *built;
    }

    // Types into every field of the editor, the way a user does.
    static void typeEverywhere(ItemDetail &editor)
    {
        auto *title = editor.findChild<PlainTextField *>(u"title"_s);
        title->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(title, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(title, u" today"_s);
        QTest::keyClicks(editor.findChild<QLineEdit *>(u"who"_s), u"Ana at the shop"_s);
        QTest::mouseClick(editor.findChild<QWidget *>(u"setDue"_s), Qt::LeftButton);
        auto *priority = editor.findChild<SegmentedControl *>(u"priority"_s);
        QTest::mouseClick(priority, Qt::LeftButton, {}, QPoint(priority->width() * 5 / 6, priority->height() / 2));
        auto *note = editor.findChild<PlainTextField *>(u"note"_s);
        note->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(note, u"Oat, not cow"_s);
        QTest::keyClicks(editor.findChild<QLineEdit *>(u"linkLabel"_s), u"shop"_s);
        QTest::keyClicks(editor.findChild<QLineEdit *>(u"linkAddress"_s), u"https://shop.example/list"_s);
        QTest::mouseClick(editor.findChild<QWidget *>(u"addLink"_s), Qt::LeftButton);
        // A second link begun and left half-way.
        QTest::keyClicks(editor.findChild<QLineEdit *>(u"linkLabel"_s), u"rec"_s);
        QTest::keyClicks(editor.findChild<QLineEdit *>(u"linkAddress"_s), u"https://rec"_s);
    }

    void cover(Covering covering)
    {
        const auto paneWith = [this](PaneScreen screen) {
            fixture.router->setScreen(screen);
            QTRY_VERIFY(column().backButton());
            QTest::mouseClick(column().backButton(), Qt::LeftButton);
        };
        switch (covering) {
        case Covering::Form:
            QTest::keyClick(built, Qt::Key_N, Qt::ControlModifier);
            QTRY_VERIFY(column().draftPane());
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
            fixture.offerUpdate(2, u"Helper"_s);
            QTRY_VERIFY(qobject_cast<AIPane *>(column().pane()));
            QTest::mouseClick(column().backButton(), Qt::LeftButton);
            break;
        }
    }

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup()
    {
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }

    void everyFieldAsTypedAfterACovering_data()
    {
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
        const Item milk = *itemNamed(store, u"Buy milk"_s);
        store.setSelection(milk.id());
        QTRY_VERIFY(column().itemDetail());
        typeEverywhere(*column().itemDetail());
        const Typed typed = shown(*column().itemDetail());
        // Everything reached the fields, so the comparison below means something.
        QCOMPARE(typed.title, u"Buy milk today"_s);
        QVERIFY(typed.dated);
        QCOMPARE(typed.priority, 2);
        QCOMPARE(typed.links.size(), 1);
        QCOMPARE(typed.newLabel, u"rec"_s);
        QVERIFY(typed.saveOffered);

        cover(covering);
        QTRY_VERIFY(column().itemDetail());
        QVERIFY(column().itemDetail()->isVisible());
        QCOMPARE(shown(*column().itemDetail()), typed);
        // Save writes what was kept.
        QTest::mouseClick(column().itemDetail()->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
        QTRY_COMPARE(store.item(milk.id())->title, u"Buy milk today"_s);
        QCOMPARE(store.item(milk.id())->note, std::optional(u"Oat, not cow"_s));
        QCOMPARE(store.item(milk.id())->source, std::optional(u"Ana at the shop"_s));
        // And reaches the service, where the next start finds it.
        QTRY_COMPARE(fixture.service->list().item(milk.id()).value_or(QJsonObject()).value(u"title"_s).toString(),
                     u"Buy milk today"_s);
    }

    // Another item chosen while the editor is covered is the one it shows
    // when it comes back, with that item's own values.
    void anotherItemChosenMeanwhileStartsClean()
    {
        Store &store = fixture.signedInStore();
        buildActive();
        store.setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        typeEverywhere(*column().itemDetail());
        fixture.router->setScreen(PaneScreen::Rules);
        QTRY_VERIFY(column().backButton());
        store.setSelection(itemNamed(store, u"Call Ana"_s)->id());
        QTest::mouseClick(column().backButton(), Qt::LeftButton);
        QTRY_VERIFY(column().itemDetail());
        const Typed now = shown(*column().itemDetail());
        QCOMPARE(now.title, u"Call Ana"_s);
        QCOMPARE(now.who, QString());
        QCOMPARE(now.note, QString());
        QVERIFY(now.links.isEmpty());
        QCOMPARE(now.newLabel, QString());
        QVERIFY(!now.saveOffered);
    }
};

ORVELLA_TEST_MAIN(TestWindowCoveredEdits)
#include "tst_windowcoverededits.moc"
