// The soak: the real main window, offscreen, over a stand-in that now and
// then delays, fails (5xx, 401, 408, 429), drops connections and goes down,
// driven by random clicks, typing, shortcuts, pane switches and the window
// closed and opened again. Under ASan and UBSan (CI) any fault ends the run;
// at the end, with the service healthy again, the store must bring its copy
// and the service's back together with nothing left queued.
//
// ORVELLA_SOAK_SECONDS sets how long it runs (60 by default; `make soak`
// runs 600), ORVELLA_SOAK_SEED the random seed.

#include "app/window/listsnapshot.h"
#include "app/window/mainwindowfactory.h"
#include "faultinjector.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>

#include <memory>

using namespace orvella;
using namespace orvella::proof;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Every widget of type W that a user could reach now.
template<typename W>
QList<W *> reachable()
{
    QList<W *> found;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (W *widget : top->findChildren<W *>()) {
            if (widget->isVisible() && widget->isEnabled())
                found.append(widget);
        }
        if (auto *self = qobject_cast<W *>(top); self && self->isEnabled())
            found.append(self);
    }
    return found;
}

// Signing out or deleting the account would end the soak of the list, by a click or by a key
// pressed on the button.
bool leavesTheAccount(const QWidget *widget)
{
    static const QRegularExpression leaves(u"sign out|delete account|disconnect|quit"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    return button && (leaves.match(button->text()).hasMatch() || leaves.match(button->toolTip()).hasMatch());
}

template<typename T>
T *pick(QRandomGenerator &random, const QList<T *> &from)
{
    return from.isEmpty() ? nullptr : from.at(qsizetype(random.bounded(quint32(from.size()))));
}

} // namespace

class TestProofSoak : public QObject
{
    Q_OBJECT

    WindowFixture m_fixture;
    std::unique_ptr<ListSnapshot> m_snapshot;
    QPointer<QWidget> m_window;
    QRandomGenerator m_random;
    // What the soak makes at the least, whatever the machine's speed.
    static constexpr int actionsPerSoakSecond = 5;
    int m_actions = 0;
    int m_reopened = 0;

    void openWindow()
    {
        m_window = createMainWindow(m_fixture.appContext(), *m_snapshot, {});
        m_window->show();
        ++m_reopened;
    }

    void clickSomething()
    {
        QList<QAbstractButton *> buttons = reachable<QAbstractButton>();
        buttons.removeIf([](QAbstractButton *button) { return leavesTheAccount(button); });
        if (QAbstractButton *button = pick(m_random, buttons))
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    void typeSomething()
    {
        const QStringList words {u"milk"_s,          u"Call Ana tomorrow"_s, u"!!"_s,
                                 u"review"_s,        u"ünïcode “q”"_s,       u"a&b <i>x</i>"_s,
                                 QString(300, u'x'), u"#tag @home"_s};
        const QString text = words.at(qsizetype(m_random.bounded(quint32(words.size()))));
        QList<QWidget *> fields;
        for (QLineEdit *field : reachable<QLineEdit>())
            fields.append(field);
        for (QTextEdit *field : reachable<QTextEdit>())
            fields.append(field);
        for (QPlainTextEdit *field : reachable<QPlainTextEdit>())
            fields.append(field);
        QWidget *field = pick(m_random, fields);
        if (!field)
            return;
        field->setFocus();
        // As an input method commits it: QTest types ASCII only.
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, text, Qt::NoModifier);
        if (m_random.bounded(2) == 0)
            QTest::keyClick(field, Qt::Key_Return);
    }

    void pressAShortcut()
    {
        struct Keys
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        };
        const QList<Keys> keys {
            {Qt::Key_N, Qt::ControlModifier}, {Qt::Key_F, Qt::ControlModifier},
            {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
            {Qt::Key_R, Qt::ControlModifier}, {Qt::Key_1, Qt::ControlModifier},
            {Qt::Key_2, Qt::ControlModifier}, {Qt::Key_3, Qt::ControlModifier},
            {Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier},
            {Qt::Key_Space, Qt::NoModifier},  {Qt::Key_Delete, Qt::NoModifier},
            {Qt::Key_Down, Qt::NoModifier},   {Qt::Key_Up, Qt::NoModifier},
            {Qt::Key_Tab, Qt::NoModifier},    {Qt::Key_Comma, Qt::ControlModifier},
        };
        const Keys chosen = keys.at(qsizetype(m_random.bounded(quint32(keys.size()))));
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : m_window.data();
        const bool presses = chosen.key == Qt::Key_Return || chosen.key == Qt::Key_Space;
        if (target && !(presses && leavesTheAccount(target)))
            QTest::keyClick(target, chosen.key, chosen.modifiers);
    }

    void clickInAList()
    {
        QAbstractItemView *view = pick(m_random, reachable<QAbstractItemView>());
        if (!view || view->viewport()->width() < 2 || view->viewport()->height() < 2)
            return;
        const QPoint at(int(m_random.bounded(view->viewport()->width())),
                        int(m_random.bounded(view->viewport()->height())));
        if (m_random.bounded(4) == 0)
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    void switchPane()
    {
        const QList<std::optional<PaneScreen>> screens {
            std::nullopt, PaneScreen::Connections, PaneScreen::Rules, PaneScreen::AI, PaneScreen::People};
        m_fixture.router->setScreen(screens.at(qsizetype(m_random.bounded(quint32(screens.size())))));
    }

    void oneAction()
    {
        ++m_actions;
        if (!m_window) {
            openWindow();
            return;
        }
        switch (m_random.bounded(20)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            clickSomething();
            return;
        case 5:
        case 6:
        case 7:
            typeSomething();
            return;
        case 8:
        case 9:
        case 10:
            pressAShortcut();
            return;
        case 11:
        case 12:
        case 13:
        case 14:
            clickInAList();
            return;
        case 15:
            switchPane();
            return;
        case 16:
            m_window->close();
            return;
        default:
            return; // the user pauses
        }
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_fixture.startWindow());
        m_fixture.appearance.setReduceMotion(true);
        m_fixture.service->account().onboarded = true;
        for (int i = 0; i < 40; ++i)
            m_fixture.service->list().seedItem({{u"title"_s, u"Item "_s + QString::number(i)}});
    }

    void cleanup()
    {
        // A window's child windows (a menu's sub-menu) go with it: each is
        // deleted only while it is still there.
        QList<QPointer<QWidget>> tops;
        for (QWidget *top : QApplication::topLevelWidgets())
            tops.append(top);
        for (const QPointer<QWidget> &top : tops)
            delete top.data();
        m_snapshot.reset();
        m_fixture.stopWindow();
    }

    void randomUseAgainstAFaultyService()
    {
        const int seconds = environmentNumber("ORVELLA_SOAK_SECONDS", 60);
        const auto seed = quint32(
            environmentNumber("ORVELLA_SOAK_SEED", int(QRandomGenerator::global()->bounded(1 << 30))));
        qInfo("soak: %d s, seed %u", seconds, seed);
        m_random.seed(seed);

        Store &store = m_fixture.makeStore(QString(), std::chrono::milliseconds(1500));
        finish(store.refresh());
        m_snapshot = std::make_unique<ListSnapshot>(store, m_fixture.clock);
        // Menus run a loop of their own: one left open would hold the driver.
        QTimer popups;
        connect(&popups, &QTimer::timeout, this, [] {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        });
        popups.start(150);
        FaultInjector faults(*m_fixture.service, seed, FaultInjector::Faults::AlsoRefuseTheToken);
        faults.start();

        openWindow();
        // The soak lasts its time and makes its number of actions, whichever
        // takes longer: a busy machine makes fewer actions a second, not fewer.
        const int actions = seconds * actionsPerSoakSecond;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < qint64(seconds) * 1000 || m_actions < actions) {
            oneAction();
            QTest::qWait(int(5 + m_random.bounded(40)));
        }

        faults.stop();
        popups.stop();
        if (m_window)
            m_window->close();
        QVERIFY(requestsSettled(m_fixture));
        // With the service healthy the queue drains and the copies agree.
        for (int round = 0; round < 10 && (store.queuedEdits() > 0 || store.pendingConflict()); ++round) {
            if (store.pendingConflict())
                finish(store.resolveConflictKeepingMine());
            else
                finish(store.sync());
        }
        finish(store.refresh());
        QVERIFY(requestsSettled(m_fixture));
        qInfo("soak_actions: %d", m_actions);
        qInfo("soak_windows_opened: %d", m_reopened);
        qInfo("soak_service_requests: %lld", qlonglong(m_fixture.service->requests().size()));
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(store.pendingConflict(), std::nullopt);
        QVERIFY(m_fixture.disk().load().has_value());
        QStringList shown;
        for (const Item &item : store.document().items)
            shown << item.id() + u' ' + item.title + (item.isDone() ? u" done"_s : u""_s);
        QStringList there;
        for (const QJsonObject &item : m_fixture.service->list().items()) {
            if (item.contains(u"deleted_at"_s))
                continue;
            there << item.value(u"id"_s).toString() + u' ' + item.value(u"title"_s).toString() +
                    (item.value(u"status"_s) == u"done"_s ? u" done"_s : u""_s);
        }
        shown.sort();
        there.sort();
        QCOMPARE(shown, there);
    }
};

ORVELLA_TEST_MAIN(TestProofSoak)
#include "tst_proof_soak.moc"
