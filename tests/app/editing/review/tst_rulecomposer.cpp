// The rule composer against the stand-in service over real HTTP, driven
// through its own child widgets as the user drives it.

#include "app/editing/rulecomposer.h"
#include "kit/text/outsidetext.h"
#include "kit/text/wrappinglabel.h"
#include "kit/theme/controledgestyle.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "kittesting.h"
#include "storefixture.h"
#include "taskrunner.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStyleHints>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Holds picker texts, not wire values, for one row of sendsTheRuleAsChosen. An empty string leaves
// that picker alone. The rows fill it by position and all members are strings, so swapping two
// members would still compile and quietly send the texts to the wrong pickers.
struct Choices
{
    QString action; // as the picker shows it; empty keeps the default
    QString target;
    QString laterAction; // chosen after the target
    QString field;
    QString op;
};

// A refusal body as the service writes it.
QByteArray refusal(const QJsonObject &body)
{
    // Compact output matters: the row "JSON without a text message" expects the body back
    // character for character as {"message":3}, which indented JSON would not give.
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace

// Has to stand at global scope, since it specialises a template of Qt's and cannot do so from
// inside the anonymous namespace. QTest carries Choices through its data table as a metatype.
Q_DECLARE_METATYPE(Choices)

class TestRuleComposer : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;
    // Counts the calls of the callbacks that makeComposer installs. Tests that build a composer
    // themselves pass their own callbacks and leave these counters at zero.
    int m_created = 0;
    int m_cancelled = 0;
    // Whether the composer was still busy when it reported the new rule.
    bool m_busyWhenCreated = false;
    // Held by the fixture class, not by the test function, because a failed QVERIFY returns from
    // the test at once; cleanup() then still finds the composer and deletes it.
    std::unique_ptr<RuleComposer> m_composer;

    // The returned reference is good until m_composer is reset or makeComposer runs again, which
    // deletes the earlier composer. Mouse clicks and isVisible() checks need a window on screen,
    // so it returns only after the window is exposed.
    RuleComposer &makeComposer(Store &store)
    {
        m_composer = std::make_unique<RuleComposer>(
            store,
            [this] {
                ++m_created;
                // Records the state at the moment of the callback, so a test can tell whether busy
                // ends before or after it. The null check covers a callback that arrives while
                // m_composer is empty, as it is after closingWhileTheRequestRuns resets it.
                m_busyWhenCreated = m_composer && m_composer->isBusy();
            },
            [this] { ++m_cancelled; });
        m_composer->resize(420, m_composer->sizeHint().height());
        m_composer->show();
        // QVERIFY cannot be used here: it expands to a bare return, which a function returning a
        // reference does not allow. qFatal ends the whole test program instead.
        if (!QTest::qWaitForWindowExposed(m_composer.get()))
            qFatal("the composer was never shown");
        return *m_composer;
    }

    // The first child of type T that `matches`.
    template<typename T, typename Match>
    static T *child(const QWidget &parent, Match matches, const QString &what)
    {
        // The search goes through the whole tree below the parent and takes hidden widgets too.
        // That is how the "Move to" picker is found while its row is hidden.
        const auto children = parent.findChildren<T *>();
        for (T *candidate : children) {
            if (matches(*candidate))
                return candidate;
        }
        // Ends the program when nothing matches, so callers use the result without a null check.
        qFatal("no %s", qPrintable(what));
    }

    // Finds the picker by its accessible name, so these tests also pin the names a screen reader
    // is given.
    static QComboBox *picker(const RuleComposer &composer, const QString &title)
    {
        return child<QComboBox>(
            composer, [&](const QComboBox &box) { return box.accessibleName() == title; }, title);
    }

    // The placeholder stays a property of the field after text is typed, so the lookup works on a
    // filled field as well as on an empty one.
    static QLineEdit *field(const RuleComposer &composer, const QString &placeholder)
    {
        return child<QLineEdit>(
            composer, [&](const QLineEdit &line) { return line.placeholderText() == placeholder; },
            placeholder);
    }

    // "PTO" here is the placeholder that identifies the field, not its content. It happens to
    // equal the value fillAndCreate types by default.
    static QLineEdit *valueField(const RuleComposer &composer) { return field(composer, u"PTO"_s); }
    static QLineEdit *reasonField(const RuleComposer &composer)
    {
        return field(composer, u"Why — shown next to the rule"_s);
    }

    static QAbstractButton *button(const RuleComposer &composer, const QString &text)
    {
        return child<QAbstractButton>(
            composer, [&](const QAbstractButton &candidate) { return candidate.text() == text; }, text);
    }

    static QLabel *whenLabel(const RuleComposer &composer)
    {
        return child<QLabel>(
            composer, [](const QLabel &label) { return label.text() == u"when"; }, u"when"_s);
    }

    // Looked up by object name because its text changes with each failure. Unlike child(), this
    // gives null when there is no such label.
    static QLabel *errorLine(const RuleComposer &composer)
    {
        return composer.findChild<QLabel *>(u"error"_s);
    }

    static QStringList options(const QComboBox &box)
    {
        QStringList texts;
        for (int i = 0; i < box.count(); ++i)
            texts.append(box.itemText(i));
        return texts;
    }

    // Opens the picker with the mouse and clicks the option.
    static void choose(QComboBox *box, const QString &text)
    {
        // Gives -1 for an unknown text, which the next check turns into a failure naming that
        // text. A failed check leaves only this helper; the calling test carries on, already
        // marked as failed.
        const int index = box->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        QTest::mouseClick(box, Qt::LeftButton);
        QAbstractItemView *list = box->view();
        QTRY_VERIFY(list->isVisible());
        // visualRect() answers in the coordinates of the viewport, so the mouse events below go to
        // the viewport and not to the list itself.
        const QRect row = list->visualRect(list->model()->index(index, 0));
        // The pointer moves onto the option, then releases there; the popup
        // ignores a release that comes hard on the click that opened it.
        QTest::mouseMove(list->viewport(), row.center());
        // With the interval of 40 ms that initTestCase sets, this waits 60 ms. Without that
        // setting each choice would cost the platform's full double-click time.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTRY_VERIFY(!list->isVisible());
        // Proves the click landed on the intended row; a popup can also close without changing the
        // choice.
        QCOMPARE(box->currentText(), text);
    }

    static void type(QLineEdit *line, const QString &text)
    {
        // Clears the field before typing, so the text replaces what was there. An empty text sends
        // no keys after the Backspace and so leaves the field empty. Real key events are used, so
        // the composer reacts as it would to a user.
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
    }

    // A disabled button ignores the click. Tests use this to show that "Create rule" and "Cancel"
    // do nothing while disabled.
    static void click(QAbstractButton *target) { QTest::mouseClick(target, Qt::LeftButton); }

    // Fills the form and presses "Create rule".
    void fillAndCreate(RuleComposer &composer, const QString &value = u"PTO"_s,
                       const QString &reason = u"Out of office mail"_s)
    {
        type(valueField(composer), value);
        type(reasonField(composer), reason);
        // The form must be ready at this point, so this helper suits only a value and a reason
        // that are not blank. Tests of blank input type and click on their own.
        QVERIFY(button(composer, u"Create rule"_s)->isEnabled());
        click(button(composer, u"Create rule"_s));
    }

    // Reads the service's log afresh at each call, so QTRY_COMPARE can poll it. Refused and held
    // calls count too: in busyHoldsBothButtonsAndKeepsTheLastError one refused and one delayed
    // call make 2.
    QList<RecordedRequest> addRuleCalls() const
    {
        QList<RecordedRequest> calls;
        for (const RecordedRequest &request : m_fixture.service->requestsTo(u"api/store"_s)) {
            if (request.procedure() == u"addRule")
                calls.append(request);
        }
        return calls;
    }

    // Gives the store a list with two rules, as a load would.
    void loadTwoRules(Store &store)
    {
        // Seeds the service first and then loads from it, so the service and the store agree on
        // the same two rules. A rule added later must therefore come third on both sides.
        m_fixture.service->list().seedRule({{u"reason"_s, u"first"_s}});
        m_fixture.service->list().seedRule({{u"reason"_s, u"second"_s}});
        const auto loaded = finish(store.client().loadForSync());
        // Must come before the next line, which dereferences the loaded value.
        QVERIFY(loaded.succeeded());
        StoreTestAccess::adopt(store, *loaded.value);
        QCOMPARE(store.document().rules.size(), 2);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Applies to the whole program, so once before all tests is enough. choose() reads the
        // same hint to work out its wait.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(40);
        // As in the program, where Fusion draws control edges in the palette's edge colour.
        QApplication::setStyle(new ControlEdgeStyle);
    }

    void init()
    {
        // Runs before every data row, not just every test function, so each row starts with a
        // fresh service and zeroed counters. If the start fails, the row's test body is not run.
        QVERIFY(m_fixture.start());
        m_created = 0;
        m_cancelled = 0;
        m_busyWhenCreated = false;
    }

    void cleanup()
    {
        // The composer was built on a store obtained from the fixture, so it goes first, while the
        // fixture is still running. This order also holds after a failed test, since cleanup()
        // runs then too.
        m_composer.reset();
        m_fixture.stop();
    }

    void startsWithTheDefaults()
    {
        RuleComposer &composer = makeComposer(m_fixture.makeStore());
        QComboBox *action = picker(composer, u"Action"_s);
        QComboBox *target = picker(composer, u"Move to"_s);
        QComboBox *field = picker(composer, u"Field"_s);
        QComboBox *op = picker(composer, u"Operator"_s);

        QCOMPARE(options(*action),
                 (QStringList {u"Never suggest it"_s, u"Always keep it"_s, u"Mark it high priority"_s,
                               u"Move it to…"_s}));
        // The order shown is not the order of preference: the default checked below is "Notes",
        // the last of the three.
        QCOMPARE(options(*target), (QStringList {u"Action items"_s, u"Waiting on"_s, u"Notes"_s}));
        QCOMPARE(
            options(*field),
            (QStringList {u"title"_s, u"who"_s, u"list"_s, u"came from"_s, u"priority"_s, u"when due"_s}));
        QCOMPARE(options(*op), (QStringList {u"contains"_s, u"is"_s, u"is not"_s}));

        QCOMPARE(action->currentText(), u"Never suggest it"_s);
        QVERIFY(!target->isVisible());
        // The hidden picker already holds its default. The row "recategorise to the default
        // target" relies on this when it picks "Move it to…" and touches no target.
        QCOMPARE(target->currentText(), u"Notes"_s);
        QCOMPARE(field->currentText(), u"title"_s);
        QCOMPARE(op->currentText(), u"contains"_s);
        QVERIFY(valueField(composer)->text().isEmpty());
        QVERIFY(reasonField(composer)->text().isEmpty());
        QVERIFY(!button(composer, u"Create rule"_s)->isEnabled());
        QVERIFY(button(composer, u"Cancel"_s)->isEnabled());
        QVERIFY(!errorLine(composer)->isVisible());

        QVERIFY(whenLabel(composer)->isVisible());
    }

    // The error line breaks between words; only a word longer than the line is cut.
    void errorLineWrapsBetweenWords()
    {
        RuleComposer &composer = makeComposer(m_fixture.makeStore());
        auto *line = qobject_cast<WrappingLabel *>(errorLine(composer));
        QVERIFY(line);
        // The run of 120 letters cannot fit into 220 pixels, so it has to be cut, while the
        // ordinary words on both sides must stay whole. One text thus covers both kinds of break.
        const QString text = u"The service could not save this rule because "_s + QString(120, u'x') +
            u" is not a value it accepts"_s;
        line->setText(text);
        const int width = 220;
        line->resize(width, line->heightForWidth(width));
        const QStringList lines = line->lines();
        // Guards the loop below, which would pass without checking anything if the text had stayed
        // on one line.
        QVERIFY2(lines.size() >= 5, qPrintable(lines.join(u'|')));
        // Joined without a separator, so the lines must keep their trailing spaces and lose no
        // character at a break.
        QCOMPARE(lines.join(QString()), text);
        for (int i = 0; i + 1 < lines.size(); ++i) {
            const QChar last = lines.at(i).back();
            const QChar next = lines.at(i + 1).front();
            // A break is allowed after a space or inside the long run. "because " followed by
            // "xxx" passes, and so does "xxx" followed by "xxx"; "sa" followed by "ve" fails, as
            // does "xxx" followed by " is", where the next line would begin with a space.
            QVERIFY2(last == u' ' || (last == u'x' && next == u'x'), qPrintable(lines.join(u'|')));
        }
        QCOMPARE(line->height(), line->heightForWidth(width));
        // Lets each line be one pixel lower than the font's height, but no more. Five lines of a
        // 15-pixel font need at least 75 - 5 = 70 pixels, so a height meant for four lines, about
        // 60, fails.
        QVERIFY(line->heightForWidth(width) >= lines.size() * line->fontMetrics().height() - lines.size());
    }

    void targetRowFollowsTheAction()
    {
        RuleComposer &composer = makeComposer(m_fixture.makeStore());
        // The pointer is taken once and checked after both choices, so the row has to be hidden
        // and shown again, not deleted and rebuilt.
        QComboBox *target = picker(composer, u"Move to"_s);
        choose(picker(composer, u"Action"_s), u"Move it to…"_s);
        QVERIFY(target->isVisible());
        QCOMPARE(target->currentText(), u"Notes"_s);
        choose(picker(composer, u"Action"_s), u"Always keep it"_s);
        QVERIFY(!target->isVisible());
    }

    void createNeedsValueAndReason_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both empty") << QString() << QString() << false;
        QTest::newRow("no reason") << u"PTO"_s << QString() << false;
        QTest::newRow("no value") << QString() << u"Out of office"_s << false;
        QTest::newRow("value only spaces") << u"   "_s << u"Out of office"_s << false;
        QTest::newRow("reason only tabs and spaces") << u"PTO"_s << u" \t "_s << false;
        QTest::newRow("both given") << u"PTO"_s << u"Out of office"_s << true;
        // One character is enough once the blanks around it are ignored: "  x " counts as "x".
        QTest::newRow("one letter each, padded") << u"  x "_s << u"\ty"_s << true;
        // A no-break space is blank as well, so the check has to go by Unicode white space and not
        // just by the space and the tab.
        QTest::newRow("value only no-break spaces") << u"\u00a0\u00a0"_s << u"Out of office"_s << false;
    }

    void createNeedsValueAndReason()
    {
        QFETCH(QString, value);
        QFETCH(QString, reason);
        QFETCH(bool, enabled);
        RuleComposer &composer = makeComposer(m_fixture.makeStore());
        type(valueField(composer), value);
        type(reasonField(composer), reason);
        // Makes sure the blanks really arrived in the field. Otherwise a row of spaces could pass
        // merely because the key clicks were lost.
        QCOMPARE(valueField(composer)->text(), value);
        QAbstractButton *create = button(composer, u"Create rule"_s);
        QCOMPARE(create->isEnabled(), enabled);
        // Clicks in the disabled rows too, to show that nothing is sent, not only that the button
        // looks disabled.
        click(create);
        if (enabled) {
            QTRY_COMPARE(addRuleCalls().size(), 1);
        } else {
            // There is no event to wait for when nothing should happen, so a short fixed wait
            // gives a wrongly sent request time to reach the service.
            QTest::qWait(50);
            QCOMPARE(addRuleCalls().size(), 0);
        }
        QTRY_VERIFY(!composer.isBusy());
    }

    // Return or keypad Enter in either field, or on a closed picker, does
    // what "Create rule" does, and only when it may.
    void returnInTheFormCreates_data()
    {
        QTest::addColumn<QString>("reason");
        // Picks the widget that gets the key: 0 is the value field, 1 the reason field, 2 the
        // first picker and 3 the last one.
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("value field") << u"Out of office"_s << 0 << false << true;
        QTest::newRow("reason field") << u"Out of office"_s << 1 << true << true;
        QTest::newRow("action picker") << u"Out of office"_s << 2 << false << true;
        QTest::newRow("operator picker") << u"Out of office"_s << 3 << true << true;
        QTest::newRow("no reason yet") << QString() << 0 << false << false;
        QTest::newRow("no reason yet, on a picker") << QString() << 3 << false << false;
    }

    void returnInTheFormCreates()
    {
        QFETCH(QString, reason);
        QFETCH(int, from);
        QFETCH(bool, keypad);
        QFETCH(bool, enabled);
        RuleComposer &composer = makeComposer(m_fixture.makeStore());
        type(valueField(composer), u"PTO"_s);
        type(reasonField(composer), reason);
        // findChildren() lists the pickers in the order of the widget tree. The row names take the
        // first for the action and the last for the operator, so a picker added after the operator
        // would change what value 3 tests.
        const QList<QComboBox *> pickers = composer.findChildren<QComboBox *>();
        QWidget *target = from == 0 ? static_cast<QWidget *>(valueField(composer))
            : from == 1             ? static_cast<QWidget *>(reasonField(composer))
            : from == 2             ? static_cast<QWidget *>(pickers.first())
                                    : static_cast<QWidget *>(pickers.last());
        target->setFocus();
        // The key goes to a picker whose popup is closed. In an open popup Return would choose an
        // option instead.
        QTest::keyClick(target, keypad ? Qt::Key_Enter : Qt::Key_Return,
                        keypad ? Qt::KeypadModifier : Qt::NoModifier);
        if (enabled) {
            QTRY_COMPARE(addRuleCalls().size(), 1);
        } else {
            QTest::qWait(50);
            QCOMPARE(addRuleCalls().size(), 0);
        }
        QTRY_VERIFY(!composer.isBusy());
    }

    void sendsTheRuleAsChosen_data()
    {
        QTest::addColumn<Choices>("choices");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QJsonObject>("expected");

        // Builds the rule in the service's own words. A rule from this form has a single condition
        // under "all", with the value wrapped in an array of one, and a fixed origin: manual, no
        // rejection ids, count 0. Only the arguments vary between rows.
        const auto rule = [](const QString &action, const QString &field, const QString &op,
                             const QString &value, const QJsonObject &params, const QString &reason) {
            const QJsonObject condition {
                {u"field"_s, field}, {u"op"_s, op}, {u"value"_s, QJsonArray {value}}};
            return QJsonObject {
                {u"action"_s, action},
                {u"match"_s, QJsonObject {{u"op"_s, u"all"_s}, {u"conditions"_s, QJsonArray {condition}}}},
                {u"params"_s, params},
                {u"reason"_s, reason},
                {u"origin"_s,
                 QJsonObject {
                     {u"from"_s, u"manual"_s}, {u"rejection_ids"_s, QJsonArray {}}, {u"count"_s, 0}}}};
        };

        // Blanks go from the ends only: "  out of  office\t" is sent as "out of  office", with its
        // two inner spaces. The reason is trimmed in the same way.
        QTest::newRow("defaults, blanks trimmed, inner spaces kept")
            << Choices {} << u"  out of  office\t"_s << u" \tHoliday mail  "_s
            << rule(u"exclude"_s, u"title"_s, u"contains"_s, u"out of  office"_s, {}, u"Holiday mail"_s);
        // Shows that picker texts are translated for the service: "who" becomes source, "is"
        // becomes equals and "Waiting on" becomes waiting. A changed label must not change these
        // wire values.
        QTest::newRow("recategorise sends the section")
            << Choices {u"Move it to…"_s, u"Waiting on"_s, {}, u"who"_s, u"is"_s} << u"Dana"_s
            << u"Dana waits on me"_s
            << rule(u"recategorize"_s, u"source"_s, u"equals"_s, u"Dana"_s, {{u"section"_s, u"waiting"_s}},
                    u"Dana waits on me"_s);
        // No target is chosen, yet the section is sent: the untouched default "Notes" goes out as
        // note.
        QTest::newRow("recategorise to the default target")
            << Choices {u"Move it to…"_s, {}, {}, u"came from"_s, u"is not"_s} << u"email"_s << u"Mail"_s
            << rule(u"recategorize"_s, u"channel"_s, u"not_equals"_s, u"email"_s, {{u"section"_s, u"note"_s}},
                    u"Mail"_s);
        // The reason laterAction exists. "Action items" is picked while the target row is visible,
        // then the action changes and hides the row; params must be empty although the picker
        // still holds a choice.
        QTest::newRow("a hidden target is not sent")
            << Choices {u"Move it to…"_s, u"Action items"_s, u"Mark it high priority"_s, {}, {}}
            << u"invoice"_s << u"Money"_s
            << rule(u"boost"_s, u"title"_s, u"contains"_s, u"invoice"_s, {}, u"Money"_s);
        QTest::newRow("field and operator are not checked against each other")
            << Choices {u"Always keep it"_s, {}, {}, u"priority"_s, u"contains"_s} << u"high"_s << u"Keep"_s
            << rule(u"always_keep"_s, u"priority"_s, u"contains"_s, u"high"_s, {}, u"Keep"_s);
        QTest::newRow("when due") << Choices {{}, {}, {}, u"when due"_s, u"is"_s} << u"overdue"_s << u"Late"_s
                                  << rule(u"exclude"_s, u"due_relative"_s, u"equals"_s, u"overdue"_s, {},
                                          u"Late"_s);
    }

    void sendsTheRuleAsChosen()
    {
        QFETCH(Choices, choices);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        QFETCH(QJsonObject, expected);
        Store &store = m_fixture.makeStore();
        loadTwoRules(store);
        RuleComposer &composer = makeComposer(store);
        // The order is needed: the target picker is visible only while the action is "Move it
        // to…", and choose() clicks with the mouse. The action therefore comes before the target,
        // and laterAction after it.
        if (!choices.action.isEmpty())
            choose(picker(composer, u"Action"_s), choices.action);
        if (!choices.target.isEmpty())
            choose(picker(composer, u"Move to"_s), choices.target);
        if (!choices.laterAction.isEmpty())
            choose(picker(composer, u"Action"_s), choices.laterAction);
        if (!choices.field.isEmpty())
            choose(picker(composer, u"Field"_s), choices.field);
        if (!choices.op.isEmpty())
            choose(picker(composer, u"Operator"_s), choices.op);
        fillAndCreate(composer, value, reason);

        QTRY_COMPARE(m_created, 1);
        const QList<RecordedRequest> calls = addRuleCalls();
        QCOMPARE(calls.size(), 1);
        // The call takes one argument, the whole rule, so the comparison is with an array of one.
        // Comparing complete objects also catches a key that is sent but not expected.
        QCOMPARE(calls.first().args(), QJsonArray {expected});

        // Shown at once, last, as the service made it.
        const QList<Rule> &rules = store.document().rules;
        QCOMPARE(rules.size(), 3);
        // The id is made by the service, so it is read from there. A match shows that the store
        // holds the rule from the reply and not a local guess.
        const QString serviceId = m_fixture.service->list().rules().last().value(u"id"_s).toString();
        QCOMPARE(rules.last().id(), serviceId);
        QCOMPARE(rules.last().reason, expected.value(u"reason"_s).toString());
        // The callback runs while the composer is still busy. The next check does not wait, so
        // busy must end together with the callback and not at some later event.
        QVERIFY(m_busyWhenCreated);
        QVERIFY(!composer.isBusy());
        QCOMPARE(store.lastError(), std::nullopt);
    }

    void newRuleIsShownAtOnceAndNothingElseMoves()
    {
        Store &store = m_fixture.makeStore();
        loadTwoRules(store);
        // Taken after the load and before the new rule, as are the snapshot and the spies below.
        // The load's own requests and changes are thus not counted.
        const qint64 version = StoreTestAccess::syncedVersion(store);
        const std::optional<OfflineSnapshot> snapshot = m_fixture.disk().load();
        QVERIFY(snapshot.has_value());
        RuleComposer &composer = makeComposer(store);
        QSignalSpy documentChanges(&store, &Store::documentChanged);
        QSignalSpy requests(m_fixture.service.get(), &StandInService::requestReceived);

        fillAndCreate(composer);
        QTRY_COMPARE(m_created, 1);
        QCOMPARE(documentChanges.size(), 1);
        QCOMPARE(store.document().rules.size(), 3);
        QCOMPARE(store.document().rules.last().reason, u"Out of office mail"_s);
        // Only the one call went out: no reload of the list.
        QCOMPARE(requests.size(), 1);
        // The saved server copy, its version, the snapshot and the queue take it only
        // with the next load of the list.
        QCOMPARE(StoreTestAccess::syncedVersion(store), version);
        QVERIFY(m_fixture.disk().load() == snapshot);
        // The document now has 3 rules while the copy rebuilt from the baseline still has 2. The
        // difference is the rule just made, which is shown but not yet part of the synced state.
        QCOMPARE(StoreTestAccess::rebuiltFromBaseline(store)->rules.size(), 2);
        QCOMPARE(store.queuedEdits(), 0);
        // The form keeps its values should the caller leave it open.
        QCOMPARE(valueField(composer)->text(), u"PTO"_s);
    }

    void failureIsShownHereAndByTheStore_data()
    {
        QTest::addColumn<std::optional<StandInScript>>("script");
        QTest::addColumn<bool>("serviceDown");
        // The text expected from the store. The composer's line may differ from it, since it shows
        // the text after shownText has worked on it.
        QTest::addColumn<QString>("text");

        // A text under "message" is shown alone; the code beside it is left out.
        QTest::newRow("refusal with a message")
            << std::optional(StandInScript::respond(StandInReply::text(
                   400, refusal({{u"message"_s, u"You already have 50 rules."_s}, {u"code"_s, 7}}))))
            << false << u"You already have 50 rules."_s;
        QTest::newRow("limit reply with a message")
            << std::optional(
                   StandInScript::respond(StandInReply::text(402, refusal({{u"message"_s, u"Upgrade"_s}}))))
            << false << u"Upgrade"_s;
        QTest::newRow("plain body shown whole")
            << std::optional(StandInScript::respond(StandInReply::text(500, "  Internal <b>error</b>\n")))
            << false << u"  Internal <b>error</b>\n"_s;
        // The message is a number and not a text, so the body is not taken apart and the user sees
        // all of it.
        QTest::newRow("JSON without a text message")
            << std::optional(StandInScript::respond(StandInReply::text(503, refusal({{u"message"_s, 3}}))))
            << false << u"{\"message\":3}"_s;
        // An empty body still counts as a failure: the error has a value, namely an empty text,
        // and the line is expected to be visible. Code that tests the text for emptiness instead
        // of testing for a value would miss this case.
        QTest::newRow("empty body") << std::optional(StandInScript::respond(StandInReply::text(422, "")))
                                    << false << QString();
        // For a 401 the service's own message is ignored and a fixed text takes its place; "nope"
        // must not appear.
        QTest::newRow("token rejected")
            << std::optional(
                   StandInScript::respond(StandInReply::text(401, refusal({{u"message"_s, u"nope"_s}}))))
            << false << u"That token was rejected. Generate a new connection on the website."_s;
        // The reply arrives as a success but carries a string where a rule belongs. Only the start
        // of the text is compared, because what follows is the decoder's detail.
        QTest::newRow("reply that does not decode")
            << std::optional(StandInScript::respond(StandInReply::envelope(QJsonValue(u"rule"_s), 4)))
            << false << u"Unexpected response: "_s;
        QTest::newRow("connection dropped")
            << std::optional(StandInScript::drop()) << false << u"The connection to the service was lost."_s;
        // The connection kept open from the load meets the service going down.
        QTest::newRow("service down")
            << std::optional<StandInScript>() << true << u"The connection to the service was lost."_s;
    }

    void failureIsShownHereAndByTheStore()
    {
        QFETCH(std::optional<StandInScript>, script);
        QFETCH(bool, serviceDown);
        QFETCH(QString, text);
        Store &store = m_fixture.makeStore();
        loadTwoRules(store);
        // A copy taken before the attempt. Comparing the whole document afterwards shows that a
        // failed rule leaves no trace in it.
        const Document before = store.document();
        if (script)
            m_fixture.service->scriptProcedure(u"addRule"_s, *script);
        RuleComposer &composer = makeComposer(store);
        choose(picker(composer, u"Action"_s), u"Move it to…"_s);
        choose(picker(composer, u"Move to"_s), u"Action items"_s);
        // Comes after the load, which needs the service up, and just before the press. For all
        // rows but the last it passes false.
        m_fixture.service->setDown(serviceDown);
        fillAndCreate(composer, u" PTO "_s, u"Away"_s);

        QTRY_VERIFY(!composer.isBusy());
        QVERIFY(store.lastError().has_value());
        if (QTest::currentDataTag() == QByteArray("reply that does not decode"))
            QVERIFY2(store.lastError()->startsWith(text), qPrintable(*store.lastError()));
        else
            QCOMPARE(*store.lastError(), text);
        // The composer and the store must report the same failure in the same words, both taken
        // from one answer.
        QCOMPARE(composer.error(), store.lastError());
        QLabel *line = errorLine(composer);
        QVERIFY(line->isVisible());
        // Shown as every service text is: whole, without its indenting or the line break it ends with.
        QCOMPARE(line->text(), shownText(*store.lastError(), TextPlace::Lines));
        if (QTest::currentDataTag() == QByteArray("plain body shown whole"))
            QCOMPARE(line->text(), u"Internal <b>error</b>"_s);
        // Plain text keeps the label from reading a service's text as markup, so "<b>" appears as
        // typed characters.
        QCOMPARE(line->textFormat(), Qt::PlainText);

        // Nothing added, nothing queued, not offline, the form as it was.
        QCOMPARE(store.document(), before);
        QCOMPARE(store.queuedEdits(), 0);
        QVERIFY(!store.isOffline());
        QCOMPARE(m_created, 0);
        // The blanks around the value are still there: trimming applies to what is sent, not to
        // the field the user sees.
        QCOMPARE(valueField(composer)->text(), u" PTO "_s);
        QCOMPARE(picker(composer, u"Move to"_s)->currentText(), u"Action items"_s);
        QVERIFY(button(composer, u"Create rule"_s)->isEnabled());
        QVERIFY(button(composer, u"Cancel"_s)->isEnabled());
    }

    // Pressed while the keyring is still being read at start: the rule
    // waits for the token and is made under it.
    void waitsForTheKeyringsToken()
    {
        Store &store = m_fixture.makeStore(std::nullopt);
        // This call makes the difference from withoutATokenNothingIsSent. That test has the same
        // store without a token but does not announce one, so its rule fails at once instead of
        // waiting.
        store.awaitToken();
        RuleComposer &composer = makeComposer(store);
        fillAndCreate(composer);
        // Checked right after the press, before the token arrives, so the composer has to count
        // the wait for the token as part of the request.
        QVERIFY(composer.isBusy());
        store.receiveToken(m_fixture.service->token());
        QTRY_COMPARE(m_created, 1);
        QCOMPARE(addRuleCalls().size(), 1);
        QCOMPARE(store.rules().size(), 1);
        QCOMPARE(store.lastError(), std::nullopt);
        QVERIFY(!composer.error());
    }

    void anAnswerAfterSigningOutIsDropped_data()
    {
        QTest::addColumn<std::optional<StandInReply>>("answer");
        QTest::newRow("created") << std::optional<StandInReply>();
        QTest::newRow("refused")
            << std::optional(StandInReply::text(400, refusal({{u"message"_s, u"Too vague"_s}})));
    }

    // The user signs out while the rule is out and signs in to another
    // account before the service answers: the answer belongs to the account
    // signed out, and shows in the next one neither as a rule nor as an
    // error; nothing of it goes out under the next account's token.
    void anAnswerAfterSigningOutIsDropped()
    {
        QFETCH(std::optional<StandInReply>, answer);
        Store &store = m_fixture.makeStore();
        loadTwoRules(store);
        // Scripted for a single call, and held until releaseHeld() lets it go, which puts the
        // moment of the answer in the test's hands.
        m_fixture.service->scriptProcedure(u"addRule"_s, StandInScript::held(answer).once());
        RuleComposer &composer = makeComposer(store);
        fillAndCreate(composer);
        // The request must have reached the service before the sign-out; otherwise the test would
        // cover a rule that was never sent.
        QTRY_COMPARE(m_fixture.service->heldRequests().size(), 1);

        finish(store.disconnectAccount());
        const QString next =
            m_fixture.service->tokens().issue(u"device"_s, u"Laptop"_s, m_fixture.service->list().now());
        QVERIFY(*finish(store.connectWithToken(next)).value);
        QCOMPARE(store.rules().size(), 2);
        // Released only now, with the next account connected and its two rules loaded. Released
        // earlier, the answer would meet the old account or none, which is a different case.
        m_fixture.service->releaseHeld();
        QTRY_VERIFY(!composer.isBusy());

        QCOMPARE(store.rules().size(), 2);
        QCOMPARE(store.lastError(), std::nullopt);
        QCOMPARE(m_created, 0);
        const QList<RecordedRequest> calls = addRuleCalls();
        QCOMPARE(calls.size(), 1);
        // The single call carries the first account's token, so the rule was not sent again under
        // the new one.
        QCOMPARE(calls.first().bearer(), m_fixture.service->token());
    }

    void withoutATokenNothingIsSent()
    {
        Store &store = m_fixture.makeStore(std::nullopt);
        RuleComposer &composer = makeComposer(store);
        fillAndCreate(composer);
        QTRY_VERIFY(!composer.isBusy());
        QCOMPARE(store.lastError(), std::optional(u"No access token yet."_s));
        QCOMPARE(composer.error(), store.lastError());
        QVERIFY(m_fixture.service->requests().isEmpty());
    }

    void busyHoldsBothButtonsAndKeepsTheLastError()
    {
        Store &store = m_fixture.makeStore();
        // Answers only the first press with a refusal, which puts an error in place for the second
        // press to run against.
        m_fixture.service->scriptProcedure(
            u"addRule"_s,
            StandInScript::respond(StandInReply::text(400, refusal({{u"message"_s, u"Too vague"_s}})))
                .once());
        RuleComposer &composer = makeComposer(store);
        fillAndCreate(composer);
        QTRY_COMPARE(composer.error(), std::optional(u"Too vague"_s));

        // The delay must outlast everything done while busy: the popup choice alone waits 60 ms.
        // If the reply came sooner, the clicks below would meet enabled buttons.
        m_fixture.service->scriptProcedure(u"addRule"_s, StandInScript::delayBy(300ms));
        type(valueField(composer), u"Vacation"_s);
        click(button(composer, u"Create rule"_s));
        QVERIFY(composer.isBusy());
        QAbstractButton *create = button(composer, u"Create rule"_s);
        QAbstractButton *cancel = button(composer, u"Cancel"_s);
        QVERIFY(!create->isEnabled());
        QVERIFY(!cancel->isEnabled());
        // The earlier failure stays in view while the new call runs.
        QVERIFY(errorLine(composer)->isVisible());
        QCOMPARE(errorLine(composer)->text(), u"Too vague"_s);
        // Pickers and fields stay editable; what was sent was taken at the press.
        choose(picker(composer, u"Field"_s), u"who"_s);
        type(valueField(composer), u"Changed"_s);
        click(create);
        click(cancel);
        QCOMPARE(m_cancelled, 0);

        QTRY_COMPARE(m_created, 1);
        const QList<RecordedRequest> calls = addRuleCalls();
        // One refused and one delayed call. A third would mean that the click on the disabled
        // button was sent.
        QCOMPARE(calls.size(), 2);
        // Walks down to the first condition of the rule in the second call. It must hold title and
        // "Vacation" as they stood at the press, not "who" and "Changed", which were set while the
        // call ran.
        const QJsonObject condition = calls.last()
                                          .args()
                                          .at(0)
                                          .toObject()
                                          .value(u"match"_s)
                                          .toObject()
                                          .value(u"conditions"_s)
                                          .toArray()
                                          .at(0)
                                          .toObject();
        QCOMPARE(condition.value(u"field"_s).toString(), u"title"_s);
        QCOMPARE(condition.value(u"value"_s).toArray(), QJsonArray {u"Vacation"_s});
        // A success leaves an earlier error text where it was.
        QCOMPARE(composer.error(), std::optional(u"Too vague"_s));
        QVERIFY(!composer.isBusy());
        QVERIFY(create->isEnabled());
    }

    void cancelWhileIdle()
    {
        RuleComposer &composer = makeComposer(m_fixture.makeStore());
        type(valueField(composer), u"PTO"_s);
        click(button(composer, u"Cancel"_s));
        // Checked without waiting: "Cancel" calls back directly from the click and asks nothing
        // about the text already typed.
        QCOMPARE(m_cancelled, 1);
        QCOMPARE(m_created, 0);
        QVERIFY(m_fixture.service->requests().isEmpty());
    }

    void closingWhileTheRequestRuns_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("created") << false;
        QTest::newRow("refused") << true;
    }

    // The composer may be closed while its request runs: the store still
    // shows the new rule, or its error text, and nothing touches the closed form.
    void closingWhileTheRequestRuns()
    {
        QFETCH(bool, refused);
        Store &store = m_fixture.makeStore();
        // The 200 ms leave room to delete the composer before the answer comes, for the refusal as
        // well as for the success.
        StandInScript script = refused
            ? StandInScript::respond(StandInReply::text(409, refusal({{u"message"_s, u"Duplicate rule"_s}})))
                  .after(200ms)
            : StandInScript::delayBy(200ms);
        m_fixture.service->scriptProcedure(u"addRule"_s, std::move(script));
        RuleComposer &composer = makeComposer(store);
        fillAndCreate(composer);
        QVERIFY(composer.isBusy());
        // Waits until the call has arrived, so the form is closed during the request and not
        // before it. No rules were loaded in this test, so the rule's call is the only request to
        // count.
        QTRY_COMPARE(m_fixture.service->requests().size(), 1);
        m_composer.reset();

        if (refused) {
            QTRY_COMPARE(store.lastError(), std::optional(u"Duplicate rule"_s));
            QCOMPARE(store.document().rules.size(), 0);
        } else {
            QTRY_COMPARE(store.document().rules.size(), 1);
            QCOMPARE(store.lastError(), std::nullopt);
        }
        // The callback belongs to the closed form and must stay silent, even though the store took
        // the new rule.
        QCOMPARE(m_created, 0);
    }

    // The usual caller closes the composer from its callback.
    void closedByItsOwnCallback()
    {
        Store &store = m_fixture.makeStore();
        auto *page = new QWidget;
        const std::unique_ptr<QWidget> owner(page);
        // Declared before the composer is made because the callback needs a name for it. The
        // callback captures this variable by reference and reads it only when called. QPointer
        // turns null on deletion, which is what the test waits for.
        QPointer<RuleComposer> composer;
        // Deletes the composer from inside its own callback, so whatever runs after the callback
        // must not touch the composer any more. In the other tests the composer outlives the
        // callback and would not show such a use.
        composer = new RuleComposer(
            store, [&composer] { delete composer.data(); }, [] {}, page);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        fillAndCreate(*composer);
        QTRY_VERIFY(composer.isNull());
        QCOMPARE(store.document().rules.size(), 1);
    }

    void coloursFollowTheScheme()
    {
        Store &store = m_fixture.makeStore();
        QWidget page;
        // The palette is set on the page and not on the composer, so the colours have to come down
        // to the labels through the parent.
        page.setPalette(qtPalette(ColorScheme::Light));
        auto *composer = new RuleComposer(
            store, [] {}, [] {}, &page);
        m_fixture.service->scriptProcedure(
            u"addRule"_s,
            StandInScript::respond(StandInReply::text(400, refusal({{u"message"_s, u"No"_s}}))));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        fillAndCreate(*composer);
        QTRY_VERIFY(errorLine(*composer)->isVisible());

        const auto when = [composer] {
            return whenLabel(*composer);
        };
        QCOMPARE(when()->palette().color(QPalette::WindowText), Palette::light().muted);
        QCOMPARE(errorLine(*composer)->palette().color(QPalette::WindowText), Palette::light().overdue);
        page.setPalette(qtPalette(ColorScheme::Dark));
        // Read straight after the palette change, without waiting, so the labels must take the new
        // colours at once. The error line was already visible before the change and must be
        // recoloured as well.
        QCOMPARE(when()->palette().color(QPalette::WindowText), Palette::dark().muted);
        QCOMPARE(errorLine(*composer)->palette().color(QPalette::WindowText), Palette::dark().overdue);
    }

    void looksRightInBothSchemes()
    {
        Store &store = m_fixture.makeStore();
        // Scripted without once(), because both passes of the loop send a rule and need the same
        // refusal. The address at its end is one long word, which tests the cut inside a word as
        // well as the wrapping between words.
        m_fixture.service->scriptProcedure(
            u"addRule"_s,
            StandInScript::respond(StandInReply::text(
                400,
                refusal(
                    {{u"message"_s,
                      u"A rule like this already exists: Never suggest items where the title contains PTO, added from https://example.com/rules/0123456789abcdef0123456789abcdef"_s}}))));
        for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
            QWidget page;
            page.setPalette(qtPalette(scheme));
            page.setAutoFillBackground(true);
            auto *column = new QVBoxLayout(&page);
            column->setContentsMargins(16, 16, 16, 16);
            column->setSpacing(28);
            // An untouched form above, a failed one below, so each picture shows both states.
            column->addWidget(new RuleComposer(store, {}, {}, &page));
            auto *failed = new RuleComposer(store, {}, {}, &page);
            column->addWidget(failed);
            column->addStretch();
            // Sets the pickers and fields directly because the page is not on screen yet, so there
            // is no popup to click in.
            picker(*failed, u"Action"_s)->setCurrentText(u"Move it to…"_s);
            picker(*failed, u"Move to"_s)->setCurrentText(u"Waiting on"_s);
            valueField(*failed)->setText(u"PTO"_s);
            reasonField(*failed)->setText(u"Out of office mail can wait"_s);
            button(*failed, u"Create rule"_s)->click();
            // The error has to be in place before the page is measured, or the height would leave
            // no room for the wrapped lines.
            QTRY_VERIFY(failed->error().has_value());
            // heightForWidth() gives -1 when the layout does not trade width for height; the size
            // hint then serves instead.
            page.resize(420,
                        page.heightForWidth(420) > 0 ? page.heightForWidth(420) : page.sizeHint().height());
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            const QList<QImage> images = keepPictures(page, u"rulecomposer"_s, scheme);
            // The long refusal wraps inside the form, in full.
            QLabel *line = errorLine(*failed);
            QVERIFY(line->isVisible());
            // The page is 420 wide with a margin of 16 on each side, so the form gets 388. right()
            // names the last pixel column inside the label, which may thus be 387 at most.
            QVERIFY(line->geometry().right() < failed->width());
            // A label lower than its text needs would cut off the last lines without any other
            // sign.
            QCOMPARE(line->height(), line->heightForWidth(line->width()));
            verifyOutlines(page, images, Palette::of(scheme));
        }
    }
};

// The test class is declared in a .cpp file, so the output of moc for its Q_OBJECT has to be
// included below; without it the program would not link.
ORVELLA_TEST_MAIN(TestRuleComposer)
#include "tst_rulecomposer.moc"
