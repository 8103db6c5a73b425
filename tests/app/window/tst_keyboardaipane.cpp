// The AI pane and the review of an update, worked with the keyboard alone: the
// review's lines, answering an update, the briefing, rules and focus terms,
// and where the keyboard goes when the pane opens, closes or is updated.

#include "app/ai/aipane.h"
#include "app/ai/aipanetab.h"
#include "app/ai/briefingpanel.h"
#include "app/ai/focussection.h"
#include "app/ai/tunelistview.h"
#include "app/editing/reviewpane.h"
#include "app/editing/rulecomposer.h"
#include "app/editing/rulesview.h"
#include "keyboardtesting.h"
#include "kit/controls/symbolbutton.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestKeyboardAIPane : public QObject, protected KeyboardTesting
{
    Q_OBJECT

    // The window built, with the review of an update of `lines` new tasks shown in it.
    ReviewPane *reviewOfAnUpdate(int lines)
    {
        fixture.signedInStore();
        build();
        fixture.offerUpdate(lines, u"Helper"_s);
        ReviewPane *review = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            review = built->findChild<ReviewPane *>();
            return review && review->list()->isVisible();
        });
        return shown ? review : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { useEdgeStyle(); }
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup() { closeWindow(); }

    // The review's lines from the keyboard: a current line ringed while the
    // list has the keyboard, Space and Return strike and restore it, the
    // Menu key and Shift+F10 offer the current line's action; nothing goes
    // to the service, not Return in a title field either.
    void reviewLinesByKeyboard()
    {
        ReviewPane *review = reviewOfAnUpdate(3);
        QVERIFY(review);
        QListView *lines = review->list();
        const auto struck = [review](int row) {
            return review->rows()->rows().at(row).struck;
        };
        QVERIFY(lines->focusPolicy() & Qt::TabFocus);
        tabInto(lines);
        QTRY_VERIFY(lines->hasFocus());
        QCOMPARE(lines->currentIndex().row(), 0);

        const QRect first = lines->visualRect(lines->currentIndex());
        const QImage ringed = lines->viewport()->grab(first).toImage();
        quickAddTitle()->setFocus(Qt::OtherFocusReason);
        const QImage plain = lines->viewport()->grab(first).toImage();
        QVERIFY2(strongPixels(plain, ringed) >= first.width(), "no ring on the current line");
        tabInto(lines);

        QTest::keyClick(lines, Qt::Key_Down);
        QCOMPARE(lines->currentIndex().row(), 1);
        QTest::keyClick(lines, Qt::Key_Space);
        QVERIFY(struck(1));
        QVERIFY(!struck(0));
        QVERIFY(lines->model()->index(1, 0).data(Qt::AccessibleTextRole).toString().contains(u"rejected"_s));
        QTest::keyClick(lines, Qt::Key_Return);
        QVERIFY(!struck(1));
        QTest::keyClick(lines, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(struck(1));

        // Shift+F10, then the Menu key as the window hands it on: a keyboard
        // context-menu event to the focus, pointing at the first line.
        for (const bool menuKey : {false, true}) {
            if (menuKey) {
                const QPoint overFirst = lines->viewport()->mapTo(lines, first.center());
                QContextMenuEvent event(QContextMenuEvent::Keyboard, overFirst,
                                        lines->mapToGlobal(overFirst));
                QApplication::sendEvent(lines, &event);
            } else {
                QTest::keyClick(lines, Qt::Key_F10, Qt::ShiftModifier);
            }
            QMenu *menu = nullptr;
            QTRY_VERIFY((menu = openMenu()) != nullptr);
            QCOMPARE(menu->actions().size(), 1);
            QCOMPARE(menu->actions().first()->text(), struck(1) ? u"Undo"_s : u"Reject"_s);
            menu->actions().first()->trigger();
            menu->close();
            QTRY_VERIFY(!openMenu());
        }
        QVERIFY(struck(1));
        QVERIFY(!struck(0));
        QVERIFY(!struck(2));
        QVERIFY(!anyResolution());

        // Return in a proposed title finishes it and gives the keyboard back
        // to its line; the update stays unanswered until its button. The
        // current line alone has its title field.
        QTest::keyClick(lines, Qt::Key_Up);
        QCOMPARE(lines->currentIndex().row(), 0);
        QWidget *title = lines->indexWidget(lines->model()->index(0, 0));
        QVERIFY(title);
        title->setFocus(Qt::TabFocusReason);
        QTest::keyClick(title, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), lines);
        QCOMPARE(lines->currentIndex().row(), 0);
        QVERIFY(requestsSettled(fixture));
        QVERIFY(!anyResolution());
        QVERIFY(fixture.store->proposal());
    }

    // Where the keyboard is in the review shows: a proposed title's field,
    // drawn without a frame, is marked while it has the keyboard, and a rule
    // line's ring takes in the line alone, not the section heading over it.
    void theReviewShowsWhereTheKeyboardIs()
    {
        fixture.signedInStore();
        build();
        const QJsonObject task {{u"title"_s, u"Call the bank"_s}, {u"section"_s, u"action"_s},
                                {u"channel"_s, u"email"_s}, {u"priority"_s, u"medium"_s}, {u"links"_s, QJsonArray {}}};
        const QJsonObject rule {{u"action"_s, u"boost"_s},
                                {u"match"_s, QJsonObject {{u"op"_s, u"any"_s}, {u"conditions"_s, QJsonArray {}}}},
                                {u"params"_s, QJsonObject {{u"priority"_s, u"high"_s}}},
                                {u"reason"_s, u"Money matters"_s},
                                {u"origin"_s, QJsonObject {{u"from"_s, u"manual"_s},
                                                           {u"rejection_ids"_s, QJsonArray {}},
                                                           {u"count"_s, 0}}}};
        fixture.service->list().setProposal(QJsonObject {
            {u"created_at"_s, u"2026-12-14T09:00:00Z"_s},
            {u"agent"_s, u"Helper"_s},
            {u"deltas"_s, QJsonArray {QJsonObject {{u"kind"_s, u"add"_s}, {u"item"_s, task}},
                                      QJsonObject {{u"kind"_s, u"add_rule"_s}, {u"rule"_s, rule}}}}});
        finish(StoreTestAccess::refreshProposal(*fixture.store));
        ReviewPane *review = nullptr;
        QTRY_VERIFY((review = built->findChild<ReviewPane *>()) && review->list()->isVisible());
        QListView *lines = review->list();
        int ruleRow = -1;
        for (int row = 0; row < review->rows()->rows().size(); ++row)
            if (review->rows()->rows().at(row).ruleHeading)
                ruleRow = row;
        QVERIFY(ruleRow > 0);
        tabInto(lines);
        QTRY_VERIFY(lines->hasFocus());
        QCOMPARE(lines->currentIndex().row(), 0);

        QWidget *title = lines->indexWidget(lines->currentIndex());
        QVERIFY(title);
        tabInto(title);
        QTRY_COMPARE(QApplication::focusWidget(), title);
        const QRect field = title->geometry();
        const QImage typing = lines->viewport()->grab(field).toImage();
        quickAddTitle()->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(!title->hasFocus());
        const QImage away = lines->viewport()->grab(field).toImage();
        QVERIFY2(strongPixels(away, typing) >= field.width(), "the title field does not show the keyboard");

        tabInto(lines);
        QTRY_VERIFY(lines->hasFocus());
        lines->setCurrentIndex(lines->model()->index(ruleRow, 0));
        const QRect line = lines->visualRect(lines->currentIndex());
        const QRect headingBand(line.topLeft(), QSize(line.width(), 12));
        const QImage ringed = lines->viewport()->grab(line).toImage();
        const QImage ringedBand = lines->viewport()->grab(headingBand).toImage();
        quickAddTitle()->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(!lines->hasFocus());
        const QImage plain = lines->viewport()->grab(line).toImage();
        const QImage plainBand = lines->viewport()->grab(headingBand).toImage();
        QVERIFY2(strongPixels(plain, ringed) >= line.width(), "no ring on the rule line");
        QCOMPARE(strongPixels(plainBand, ringedBand), 0);
    }

    // A letter typed on a line whose new task has a title field leaves the
    // keyboard on the line and the title as proposed: the next Space strikes
    // that line.
    void aLetterOnALineLeavesItsTitleAlone()
    {
        ReviewPane *review = reviewOfAnUpdate(3);
        QVERIFY(review);
        QListView *lines = review->list();
        tabInto(lines);
        QTRY_VERIFY(lines->hasFocus());
        QCOMPARE(lines->currentIndex().row(), 0);
        auto *title = qobject_cast<QTextEdit *>(lines->indexWidget(lines->currentIndex()));
        QVERIFY(title);
        const QString proposed = title->toPlainText();
        const QString untouched = review->primaryButton()->text();
        const QString line = review->rows()->rows().at(0).id;

        // Each key to whatever has the keyboard, as a keyboard sends it.
        for (const QChar letter : u"xz"_s)
            QTest::keyClick(QApplication::focusWidget(), letter.toLatin1());
        QVERIFY2(QApplication::focusWidget() == lines, qPrintable(describe(QApplication::focusWidget())));
        QCOMPARE(title->toPlainText(), proposed);
        QVERIFY(!review->review().edit(line).has_value());
        QCOMPARE(review->primaryButton()->text(), untouched);
        QCOMPARE(lines->currentIndex().row(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(review->rows()->rows().at(0).struck);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(!review->rows()->rows().at(0).struck);
        QVERIFY(!anyResolution());
    }

    // Tab through a proposed title is no edit; Accept answers the update and
    // the keyboard goes to the list, not on along the chain to the Today/All
    // picker while the button waits disabled.
    void acceptingAnUpdateByKeyboard()
    {
        ReviewPane *review = reviewOfAnUpdate(2);
        QVERIFY(review);
        Store &store = *fixture.store;
        QPushButton *primary = review->primaryButton();
        const QString untouched = primary->text();
        QVERIFY2(untouched.startsWith(u"Accept all"_s), qPrintable(untouched));
        QWidget *title = review->list()->indexWidget(review->list()->model()->index(0, 0));
        QVERIFY(title);
        tabInto(title);
        QTRY_COMPARE(QApplication::focusWidget(), title);
        QTest::keyClick(title, Qt::Key_Tab);
        QVERIFY(!title->hasFocus());
        QCOMPARE(primary->text(), untouched);
        QVERIFY(!review->review().edit(review->rows()->rows().at(0).id).has_value());

        const bool showAll = store.listView().showAll();
        tabInto(primary);
        QTRY_COMPARE(QApplication::focusWidget(), primary);
        QTest::keyClick(primary, Qt::Key_Space);
        QTRY_VERIFY(anyResolution());
        QTRY_VERIFY(!store.proposal());
        QTRY_VERIFY2(QApplication::focusWidget() == list(),
                     qPrintable(describe(QApplication::focusWidget())));
        QTest::keyClick(list(), Qt::Key_Left);
        QTest::keyClick(list(), Qt::Key_Right);
        QCOMPARE(store.listView().showAll(), showAll);
    }

    // "New briefing" turns to "Asking…": the keyboard waits beside it in the
    // briefing's run row rather than going on to the toolbar's picker, where
    // the arrows would change the list.
    void askingForABriefingKeepsTheKeyboardInReach()
    {
        Store &store = fixture.signedInStore();
        build();
        fixture.router->setScreen(PaneScreen::AI);
        built->state().setPaneOpen(true);
        built->state().setAiTab(AIPaneTab::Briefing);
        QPushButton *ask = nullptr;
        QTRY_VERIFY((ask = built->findChild<QPushButton *>(u"ask"_s)) != nullptr && ask->isVisible() &&
                    ask->isEnabled());
        const bool showAll = store.listView().showAll();
        tabInto(ask);
        QTRY_COMPARE(QApplication::focusWidget(), ask);
        QTest::keyClick(ask, Qt::Key_Space);
        QTRY_VERIFY(!ask || !ask->isVisible() || !ask->isEnabled());
        const auto inRunRow = [](const QWidget *focus) {
            return focus && focus->isVisible() && focus->parentWidget() &&
                focus->parentWidget()->objectName() == u"runRow"_s;
        };
        QTRY_VERIFY2(inRunRow(QApplication::focusWidget()), qPrintable(describe(QApplication::focusWidget())));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(store.listView().showAll(), showAll);
    }

    // Escape on the briefing's help page goes back to the briefing, with the
    // keyboard on the button that opened the page.
    void escapeLeavesTheBriefingHelp_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        // The first stop is the page's back link.
        QTest::newRow("Space on the back link") << int(Qt::Key_Space);
    }
    void escapeLeavesTheBriefingHelp()
    {
        QFETCH(int, key);
        fixture.signedInStore();
        build(QSize(1440, 900));
        built->state().setAiTab(AIPaneTab::Briefing);
        fixture.router->setScreen(PaneScreen::AI);
        AIPane *pane = nullptr;
        QTRY_VERIFY((pane = qobject_cast<AIPane *>(column().pane())) && pane->isVisible());
        QAbstractButton *help = pane->helpButton();
        QTRY_VERIFY(help->isVisible());
        tabInto(help);
        QTRY_COMPARE(QApplication::focusWidget(), help);
        QTest::keyClick(help, Qt::Key_Space);
        QWidget *page = nullptr;
        QTRY_VERIFY((page = pane->findChild<QWidget *>(u"briefingHelp"_s)) && page->isVisible());
        // From the page's back row and from the page itself.
        QWidget *inPage = nullptr;
        for (QWidget *stop : tabStops(built))
            if (page->isAncestorOf(stop) && !inPage)
                inPage = stop;
        QVERIFY(inPage);
        tabInto(inPage);
        QTRY_COMPARE(QApplication::focusWidget(), inPage);
        QTest::keyClick(inPage, Qt::Key(key));
        QTRY_VERIFY(!pane->findChild<QWidget *>(u"briefingHelp"_s) ||
                    !pane->findChild<QWidget *>(u"briefingHelp"_s)->isVisible());
        QTRY_VERIFY(pane->findChild<BriefingPanel *>() && pane->findChild<BriefingPanel *>()->isVisible());
        QTRY_VERIFY2(QApplication::focusWidget() == help, qPrintable(describe(QApplication::focusWidget())));
        QVERIFY(qobject_cast<AIPane *>(column().pane()) == pane);
    }

    // "Add a rule" puts the keyboard in the form's first field; once created
    // the new rule's row has it.
    void composingARuleByKeyboard()
    {
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        fixture.router->setScreen(PaneScreen::Rules);
        RulesView *rules = nullptr;
        QTRY_VERIFY((rules = built->findChild<RulesView *>()) && rules->isVisible());
        QAbstractButton *add = rules->addButton()->isVisible() ? rules->addButton() : rules->emptyAddButton();
        QTRY_VERIFY(add->isVisible());
        tabInto(add);
        QTRY_COMPARE(QApplication::focusWidget(), add);
        QTest::keyClick(add, Qt::Key_Space);
        QTRY_VERIFY(rules->composer() && rules->composer()->isVisible());
        RuleComposer *composer = rules->composer();
        QWidget *first = nullptr;
        for (QWidget *stop : tabStops(built))
            if (composer->isAncestorOf(stop) && !first)
                first = stop;
        QVERIFY(first);
        QTRY_VERIFY2(QApplication::focusWidget() == first, qPrintable(describe(QApplication::focusWidget())));

        const QList<QLineEdit *> fields = composer->findChildren<QLineEdit *>();
        QCOMPARE(fields.size(), 2);
        tabInto(fields.at(0));
        QTest::keyClicks(fields.at(0), u"newsletter"_s);
        tabInto(fields.at(1));
        QTest::keyClicks(fields.at(1), u"Not mine to read"_s);
        QAbstractButton *create = nullptr;
        for (QAbstractButton *button : composer->findChildren<QAbstractButton *>())
            if (button->text() == u"Create rule"_s)
                create = button;
        QVERIFY(create);
        QTRY_VERIFY(create->isEnabled());
        const qsizetype before = store.rules().size();
        tabInto(create);
        QTest::keyClick(create, Qt::Key_Space);
        QTRY_COMPARE(store.rules().size(), before + 1);
        QTRY_VERIFY(!rules->isAdding());
        QTRY_VERIFY2(QApplication::focusWidget() == rules->list(), qPrintable(describe(QApplication::focusWidget())));
        const QModelIndex current = rules->list()->currentIndex();
        QVERIFY(current.isValid());
        QVERIFY2(current.data().toString().contains(u"newsletter"_s) ||
                     current.data(Qt::AccessibleTextRole).toString().contains(u"newsletter"_s),
                 qPrintable(current.data().toString()));
    }

    // Ctrl+Shift+A puts the keyboard in the AI pane's current tab, and
    // closing the pane gives it back where it was.
    void theAiPaneTakesTheKeyboardAndGivesItBack_data()
    {
        QTest::addColumn<AIPaneTab>("tab");
        // Shown already, the shortcut still takes the keyboard into it.
        QTest::addColumn<bool>("shownAlready");
        QTest::addRow("Updates") << AIPaneTab::Updates << false;
        QTest::addRow("Tune") << AIPaneTab::Tune << false;
        QTest::addRow("Briefing") << AIPaneTab::Briefing << false;
        QTest::addRow("Updates, shown already") << AIPaneTab::Updates << true;
    }

    void theAiPaneTakesTheKeyboardAndGivesItBack()
    {
        QFETCH(AIPaneTab, tab);
        QFETCH(bool, shownAlready);
        fixture.signedInStore();
        build(QSize(1440, 900));
        built->state().setAiTab(tab);
        if (shownAlready) {
            fixture.router->setScreen(PaneScreen::AI);
            QTRY_VERIFY(qobject_cast<AIPane *>(column().pane()));
        }
        QLineEdit *quick = quickAddTitle();
        tabInto(quick);
        QTRY_COMPARE(QApplication::focusWidget(), quick);
        // As in a window the user has only clicked in so far: the shortcut
        // itself must show where it put the keyboard.
        quick->window()->setAttribute(Qt::WA_KeyboardFocusChange, false);
        QTest::keyClick(quick, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        AIPane *pane = nullptr;
        QTRY_VERIFY((pane = qobject_cast<AIPane *>(column().pane())) && pane->isVisible());
        QCOMPARE(pane->tab(), tab);
        QTRY_VERIFY2(pane->content() && pane->content()->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(describe(QApplication::focusWidget())));
        QVERIFY(!destructive(QApplication::focusWidget()));
        QVERIFY2(pane->window()->testAttribute(Qt::WA_KeyboardFocusChange), "the keyboard's place is not drawn");

        auto *back = column().findChild<QToolButton *>(u"back"_s);
        QVERIFY(back && back->isVisible());
        tabInto(back);
        QTRY_COMPARE(QApplication::focusWidget(), back);
        QTest::keyClick(back, Qt::Key_Space);
        QTRY_VERIFY(!qobject_cast<AIPane *>(column().pane()));
        QTRY_VERIFY2(QApplication::focusWidget() == quick, qPrintable(describe(QApplication::focusWidget())));
    }

    // An update that arrives while the user types opens the AI pane beside
    // the list, but the keyboard stays where the user was typing: moved to
    // the pane, the next space would press its first button.
    void anArrivingUpdateLeavesTheKeyboardAlone()
    {
        fixture.signedInStore();
        build(QSize(1440, 900));
        QLineEdit *quick = quickAddTitle();
        tabInto(quick);
        QTRY_COMPARE(QApplication::focusWidget(), quick);
        QTest::keyClicks(quick, u"Call"_s);
        fixture.offerUpdate(1, u"Helper"_s);
        AIPane *pane = nullptr;
        QTRY_VERIFY((pane = qobject_cast<AIPane *>(column().pane())) && pane->findChild<ReviewPane *>());
        QCoreApplication::processEvents();
        QVERIFY2(QApplication::focusWidget() == quick, qPrintable(describe(QApplication::focusWidget())));
        QTest::keyClicks(QApplication::focusWidget(), u" the bank"_s);
        QCOMPARE(quick->text(), u"Call the bank"_s);
        QVERIFY(fixture.store->proposal().has_value());
    }

    // Tune's focus terms always have a current row for the keyboard, also
    // right after the one it was on is removed.
    void focusTermsKeepACurrentRow()
    {
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        built->state().setAiTab(AIPaneTab::Tune);
        fixture.router->setScreen(PaneScreen::AI);
        FocusSection *section = nullptr;
        QTRY_VERIFY((section = built->findChild<FocusSection *>()) && section->isVisible());
        auto *terms = section->findChild<TuneListView *>();
        auto *field = section->findChild<QLineEdit *>();
        QVERIFY(terms && field);
        const qsizetype before = store.document().focus.size();
        const QStringList typed {u"launch"_s, u"Dana"_s, u"invoices"_s};
        for (const QString &term : typed) {
            QTRY_VERIFY(!section->saving() && field->isEnabled());
            tabInto(field);
            QTest::keyClicks(field, term);
            QTest::keyClick(field, Qt::Key_Return);
            QTRY_VERIFY2(store.document().focus.contains(term, Qt::CaseInsensitive),
                         qPrintable(store.document().focus.join(u',') + u" field: "_s + field->text()));
        }
        QTRY_COMPARE(terms->model()->rowCount(), before + typed.size());
        QTRY_VERIFY(!section->saving());
        tabInto(terms);
        QTRY_COMPARE(QApplication::focusWidget(), terms);
        QVERIFY(terms->currentIndex().isValid());
        QTest::keyClick(terms, Qt::Key_End);
        const int last = terms->model()->rowCount() - 1;
        QCOMPARE(terms->currentIndex().row(), last);
        QTest::keyClick(terms, Qt::Key_Up);
        const QString removed = terms->currentIndex().data().toString();
        QTest::keyClick(terms, Qt::Key_Delete);
        QVERIFY(!removed.isEmpty());
        QTRY_VERIFY2(!store.document().focus.contains(removed, Qt::CaseInsensitive),
                     qPrintable(removed + u" in "_s + store.document().focus.join(u',')));
        QTRY_COMPARE(terms->model()->rowCount(), last);
        // The row that took its place is current: Delete goes on from there.
        QTRY_VERIFY(terms->currentIndex().isValid());
        QCOMPARE(terms->currentIndex().row(), last - 1);
        QCOMPARE(QApplication::focusWidget(), terms);
        // The last row removed: the new last one is current.
        QTRY_VERIFY(!section->saving());
        QTest::keyClick(terms, Qt::Key_Down);
        QTest::keyClick(terms, Qt::Key_Delete);
        QTRY_COMPARE(terms->model()->rowCount(), last - 1);
        QTRY_VERIFY(terms->currentIndex().isValid());
        QCOMPARE(terms->currentIndex().row(), last - 2);
    }
};

ORVELLA_TEST_MAIN(TestKeyboardAIPane)
#include "tst_keyboardaipane.moc"
