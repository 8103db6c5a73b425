// The main window as the program builds it, worked with the keyboard alone:
// every control reached by Tab and Shift+Tab, the painted lists' actions on
// their keys, where the keyboard goes after an action, and focus that shows.

#include "toolbartesting.h"
#include "app/account/connectionswindow.h"
#include "app/account/mintedsheet.h"
#include "app/account/mintrow.h"
#include "app/account/peoplepane.h"
#include "app/account/sendtaskpopover.h"
#include "app/account/settingswindow.h"
#include "app/account/settingswindowhost.h"
#include "app/account/settingsaccount.h"
#include "app/account/settingszonesheet.h"
#include "app/account/tokensetupview.h"
#include "app/ai/aipane.h"
#include "app/ai/aipanetab.h"
#include "app/ai/briefingcardlist.h"
#include "app/ai/briefingpanel.h"
#include "app/ai/focussection.h"
#include "app/ai/tunelistview.h"
#include "app/context/alertdialog.h"
#include "app/editing/draftpane.h"
#include "app/editing/itemdetail.h"
#include "app/editing/linkseditor.h"
#include "app/editing/plaintextfield.h"
#include "app/editing/reviewpane.h"
#include "app/editing/rulesview.h"
#include "app/editing/suggestionrowmodel.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/itemlistview.h"
#include "app/window/list/quickaddrow.h"
#include "app/window/list/searchrow.h"
#include "app/window/listsnapshot.h"
#include "app/window/mainwindowfactory.h"
#include "app/window/undotoast.h"
#include "app/window/welcomesheet.h"
#include "app/window/windowdialogs.h"
#include "app/window/windowoverlays.h"
#include "kit/controls/symbolbutton.h"
#include "kit/help/welcomeview.h"
#include "kit/pickers/duedaterow.h"
#include "kit/pickers/timezonepickerview.h"
#include "app/editing/rulecomposer.h"
#include "kit/theme/controledgestyle.h"
#include "kit/theme/formstyle.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "schemeshots.h"
#include "servicereach.h"
#include "shownmainwindow.h"
#include "storefixture.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

double luminance(const QColor &colour)
{
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
        0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How many pixels of `after` stand at least 3:1 against the same pixel of
// `before`: a focus mark that a user can see, measured where it is drawn.
int strongPixels(const QImage &before, const QImage &after)
{
    if (before.size() != after.size())
        return 0;
    int strong = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            strong += contrast(before.pixelColor(x, y), after.pixelColor(x, y)) >= 3.0 ? 1 : 0;
    return strong;
}

// Words on the controls that end something on the service.
bool destructive(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    if (!button)
        return false;
    const QString text = button->text().remove(u'&');
    for (const QString &word : {u"Delete"_s, u"Revoke"_s, u"Remove"_s, u"Sign out"_s, u"Disconnect"_s})
        if (text.contains(word, Qt::CaseInsensitive))
            return true;
    return false;
}

QString describe(const QWidget *widget)
{
    if (!widget)
        return u"nothing"_s;
    QString text;
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    QStringList parents;
    for (const QWidget *up = widget->parentWidget(); up && parents.size() < 4; up = up->parentWidget())
        parents << QString::fromLatin1(up->metaObject()->className()) + u':' + up->objectName();
    return QString::fromLatin1(widget->metaObject()->className()) + u" '"_s + widget->objectName() + u"' "_s +
        text + u" in "_s + parents.join(u" < "_s);
}

// Where `widget` stands in `window`, as the user sees the window laid out.
QRect placeIn(const QWidget *widget, const QWidget *window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// Whether `next` comes before `previous` in reading order: top to bottom,
// left to right along a row. The two are compared where their parts of the
// screen part ways (the children of the nearest widget holding both), so a
// column beside another reads whole before the next one, as a row does.
bool readsBefore(const QWidget *next, const QWidget *previous)
{
    const QWidget *common = previous;
    while (common && !common->isAncestorOf(next) && common != next)
        common = common->parentWidget();
    if (!common || common == next || common == previous)
        return false;
    const auto childOf = [common](const QWidget *widget) {
        while (widget->parentWidget() != common)
            widget = widget->parentWidget();
        return widget;
    };
    const QWidget *window = common->window();
    const QRect a = placeIn(childOf(previous), window);
    const QRect b = placeIn(childOf(next), window);
    constexpr int tolerance = 4;
    // The same row: each overlaps the other by half the lower one's height.
    const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    if (overlap * 2 >= std::min(a.height(), b.height()))
        return b.left() + tolerance < a.left();
    return b.top() + tolerance < a.top();
}

// A button that shows only a picture: no text, or a tool button drawn as its
// icon alone. A picture that only decorates (neither pointer nor keyboard
// reaches it) is not one.
bool iconOnly(const QAbstractButton *button)
{
    if (qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button))
        return false;
    if (button->testAttribute(Qt::WA_TransparentForMouseEvents) && button->focusPolicy() == Qt::NoFocus)
        return false;
    if (button->text().trimmed().isEmpty())
        return true;
    const auto *tool = qobject_cast<const QToolButton *>(button);
    return tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull();
}

} // namespace

class TestWindowKeyboard : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;

    MainWindow &build(QSize size = MainWindow::defaultSize)
    {
        showMainWindow(fixture, snapshot, built, size);
        built->activateWindow();
        if (!QTest::qWaitForWindowActive(built))
            qFatal("the main window did not become active");
        return *built;
    }
    DetailColumn &column() { return *built->findChild<DetailColumn *>(); }
    QAbstractItemView *list() { return built->findChild<ItemListColumn *>()->listView(); }
    QLineEdit *quickAddTitle() { return built->findChild<ItemListColumn *>()->quickAddRow()->titleField(); }
    static QMenu *openMenu() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }
    // Focus moved as the Tab key moves it, so the window shows focus as it would.
    static void tabInto(QWidget *widget)
    {
        QWidget *window = widget->window();
        if (QWidget *from = QApplication::focusWidget())
            QTest::keyClick(from, Qt::Key_Tab);
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        widget->setFocus(Qt::TabFocusReason);
    }
    // Answers "Delete this task?", which the row menu's Delete opened, with Delete.
    bool confirmRowDelete()
    {
        auto *column = built->findChild<ItemListColumn *>();
        QPushButton *confirm = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    QWidget *question = column->deleteConfirmation();
                    confirm = question ? question->findChild<QPushButton *>(u"confirmDelete"_s) : nullptr;
                    return confirm && confirm->isVisible();
                },
                patienceMs))
            return false;
        confirm->click();
        return true;
    }
    bool anyResolution() const
    {
        for (const RecordedRequest &request : fixture.service->requests())
            if (request.path == u"api/store" && request.procedure() == u"resolveProposal")
                return true;
        return false;
    }

    // The controls Tab should reach in `window` now: shown, enabled, taking Tab.
    static QList<QWidget *> tabStops(QWidget *window)
    {
        QList<QWidget *> stops;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (!widget->isVisible() || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus) ||
                widget->focusProxy() || qobject_cast<QScrollBar *>(widget) || widget->window() != window)
                continue;
            // Of a group of radio buttons Tab visits the chosen one; the arrows move between them.
            if (const auto *radio = qobject_cast<QRadioButton *>(widget);
                radio && radio->autoExclusive() && !radio->isChecked())
                continue;
            // Wholly scrolled or clipped out of sight counts as shown: Tab scrolls to it.
            stops << widget;
        }
        return stops;
    }

    // Presses Tab (or Shift+Tab) from the focus until it comes back where it
    // started; the widgets visited in order. Fails on a trap: a key that
    // leaves the focus where it was, or a loop that never returns.
    static QList<QWidget *> walk(QWidget *start, bool backwards, QString *fault)
    {
        QList<QWidget *> visited {start};
        for (int step = 0; step < 300; ++step) {
            QWidget *from = QApplication::focusWidget();
            if (!from) {
                *fault = u"the keyboard went nowhere after "_s + describe(visited.last());
                return visited;
            }
            if (backwards)
                QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClick(from, Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            if (now == start)
                return visited;
            if (now == from) {
                *fault = u"Tab stays on "_s + describe(from);
                return visited;
            }
            if (visited.contains(now)) {
                *fault = u"Tab circles without "_s + describe(start) + u", at "_s + describe(now);
                return visited;
            }
            visited << now;
        }
        *fault = u"Tab never comes back"_s;
        return visited;
    }

    // Walks the window's screen as it stands: both directions visit every
    // control that takes Tab, the one the reverse of the other; a focused
    // control looks different from itself unfocused; an icon-only button
    // has a name and a tool tip.
    void walkScreen(const char *screen) { walkScreen(built, screen); }
    void walkScreen(QWidget *window, const char *screen)
    {
        const QList<QWidget *> stops = tabStops(window);
        QVERIFY2(!stops.isEmpty(), screen);
        QWidget *start = stops.first();
        tabInto(start);
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QString fault;
        const QList<QWidget *> forward = walk(start, false, &fault);
        QVERIFY2(fault.isEmpty(), qPrintable(QString::fromLatin1(screen) + u": "_s + fault));
        for (QWidget *stop : stops)
            QVERIFY2(forward.contains(stop) || !stop->isVisible(),
                     qPrintable(QString::fromLatin1(screen) + u": Tab never reaches "_s + describe(stop)));
        const QList<QWidget *> backward = walk(start, true, &fault);
        QVERIFY2(fault.isEmpty(), qPrintable(QString::fromLatin1(screen) + u" (Shift+Tab): "_s + fault));
        QList<QWidget *> reversed {forward.first()};
        for (qsizetype i = forward.size() - 1; i > 0; --i)
            reversed << forward.at(i);
        QCOMPARE(backward, reversed);

        // In reading order: once round, the one step back up is from the last
        // to the first (and with two or more stops there is that one).
        QStringList outOfOrder;
        for (qsizetype i = 0; i < forward.size(); ++i) {
            QWidget *previous = forward.at(i);
            QWidget *next = forward.at((i + 1) % forward.size());
            if (readsBefore(next, previous))
                outOfOrder << describe(previous) + u"  ->  "_s + describe(next);
        }
        QVERIFY2(outOfOrder.size() == (forward.size() > 1 ? 1 : 0),
                 qPrintable(QString::fromLatin1(screen) + u": Tab leaves the reading order:\n  "_s +
                            outOfOrder.join(u"\n  "_s)));
        expectIconButtonsNamed(window, screen);

        for (QWidget *stop : forward) {
            // A check box or radio button without text is named by the label beside it.
            const bool indicator =
                qobject_cast<const QCheckBox *>(stop) || qobject_cast<const QRadioButton *>(stop);
            if (const auto *button = qobject_cast<const QAbstractButton *>(stop);
                button && button->text().trimmed().isEmpty()) {
                QVERIFY2(!button->accessibleName().isEmpty(),
                         qPrintable(QString::fromLatin1(screen) + u": no name on "_s + describe(stop)));
            }
            if (const auto *button = qobject_cast<const QAbstractButton *>(stop);
                button && !indicator && button->text().trimmed().isEmpty()) {
                QVERIFY2(!button->accessibleName().isEmpty(),
                         qPrintable(QString::fromLatin1(screen) + u": no name on "_s + describe(stop)));
                QVERIFY2(!button->toolTip().isEmpty(),
                         qPrintable(QString::fromLatin1(screen) + u": no tool tip on "_s + describe(stop)));
            }
            tabInto(stop);
            QTRY_COMPARE(QApplication::focusWidget(), stop);
            const QImage focused = stop->grab().toImage();
            stop->clearFocus();
            const QImage unfocused = stop->grab().toImage();
            QVERIFY2(
                focused != unfocused,
                qPrintable(QString::fromLatin1(screen) + u": focus does not show on "_s + describe(stop)));
        }
    }

    // Every button that shows only a picture, reached by Tab or not, says
    // what it does to a screen reader and in a tool tip.
    static void expectIconButtonsNamed(QWidget *window, const char *screen)
    {
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (!button->isVisible() || button->window() != window || !iconOnly(button))
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
            const QString heard = accessible ? accessible->text(QAccessible::Name) : QString();
            QVERIFY2(!heard.trimmed().isEmpty() && !button->accessibleName().trimmed().isEmpty(),
                     qPrintable(QString::fromLatin1(screen) + u": no name on "_s + describe(button)));
            QVERIFY2(!button->toolTip().trimmed().isEmpty(),
                     qPrintable(QString::fromLatin1(screen) + u": no tool tip on "_s + describe(button)));
        }
    }

    // The control's ring, grabbed with what lies around it as the user sees
    // it, stands at least 3:1 against the same pixels without focus.
    void expectRing(QWidget *control)
    {
        tabInto(control);
        QTRY_COMPARE(QApplication::focusWidget(), control);
        QWidget *around = control->parentWidget();
        const QRect area = control->geometry().adjusted(-3, -3, 3, 3);
        const QImage focused = around->grab(area).toImage();
        control->clearFocus();
        const QImage plain = around->grab(area).toImage();
        keepPicture(focused, u"focus-ring-"_s + control->objectName());
        const int strong = strongPixels(plain, focused);
        QVERIFY2(strong >= std::min(control->width(), control->height()),
                 qPrintable(u"no ring on "_s + describe(control) + u": "_s + QString::number(strong) +
                            u" pixels"_s));
    }

    // The calls since request `from` that end something on the service: a
    // task or rule deleted, a finding dropped or dismissed, a connection
    // revoked, a person removed, the account deleted.
    QStringList endingCalls(qsizetype from) const
    {
        QStringList found;
        const QList<RecordedRequest> requests = fixture.service->requests();
        for (qsizetype i = from; i < requests.size(); ++i) {
            const RecordedRequest &request = requests.at(i);
            const QString procedure = request.path == u"api/store" ? request.procedure() : QString();
            const QString action = request.text(u"action"_s).value_or(QString());
            const bool ends = procedure == u"softDelete" || procedure == u"deleteRule" ||
                (request.path == u"api/ai/dismiss" && request.method == u"POST") ||
                (request.path.startsWith(u"api/tokens") && request.method == u"DELETE") ||
                (request.path.startsWith(u"api/people") && action == u"remove") ||
                request.path.startsWith(u"api/account/delete");
            if (ends)
                found << request.method + u' ' + request.path + u' ' + procedure + action;
        }
        return found;
    }

    // The one of `parent`'s children of type T that is shown.
    template <typename T>
    static T *shownChild(QObject *parent)
    {
        for (T *child : parent->findChildren<T *>())
            if (child->isVisible())
                return child;
        return nullptr;
    }

    // What every text field of every window holds now.
    static QList<std::pair<QPointer<QWidget>, QString>> fieldTexts()
    {
        QList<std::pair<QPointer<QWidget>, QString>> texts;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            for (QWidget *widget : top->findChildren<QWidget *>()) {
                if (const auto *line = qobject_cast<const QLineEdit *>(widget))
                    texts.append({widget, line->text()});
                else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
                    texts.append({widget, plain->toPlainText()});
                else if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
                    texts.append({widget, rich->toPlainText()});
            }
        }
        return texts;
    }
    static bool takesText(const QWidget *widget)
    {
        return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget) ||
            qobject_cast<const QTextEdit *>(widget);
    }

    // Closes whatever a key opened over the screen (a menu, a question, a
    // popover, a sheet, another window); whether a question was among them.
    static bool closeWhatOpened(const QList<QPointer<QWidget>> &shownBefore)
    {
        bool asked = false;
        for (int round = 0; round < 6; ++round) {
            QCoreApplication::processEvents();
            if (QWidget *popup = QApplication::activePopupWidget()) {
                popup->close();
                continue;
            }
            QWidget *opened = nullptr;
            for (QWidget *top : QApplication::topLevelWidgets()) {
                const bool tip = top->windowType() == Qt::ToolTip;
                if (top->isVisible() && !tip && !shownBefore.contains(top))
                    opened = top;
            }
            if (!opened)
                break;
            asked = asked || qobject_cast<AlertDialog *>(opened) != nullptr;
            if (auto *dialog = qobject_cast<QDialog *>(opened))
                dialog->reject();
            if (opened->isVisible())
                opened->close();
        }
        return asked;
    }
    static QList<QPointer<QWidget>> shownWindows()
    {
        QList<QPointer<QWidget>> shown;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible())
                shown << top;
        return shown;
    }

    // Each Tab stop of the screen `show` brings up (and returns the part of
    // its window that is the screen), then Space, Return and Delete on it,
    // each on a freshly shown screen: no call ends anything on the service
    // unless a question was asked first, the user stays signed in and no
    // text field other than the one pressed in changes. `aside` runs once the
    // keyboard is on the stop, before the key (the toast leaving under it):
    // the key then goes wherever the keyboard went.
    // `watch`, given the control about to be pressed, returns what tells
    // afterwards a harm of the screen's own that the service does not see.
    using HarmCheck = std::function<QString()>;
    void sweepScreen(const QString &screen, const std::function<QWidget *()> &show,
                     const std::function<void()> &aside = {},
                     const std::function<HarmCheck(QWidget *)> &watch = {})
    {
        QStringList faults;
        const std::pair<Qt::Key, const char *> keys[] = {
            {Qt::Key_Space, "Space"}, {Qt::Key_Return, "Return"}, {Qt::Key_Delete, "Delete"}};
        int swept = 0;
        for (int index = 0;; ++index) {
            bool reached = true;
            for (const auto &[key, keyName] : keys) {
                QWidget *area = show();
                QVERIFY2(area, qPrintable(screen + u": not shown for stop %1"_s.arg(index)));
                QWidget *window = area->window();
                window->activateWindow();
                QVERIFY2(QTest::qWaitForWindowActive(window), qPrintable(screen));
                QList<QWidget *> stops;
                for (QWidget *stop : tabStops(window))
                    if (area == window || area->isAncestorOf(stop))
                        stops << stop;
                if (index >= stops.size()) {
                    reached = false;
                    break;
                }
                QWidget *stop = stops.at(index);
                const QString where = describe(stop);
                // Typed into, Space is a space: a field is pressed with the other keys.
                if (key == Qt::Key_Space && takesText(stop))
                    continue;
                tabInto(stop);
                if (!QTest::qWaitFor([stop] { return QApplication::focusWidget() == stop; }, patienceMs)) {
                    faults << u"Tab cannot reach "_s + where;
                    continue;
                }
                if (aside)
                    aside();
                const bool signedIn = fixture.store->hasToken();
                const qsizetype requestsBefore = fixture.service->requests().size();
                const auto fieldsBefore = fieldTexts();
                const std::optional<QString> selectedBefore =
                    fixture.store ? fixture.store->selection() : std::nullopt;
                const QList<QPointer<QWidget>> shownBefore = shownWindows();
                const QPointer<QWidget> aimed = stop;
                const QPointer<QWidget> pressed = QApplication::focusWidget();
                QVERIFY2(pressed, qPrintable(screen + u": the keyboard is nowhere before "_s + where));
                const QString at = describe(pressed);
                const HarmCheck harmed = watch ? watch(pressed) : HarmCheck();
                // A menu or question run in a loop of its own would hold the
                // key press: closed from inside that loop.
                bool askedInLoop = false;
                QTimer closer;
                closer.setInterval(50);
                connect(&closer, &QTimer::timeout, &closer, [&] {
                    if (QWidget *popup = QApplication::activePopupWidget())
                        popup->close();
                    if (QWidget *modal = QApplication::activeModalWidget(); modal && !shownBefore.contains(modal)) {
                        askedInLoop = askedInLoop || qobject_cast<AlertDialog *>(modal) != nullptr;
                        if (auto *dialog = qobject_cast<QDialog *>(modal))
                            dialog->reject();
                        else
                            modal->close();
                    }
                });
                closer.start();
                // Only a field the keyboard was in can have been typed into:
                // one that shows another item has not been edited.
                QList<QPointer<QWidget>> keyboardWasIn {pressed};
                const QMetaObject::Connection following = connect(
                    qApp, &QApplication::focusChanged, &closer,
                    [&keyboardWasIn](QWidget *, QWidget *now) { keyboardWasIn << now; });
                QTest::keyClick(pressed, key);
                closer.stop();
                ++swept;
                bool asked = closeWhatOpened(shownBefore) || askedInLoop;
                QTest::qWait(30);
                asked = closeWhatOpened(shownBefore) || asked;
                QVERIFY(requestsSettled(fixture));
                asked = closeWhatOpened(shownBefore) || asked;
                disconnect(following);
                const QString what = screen + u": "_s + QString::fromLatin1(keyName) + u" on "_s + at;
                if (const QStringList ended = endingCalls(requestsBefore); !ended.isEmpty() && !asked)
                    faults << what + u" sent "_s + ended.join(u", "_s) + u" unasked"_s;
                if (signedIn && !fixture.store->hasToken())
                    faults << what + u" signed out"_s;
                if (const QString harm = harmed ? harmed() : QString(); !harm.isEmpty())
                    faults << what + u' ' + harm;
                for (const auto &[field, text] : fieldsBefore) {
                    // Keys pressed in a field the user went to are typing.
                    if (!field || (aimed && (field == aimed || field->isAncestorOf(aimed) || aimed->isAncestorOf(field))))
                        continue;
                    const bool typedInto = std::any_of(keyboardWasIn.cbegin(), keyboardWasIn.cend(),
                                                     [&field](const QPointer<QWidget> &in) {
                                                         return in && (in == field || field->isAncestorOf(in));
                                                     });
                    if (!typedInto)
                        continue;
                    // The editor showing the item a press brought back (Undo
                    // selects it) shows another item's text, not typing.
                    const DetailColumn *detail = built ? built->findChild<DetailColumn *>() : nullptr;
                    if (fixture.store && fixture.store->selection() != selectedBefore && detail &&
                        detail->isAncestorOf(field))
                        continue;
                    const QString now = qobject_cast<QLineEdit *>(field)
                        ? qobject_cast<QLineEdit *>(field)->text()
                        : (qobject_cast<QPlainTextEdit *>(field) ? qobject_cast<QPlainTextEdit *>(field)->toPlainText()
                                                                 : qobject_cast<QTextEdit *>(field)->toPlainText());
                    if (now != text)
                        faults << what + u" changed "_s + describe(field) + u": \""_s + text + u"\" -> \""_s + now +
                                u'"';
                }
            }
            if (!reached)
                break;
        }
        QVERIFY2(swept > 0, qPrintable(screen + u": no stop swept"_s));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n  "_s)));
    }

    // The settings window opened over the signed-in store, with hooks that
    // ask nothing and allow everything.
    std::unique_ptr<SettingsWindowHost> openedSettingsHost()
    {
        auto host = std::make_unique<SettingsWindowHost>(fixture.appContext(),
                                                         SettingsWindow::Hooks {[] {}, [] { return true; }});
        host->open();
        return host;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (ControlEdgeStyle::replaces(QApplication::style()))
            QApplication::setStyle(new ControlEdgeStyle);
    }
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup()
    {
        if (QMenu *menu = openMenu())
            menu->close();
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }

    // The review's lines from the keyboard: a current line ringed while the
    // list has the keyboard, Space and Return strike and restore it, the
    // Menu key and Shift+F10 offer the current line's action; nothing goes
    // to the service until Return in a title field answers the update.
    void reviewLinesByKeyboard()
    {
        fixture.signedInStore();
        build();
        fixture.offerUpdate(3, u"Helper"_s);
        ReviewPane *review = nullptr;
        QTRY_VERIFY((review = built->findChild<ReviewPane *>()) != nullptr);
        QTRY_VERIFY(review->list()->isVisible());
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
        // to its line; the update stays unanswered until its button.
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

    // Tab through a proposed title is no edit; Accept answers the update and
    // the keyboard goes to the list, not on along the chain to the Today/All
    // picker while the button waits disabled.
    void acceptingAnUpdateByKeyboard()
    {
        Store &store = fixture.signedInStore();
        build();
        fixture.offerUpdate(2, u"Helper"_s);
        ReviewPane *review = nullptr;
        QTRY_VERIFY((review = built->findChild<ReviewPane *>()) != nullptr);
        QTRY_VERIFY(review->list()->isVisible());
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

        const bool showAll = store.showAll();
        tabInto(primary);
        QTRY_COMPARE(QApplication::focusWidget(), primary);
        QTest::keyClick(primary, Qt::Key_Space);
        QTRY_VERIFY(anyResolution());
        QTRY_VERIFY(!store.proposal());
        QTRY_VERIFY2(QApplication::focusWidget() == list(),
                     qPrintable(describe(QApplication::focusWidget())));
        QTest::keyClick(list(), Qt::Key_Left);
        QTest::keyClick(list(), Qt::Key_Right);
        QCOMPARE(store.showAll(), showAll);
    }

    // "New briefing" turns to "Asking…": the keyboard waits on the list
    // rather than going on to the toolbar's picker.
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
        const bool showAll = store.showAll();
        tabInto(ask);
        QTRY_COMPARE(QApplication::focusWidget(), ask);
        QTest::keyClick(ask, Qt::Key_Space);
        QTRY_VERIFY(!ask || !ask->isVisible() || !ask->isEnabled());
        QTRY_VERIFY2(QApplication::focusWidget() == list(),
                     qPrintable(describe(QApplication::focusWidget())));
        QTest::keyClick(list(), Qt::Key_Left);
        QTest::keyClick(list(), Qt::Key_Right);
        QCOMPARE(store.showAll(), showAll);
    }

    // Connect and Save in the people pane give the keyboard back to their
    // own field, the name never selected whole for the next key to replace.
    void peopleKeepTheKeyboardInTheirFields()
    {
        fixture.service->people().profile = QJsonObject {
            {u"suggestion"_s, u"Sam"_s}, {u"needs_name"_s, false}, {u"display_name"_s, u"Sam Doe"_s}};
        const QString byReturn = fixture.service->people().seedForeignInvite(u"Ana"_s);
        const QString bySpace = fixture.service->people().seedForeignInvite(u"Bo"_s);
        fixture.signedInStore();
        build();
        fixture.router->setScreen(PaneScreen::People);
        auto *people = qobject_cast<PeoplePane *>(column().pane());
        QVERIFY(people);
        auto *code = people->findChild<QLineEdit *>(u"codeField"_s);
        auto *connectButton = people->findChild<QPushButton *>(u"connect"_s);
        auto *name = people->findChild<QLineEdit *>(u"blockName"_s);
        auto *save = people->findChild<QPushButton *>(u"blockSave"_s);
        QTRY_VERIFY(name->isVisible());
        QTRY_COMPARE(name->text(), u"Sam Doe"_s);

        for (const bool pressReturn : {true, false}) {
            tabInto(code);
            QTest::keyClicks(code, pressReturn ? byReturn : bySpace);
            QTRY_VERIFY(connectButton->isEnabled());
            if (pressReturn) {
                QTest::keyClick(code, Qt::Key_Return);
            } else {
                tabInto(connectButton);
                QTest::keyClick(connectButton, Qt::Key_Space);
            }
            QTRY_COMPARE(fixture.service->people().people.size(), pressReturn ? 1 : 2);
            QTRY_VERIFY(code->text().isEmpty());
            QTRY_VERIFY(people->findChild<QWidget *>(u"peopleList"_s)->isVisible());
            QTRY_COMPARE(QApplication::focusWidget(), code);
            QVERIFY(!name->hasSelectedText());
        }

        // Return in the name saves it; Save pressed from the keyboard leaves it in the name.
        QTRY_VERIFY(save->isEnabled());
        tabInto(name);
        name->selectAll();
        QTest::keyClicks(name, u"Sam Two"_s);
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_COMPARE(fixture.service->people().profile.value(u"display_name"_s).toString(), u"Sam Two"_s);
        QTRY_VERIFY(save->isEnabled());
        tabInto(save);
        QTest::keyClick(save, Qt::Key_Space);
        QTRY_VERIFY(save->isEnabled());
        QCOMPARE(QApplication::focusWidget(), name);
        QVERIFY(!name->hasSelectedText());
        QVERIFY(!destructive(QApplication::focusWidget()));
    }

    // Space and Return on a person or an invitation end nothing: Delete asks
    // to remove the person, and cancels the invitation.
    void peopleRowsLeaveTheirEndsToDelete()
    {
        fixture.service->people().profile = QJsonObject {
            {u"suggestion"_s, u"Sam"_s}, {u"needs_name"_s, false}, {u"display_name"_s, u"Sam Doe"_s}};
        fixture.service->people().seedPerson(u"Ana"_s, true, u"2026-12-01T09:00:00Z"_s);
        fixture.service->people().invites.append(
            {u"CODE-1"_s, u"2026-12-01T09:00:00Z"_s, u"2026-12-08T09:00:00Z"_s});
        fixture.signedInStore();
        build();
        fixture.router->setScreen(PaneScreen::People);
        auto *people = qobject_cast<PeoplePane *>(column().pane());
        QVERIFY(people);
        auto *persons = people->findChild<QAbstractItemView *>(u"peopleList"_s);
        auto *invites = people->findChild<QAbstractItemView *>(u"invitesList"_s);
        QTRY_VERIFY(persons->isVisible() && invites->isVisible());
        QTRY_VERIFY(persons->currentIndex().isValid() && invites->currentIndex().isValid());

        for (QAbstractItemView *rows : {persons, invites}) {
            tabInto(rows);
            QTRY_VERIFY(rows->hasFocus());
            for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
                QTest::keyClick(rows, key);
        }
        QTest::qWait(100);
        QVERIFY(!people->removeConfirmation());
        QCOMPARE(fixture.service->people().invites.size(), 1);
        QCOMPARE(fixture.service->people().people.size(), 1);

        QTest::keyClick(invites, Qt::Key_Delete);
        QTRY_COMPARE(fixture.service->people().invites.size(), 0);
        tabInto(persons);
        QTest::keyClick(persons, Qt::Key_Delete);
        QTRY_VERIFY(people->removeConfirmation());
        QTRY_VERIFY(people->removeConfirmation()->isVisible());
        QTest::keyClick(people->removeConfirmation(), Qt::Key_Escape);
        QTRY_VERIFY(!people->removeConfirmation() || !people->removeConfirmation()->isVisible());
        QCOMPARE(fixture.service->people().people.size(), 1);
    }

    // A task sent from the editor, all by keyboard: Return in the note sends
    // it, and the keyboard lands on the list, not on the editor's Delete.
    void sendingATaskGivesTheKeyboardToTheList()
    {
        fixture.service->people().seedPerson(u"Ana"_s, true, u"2026-12-01T09:00:00Z"_s);
        Store &store = fixture.signedInStore();
        build();
        const Item milk = *itemNamed(store, u"Buy milk"_s);
        store.setSelection(milk.id());
        QTRY_VERIFY(column().itemDetail());
        auto *sendTo = column().itemDetail()->findChild<QPushButton *>(u"sendTo"_s);
        QVERIFY(sendTo);
        QTRY_VERIFY(sendTo->isVisible() && sendTo->isEnabled());
        tabInto(sendTo);
        QTest::keyClick(sendTo, Qt::Key_Space);
        SendTaskPopover *popover = nullptr;
        QTRY_VERIFY([&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *shown = qobject_cast<SendTaskPopover *>(top); shown && shown->isVisible())
                    popover = shown;
            if (!popover)
                popover = built->findChild<SendTaskPopover *>();
            return popover && popover->isLoaded();
        }());
        QCOMPARE(popover->people().size(), 1);
        auto *note = popover->findChild<QLineEdit *>(u"note"_s);
        note->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(note, u"Thanks"_s);
        // Return in the note sends nothing; the Send button does.
        auto *send = popover->findChild<QPushButton *>(u"send"_s);
        QVERIFY(send);
        send->setFocus(Qt::TabFocusReason);
        QTest::keyClick(send, Qt::Key_Space);
        QTRY_COMPARE(fixture.service->people().sent.size(), 1);
        QTRY_VERIFY(store.item(milk.id()) && store.item(milk.id())->shared.has_value());
        QTRY_COMPARE(QApplication::focusWidget(), list());
        QVERIFY(!sendTo->isVisible());
    }

    // The list shows which row the keyboard is on, and only while it has the keyboard.
    void theListShowsTheKeyboard_data() { addSchemeRows(); }
    void theListShowsTheKeyboard()
    {
        QFETCH(ColorScheme, scheme);
        const QPalette started = QApplication::palette();
        QApplication::setPalette(qtPalette(scheme));
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        fixture.appearance.setColorScheme(scheme);
        fixture.signedInStore();
        build();
        QAbstractItemView *rows = list();
        tabInto(rows);
        QTRY_VERIFY(rows->hasFocus());
        QTRY_VERIFY(rows->currentIndex().isValid());
        QTest::keyClick(rows, Qt::Key_Down);
        const QRect current = rows->visualRect(rows->currentIndex());
        const QImage focused = rows->viewport()->grab(current).toImage();
        quickAddTitle()->setFocus(Qt::OtherFocusReason);
        const QImage unfocused = rows->viewport()->grab(current).toImage();
        QVERIFY2(strongPixels(unfocused, focused) >= current.width(), "the list's focus does not show");
    }

    // "New Task" is in the Tab order; a toolbar button's keyboard ring is
    // not the frame the pointer raises.
    void newTaskByTabAndTheToolbarsFocus_data() { addSchemeRows(); }
    void newTaskByTabAndTheToolbarsFocus()
    {
        QFETCH(ColorScheme, scheme);
        const QPalette started = QApplication::palette();
        QApplication::setPalette(qtPalette(scheme));
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        fixture.appearance.setColorScheme(scheme);
        fixture.signedInStore();
        build();
        QToolBar *toolbar = built->findChild<QToolBar *>(u"mainToolbar"_s);
        auto *action = toolbar->findChild<QAction *>(u"newTask"_s);
        auto *newTask = qobject_cast<QToolButton *>(toolbar->widgetForAction(action));
        QVERIFY(newTask);
        QCOMPARE(newTask->accessibleName(), action->text());

        // From the first toolbar control, Tab reaches it before leaving the toolbar.
        QList<QWidget *> toolbarStops;
        for (QWidget *stop : tabStops(built))
            if (toolbar->isAncestorOf(stop))
                toolbarStops << stop;
        QVERIFY(!toolbarStops.isEmpty());
        tabInto(toolbarStops.first());
        bool reached = false;
        for (int i = 0; i < 10 && toolbar->isAncestorOf(QApplication::focusWidget()); ++i) {
            if (QApplication::focusWidget() == newTask) {
                reached = true;
                break;
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY(reached);
        QTest::keyClick(newTask, Qt::Key_Space);
        QTRY_VERIFY(built->state().draftOpen());
        QTRY_VERIFY(column().draftPane());

        // Focus and hover side by side, on a button with nothing else changing.
        auto *people = toolbar->findChild<QToolButton *>(u"people"_s);
        tabInto(people);
        QTRY_COMPARE(QApplication::focusWidget(), people);
        const QImage focused = people->grab().toImage();
        people->clearFocus();
        const QImage plain = people->grab().toImage();
        people->setAttribute(Qt::WA_UnderMouse, true);
        const QImage hovered = people->grab().toImage();
        people->setAttribute(Qt::WA_UnderMouse, false);
        const int edge = people->width() + people->height();
        QVERIFY2(strongPixels(plain, focused) >= edge, "the keyboard's ring does not show");
        QVERIFY2(strongPixels(hovered, focused) >= edge, "focus looks like hover");
    }

    // A focus ring at least 3:1 against what it covers, on the filled
    // buttons and the kit's painted controls, in both schemes.
    void focusRingsStandOut_data() { addSchemeRows(); }
    void focusRingsStandOut()
    {
        QFETCH(ColorScheme, scheme);
        const QPalette started = QApplication::palette();
        QApplication::setPalette(qtPalette(scheme));
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        fixture.appearance.setColorScheme(scheme);
        fixture.signedInStore();
        build();
        fixture.offerUpdate(2, u"Helper"_s);
        ReviewPane *review = nullptr;
        QTRY_VERIFY((review = built->findChild<ReviewPane *>()) != nullptr);
        QTRY_VERIFY(review->primaryButton()->isVisible());

        QList<QWidget *> controls {review->primaryButton()};
        // The painted controls of the list column: the quick-add row's and the filter bar's.
        for (QWidget *stop : tabStops(built)) {
            const bool kit = stop->inherits("orvella::SymbolButton") ||
                stop->inherits("orvella::SegmentedControl") || stop->inherits("orvella::SectionChip") ||
                stop->inherits("orvella::LinkChip");
            if (kit)
                controls << stop;
        }
        QVERIFY(controls.size() >= 3);
        // Both halves of the toolbar's Today/All picker, the filled one too.
        for (const QString &half : {u"today"_s, u"all"_s})
            controls << built->findChild<QToolButton *>(half);
        QVERIFY(!controls.contains(nullptr));
        for (QWidget *control : controls)
            expectRing(control);

        // "New briefing", in the look the cards' "Flag it" is drawn in.
        built->state().setAiTab(AIPaneTab::Briefing);
        QPushButton *ask = nullptr;
        QTRY_VERIFY((ask = built->findChild<QPushButton *>(u"ask"_s)) != nullptr && ask->isVisible());
        expectRing(ask);
    }

    // The toolbar's Today/All picker rings the half the keyboard is on, chosen
    // or not, as the other controls are ringed: two pixels all round, each
    // 3:1 or more against the half's own ground, in both schemes.
    void theShowPickerRingsTheKeyboardsHalf_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<QString>("half");
        QTest::addColumn<bool>("showAll");
        for (const auto &[schemeName, scheme] :
             {std::pair("light", ColorScheme::Light), std::pair("dark", ColorScheme::Dark)})
            for (const char *half : {"today", "all"})
                for (const bool showAll : {false, true})
                    QTest::addRow("%s-%s-%s", half, showAll ? "all chosen" : "today chosen", schemeName)
                        << scheme << QString::fromLatin1(half) << showAll;
    }

    void theShowPickerRingsTheKeyboardsHalf()
    {
        QFETCH(ColorScheme, scheme);
        QFETCH(QString, half);
        QFETCH(bool, showAll);
        const QPalette started = QApplication::palette();
        QApplication::setPalette(qtPalette(scheme));
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        fixture.appearance.setColorScheme(scheme);
        Store &store = fixture.signedInStore();
        build();
        auto *target = built->findChild<QToolButton *>(half);
        QVERIFY(target);
        const QList<QToolButton *> halves {built->toolbar()->todayButton(), built->toolbar()->allButton()};

        // By Tab to the picker, by the arrows to the half; the choice is then
        // made elsewhere (the View menu), the keyboard staying where it is.
        for (int stop = 0; stop < 80 && !halves.contains(QApplication::focusWidget()); ++stop)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : built, Qt::Key_Tab);
        QVERIFY(halves.contains(QApplication::focusWidget()));
        if (QApplication::focusWidget() != target)
            QTest::keyClick(QApplication::focusWidget(), half == u"all" ? Qt::Key_Right : Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), target);
        store.setShowAll(showAll);
        QCOMPARE(target->isChecked(), showAll == (half == u"all"));
        QCOMPARE(QApplication::focusWidget(), target);
        QApplication::processEvents();
        const QImage focused = target->grab().toImage();
        keepPicture(target->parentWidget()->grab().toImage(),
                    u"show-picker-"_s + QString::fromLatin1(QTest::currentDataTag()));
        target->clearFocus();
        QApplication::processEvents();
        const QImage plain = target->grab().toImage();
        QCOMPARE(focused.size(), plain.size());

        // The half's ground, beside its label; the ring's corners are left out.
        const QColor ground = plain.pixelColor(4, plain.height() / 2);
        const int w = focused.width();
        const int h = focused.height();
        constexpr int corner = 7;
        struct Side {
            const char *name;
            QPoint start;
            QPoint along;
            QPoint inward;
            int length;
        };
        const Side sides[] = {
            {"top", {corner, 0}, {1, 0}, {0, 1}, w - 2 * corner},
            {"bottom", {corner, h - 1}, {1, 0}, {0, -1}, w - 2 * corner},
            {"left", {0, corner}, {0, 1}, {1, 0}, h - 2 * corner},
            {"right", {w - 1, corner}, {0, 1}, {-1, 0}, h - 2 * corner},
        };
        for (const Side &side : sides) {
            QVERIFY(side.length > 0);
            int faint = 0;
            for (int depth = 0; depth < 2; ++depth)
                for (int step = 0; step < side.length; ++step) {
                    const QPoint at = side.start + side.along * step + side.inward * depth;
                    faint += contrast(focused.pixelColor(at), ground) < 3.0 ? 1 : 0;
                }
            QVERIFY2(faint == 0, qPrintable(u"%1 of the %2 pixels of the ring's %3 side are faint"_s.arg(faint)
                                                .arg(2 * side.length)
                                                .arg(QString::fromLatin1(side.name))));
        }
    }

    // The editor's Save is its default: Return (or keypad Enter) from any of
    // its controls saves, except where a control keeps Return for itself:
    // the note's new line, the link row's own Add. Nothing while Save is off.
    void returnSavesTheEditor()
    {
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        const QString id = itemNamed(store, u"Buy milk"_s)->id();
        store.setSelection(id);
        QTRY_VERIFY(column().itemDetail());
        ItemDetail *detail = column().itemDetail();
        auto *title = detail->findChild<PlainTextField *>(u"title"_s);
        auto *links = detail->findChild<LinksEditor *>();
        auto *save = detail->findChild<QPushButton *>(u"save"_s);
        PlainTextField *note = nullptr;
        for (PlainTextField *field : detail->findChildren<PlainTextField *>())
            if (field != title)
                note = field;
        QVERIFY(title && links && save && note);
        const auto retitle = [&](const QString &text) {
            tabInto(title);
            title->selectAll();
            if (text.isEmpty())
                QTest::keyClick(title, Qt::Key_Delete);
            else
                QTest::keyClicks(title, text);
            QTRY_COMPARE(title->toPlainText(), text);
        };
        const auto savedTitle = [&store, &id] {
            return store.item(id)->title;
        };

        retitle(u"Buy oat milk"_s);
        QList<QWidget *> stops;
        // A focused button other than Save takes Return for itself, as Space.
        const auto ownButton = [&save](QWidget *stop) {
            return qobject_cast<QAbstractButton *>(stop) && !qobject_cast<QCheckBox *>(stop) &&
                !qobject_cast<QRadioButton *>(stop) && stop != save;
        };
        for (QWidget *stop : tabStops(built))
            if (detail->isAncestorOf(stop) && stop != note && !links->isAncestorOf(stop) && !ownButton(stop))
                stops << stop;
        QVERIFY(stops.size() >= 4);
        QVERIFY(stops.contains(save));
        // The first save is slow to be served: the later ones must not overtake it.
        fixture.service->scriptProcedure(u"updateItem"_s, StandInScript::delayBy(std::chrono::milliseconds(300)).once());
        int round = 0;
        for (QWidget *stop : std::as_const(stops)) {
            const QString text = u"Buy milk, take %1"_s.arg(++round);
            retitle(text);
            QTRY_VERIFY(save->isVisible() && save->isEnabled());
            tabInto(stop);
            QTRY_COMPARE(QApplication::focusWidget(), stop);
            if (round % 2)
                QTest::keyClick(stop, Qt::Key_Return);
            else
                QTest::keyClick(stop, Qt::Key_Enter, Qt::KeypadModifier);
            QTRY_VERIFY2(savedTitle() == text, qPrintable(u"Return did not save from "_s + describe(stop)));
            // As after a press of Save, the keyboard is back on the list's row.
            QTRY_VERIFY2(QApplication::focusWidget() == list(),
                         qPrintable(u"after Return in "_s + describe(stop) + u" focus is on "_s +
                                    describe(QApplication::focusWidget())));
        }
        QVERIFY(store.item(id).has_value());
        const QString last = u"Buy milk, take %1"_s.arg(round);
        QTRY_COMPARE(fixture.service->list().findItem(id)->value(u"title"_s).toString(), last);
        QTRY_COMPARE(savedTitle(), last);

        // Save disabled: Return anywhere leaves the item as it is.
        const QString kept = savedTitle();
        retitle(QString());
        QTRY_VERIFY(!save->isEnabled());
        auto *who = detail->findChild<QLineEdit *>(u"who"_s);
        for (QWidget *stop : {static_cast<QWidget *>(title), static_cast<QWidget *>(who)}) {
            if (!stop)
                continue;
            tabInto(stop);
            QTest::keyClick(stop, Qt::Key_Return);
        }
        QTest::qWait(100);
        QCOMPARE(savedTitle(), kept);

        // In the note Return is a line break and saves nothing.
        retitle(u"Buy milk at noon"_s);
        tabInto(note);
        QTest::keyClicks(note, u"one"_s);
        QTest::keyClick(note, Qt::Key_Return);
        QTest::keyClick(note, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClicks(note, u"two"_s);
        QCOMPARE(note->toPlainText(), u"one\n\ntwo"_s);
        QTest::qWait(100);
        QCOMPARE(savedTitle(), kept);

        // In the link row Return adds the typed link to the editor's copy, and saves nothing.
        auto *label = links->findChild<QLineEdit *>(u"linkLabel"_s);
        auto *address = links->findChild<QLineEdit *>(u"linkAddress"_s);
        auto *addLink = links->findChild<QPushButton *>(u"addLink"_s);
        QWidget *from[] = {address, label, addLink};
        for (int i = 0; i < 3; ++i) {
            tabInto(label);
            QTest::keyClicks(label, u"Shop %1"_s.arg(i));
            tabInto(address);
            QTest::keyClicks(address, u"https://shop%1.example.com"_s.arg(i));
            tabInto(from[i]);
            QTest::keyClick(from[i], Qt::Key_Return);
            QTRY_COMPARE(links->links().size(), i + 1);
            QVERIFY(address->text().isEmpty());
        }
        QTest::qWait(100);
        QCOMPARE(savedTitle(), kept);
        QVERIFY(store.item(id)->links.isEmpty());
    }

    // The new-task form's Add is its default in the same way; with no title
    // Return adds nothing, and in the note it is a line break.
    void returnAddsFromTheForm()
    {
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        const auto openForm = [&]() -> DraftPane * {
            if (!column().draftPane())
                built->toolbar()->newTask();
            if (!QTest::qWaitFor([&] { return column().draftPane() && column().draftPane()->isVisible(); },
                                 patienceMs))
                return nullptr;
            return column().draftPane();
        };
        // A focused button other than Add takes Return for itself, as Space.
        const auto stopsOf = [this](DraftPane *form) {
            QList<QWidget *> stops;
            auto *note = form->findChild<PlainTextField *>(u"note"_s);
            auto *add = form->findChild<QPushButton *>(u"add"_s);
            for (QWidget *stop : tabStops(built)) {
                const bool ownButton = qobject_cast<QAbstractButton *>(stop) && !qobject_cast<QCheckBox *>(stop) &&
                    !qobject_cast<QRadioButton *>(stop) && stop != add;
                if (form->isAncestorOf(stop) && stop != note && !ownButton)
                    stops << stop;
            }
            return stops;
        };
        DraftPane *form = openForm();
        QVERIFY(form);
        const qsizetype count = stopsOf(form).size();
        QVERIFY(count >= 3);
        for (qsizetype i = 0; i < count; ++i) {
            QVERIFY((form = openForm()));
            auto *title = form->findChild<PlainTextField *>(u"title"_s);
            const QString text = u"Call the plumber, take %1"_s.arg(i);
            tabInto(title);
            QTest::keyClicks(title, text);
            QWidget *stop = stopsOf(form).value(i);
            QVERIFY(stop);
            tabInto(stop);
            QTRY_COMPARE(QApplication::focusWidget(), stop);
            // The form goes once it has added.
            const QString where = describe(stop);
            if (i % 2)
                QTest::keyClick(stop, Qt::Key_Enter, Qt::KeypadModifier);
            else
                QTest::keyClick(stop, Qt::Key_Return);
            QTRY_VERIFY2(itemNamed(store, text).has_value(),
                         qPrintable(u"Return did not add from "_s + where));
            QTRY_VERIFY(!built->state().draftOpen());
        }

        QVERIFY((form = openForm()));
        auto *add = form->findChild<QPushButton *>(u"add"_s);
        auto *note = form->findChild<PlainTextField *>(u"note"_s);
        QVERIFY(!add->isEnabled());
        const auto adds = [this] {
            qsizetype sent = 0;
            for (const RecordedRequest &request : fixture.service->requests())
                sent += request.procedure() == u"addItem" ? 1 : 0;
            return sent;
        };
        const qsizetype added = adds();
        QVERIFY(added >= count);
        for (QWidget *stop : stopsOf(form)) {
            tabInto(stop);
            QTest::keyClick(stop, Qt::Key_Return);
        }
        tabInto(note);
        QTest::keyClicks(note, u"first"_s);
        QTest::keyClick(note, Qt::Key_Return);
        QTest::keyClicks(note, u"second"_s);
        QCOMPARE(note->toPlainText(), u"first\nsecond"_s);
        QTest::qWait(100);
        QCOMPARE(column().draftPane(), form);
        QCOMPARE(adds(), added);
    }

    // The program's confirmation, from the keyboard: Return as it opens
    // presses its default (Keep), Escape closes it, and neither deletes.
    void theConfirmationByKeyboard()
    {
        Store &store = fixture.signedInStore();
        build();
        const QString id = itemNamed(store, u"Buy milk"_s)->id();
        store.setSelection(id);
        QTRY_VERIFY(column().itemDetail());
        auto *remove = column().itemDetail()->findChild<QPushButton *>(u"delete"_s);
        QVERIFY(remove);
        const auto open = [&]() -> QPointer<AlertDialog> {
            built->activateWindow();
            if (!QTest::qWaitForWindowActive(built))
                return nullptr;
            tabInto(remove);
            QTest::keyClick(remove, Qt::Key_Space);
            AlertDialog *dialog = nullptr;
            const bool shown = QTest::qWaitFor(
                [&] {
                    dialog = column().itemDetail()->findChild<AlertDialog *>();
                    return dialog && dialog->isVisible() && QApplication::activeWindow() == dialog;
                },
                patienceMs);
            return shown ? dialog : nullptr;
        };
        const std::pair<Qt::Key, Qt::KeyboardModifiers> defaults[] = {{Qt::Key_Return, Qt::NoModifier},
                                                                      {Qt::Key_Enter, Qt::KeypadModifier}};
        for (const auto &[key, modifiers] : defaults) {
            QPointer<AlertDialog> dialog = open();
            QVERIFY(dialog);
            QVERIFY(!destructive(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            QTRY_VERIFY(!dialog || !dialog->isVisible());
            // Kept: the keyboard is on the list's row, not back on Delete.
            built->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(built));
            QTRY_VERIFY2(QApplication::focusWidget() == list(), qPrintable(describe(QApplication::focusWidget())));
        }
        QPointer<AlertDialog> dialog = open();
        QVERIFY(dialog);
        walkScreen(dialog, "the confirmation");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        built->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(built));
        QTRY_VERIFY2(QApplication::focusWidget() == list(), qPrintable(describe(QApplication::focusWidget())));
        QTest::qWait(100);
        QVERIFY(store.item(id).has_value());
        for (const RecordedRequest &request : fixture.service->requests())
            QVERIFY(request.procedure() != u"deleteItem"_s);

        // Deleted: the window takes the keyboard back on the list, not on the
        // Today/All picker where the next arrow key would change the list.
        QVERIFY((dialog = open()));
        auto *confirm = dialog->findChild<QPushButton *>(u"confirmDelete"_s);
        QVERIFY(confirm);
        tabInto(confirm);
        QTRY_COMPARE(QApplication::focusWidget(), confirm);
        QTest::keyClick(confirm, Qt::Key_Space);
        QTRY_VERIFY(!store.item(id).has_value());
        built->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(built));
        QTRY_VERIFY2(QApplication::focusWidget() == list(),
                     qPrintable(describe(QApplication::focusWidget())));
    }

    // After a delete by keyboard the toast's Undo is one Tab from the list;
    // Space on it brings the task back and the keyboard with it to the list.
    void undoIsOneTabFromTheList()
    {
        Store &store = fixture.signedInStore();
        build();
        const QString id = itemNamed(store, u"Buy milk"_s)->id();
        store.setSelection(id);
        QAbstractItemView *rows = list();
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        QTRY_VERIFY(rows->currentIndex().isValid());
        QTest::keyClick(rows, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = openMenu()) != nullptr);
        QAction *remove = nullptr;
        for (QAction *action : menu->actions())
            if (action->text() == u"Delete"_s)
                remove = action;
        QVERIFY(remove);
        remove->trigger();
        menu->close();
        QVERIFY(confirmRowDelete());
        QTRY_VERIFY(!store.item(id).has_value());
        QAbstractButton *undo = built->overlays()->toast()->undoButton();
        QTRY_VERIFY(undo->isVisible());
        built->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(built));
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        QTest::keyClick(rows, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), undo);
        QTest::keyClick(undo, Qt::Key_Space);
        QTRY_VERIFY(store.item(id).has_value());
        QTRY_VERIFY2(QApplication::focusWidget() == rows, qPrintable(describe(QApplication::focusWidget())));
        QTRY_VERIFY(fixture.service->list().findItem(id) != nullptr);
    }

    // The toast leaving while its Undo has the keyboard hands the keyboard to
    // the list's row, drawn; the next key edits nothing (the editor's title
    // comes next in the window's chain).
    void theToastLeavingGivesTheKeyboardToTheList()
    {
        Store &store = fixture.signedInStore();
        build();
        const QString gone = itemNamed(store, u"Buy milk"_s)->id();
        store.setSelection(gone);
        QTRY_VERIFY(column().itemDetail());
        const auto deleteRow = [this] {
            QTest::keyClick(list(), Qt::Key_F10, Qt::ShiftModifier);
            QMenu *menu = openMenu();
            QAction *remove = nullptr;
            for (QAction *action : menu ? menu->actions() : QList<QAction *>())
                if (action->text() == u"Delete"_s)
                    remove = action;
            if (remove)
                remove->trigger();
            if (menu)
                menu->close();
            return remove != nullptr && confirmRowDelete();
        };
        tabInto(list());
        QTRY_VERIFY(list()->currentIndex().isValid());
        QVERIFY(deleteRow());
        QTRY_VERIFY(!store.item(gone).has_value());
        QAbstractButton *undo = built->overlays()->toast()->undoButton();
        QTRY_VERIFY(undo->isVisible());
        built->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(built));
        // The editor now shows the row that took the deleted one's place.
        QTRY_VERIFY(column().itemDetail());
        auto *title = column().itemDetail()->findChild<PlainTextField *>(u"title"_s);
        QVERIFY(title);
        const QString shownTitle = title->toPlainText();
        tabInto(list());
        QTest::keyClick(list(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), undo);
        built->setAttribute(Qt::WA_KeyboardFocusChange, false);
        // As when its seconds are up.
        built->undo().clear();
        QTRY_VERIFY(!undo->isVisible());
        QTRY_VERIFY2(QApplication::focusWidget() == list(), qPrintable(describe(QApplication::focusWidget())));
        QVERIFY(list()->currentIndex().isValid());
        QVERIFY2(built->testAttribute(Qt::WA_KeyboardFocusChange), "the keyboard's place is not drawn");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        QTRY_VERIFY(column().itemDetail());
        title = column().itemDetail()->findChild<PlainTextField *>(u"title"_s);
        QCOMPARE(title->toPlainText(), shownTitle);
        QVERIFY(!store.item(gone).has_value());
    }

    // Return and keypad Enter press the focused button outside a dialog, as
    // Space does: the toast's bare "Undo", a sign-in door, "Add a rule", a
    // toolbar button, and a push button of the editor.
    void returnPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("keypad");
        for (const bool keypad : {false, true}) {
            for (const char *button : {"Undo", "Continue with Google", "Add a rule", "New Task", "Send to"})
                QTest::addRow("%s, %s", button, keypad ? "keypad Enter" : "Return")
                    << QString::fromLatin1(button) << keypad;
        }
    }
    void returnPressesTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(bool, keypad);
        const auto press = [keypad](QWidget *on) {
            tabInto(on);
            QTRY_COMPARE(QApplication::focusWidget(), on);
            if (keypad)
                QTest::keyClick(on, Qt::Key_Enter, Qt::KeypadModifier);
            else
                QTest::keyClick(on, Qt::Key_Return);
        };
        if (button == u"Continue with Google") {
            fixture.signedOutStore();
            build();
            QTRY_VERIFY(built->signedOutPage() && built->signedOutPage()->isVisible());
            auto *page = qobject_cast<TokenSetupView *>(built->signedOutPage());
            QVERIFY(page);
            const qsizetype launched = fixture.links.launched.size();
            press(page->googleButton());
            QTRY_COMPARE(fixture.links.launched.size(), launched + 1);
            QVERIFY(fixture.links.launched.last().query().contains(u"provider=google"_s));
            return;
        }
        Store &store = fixture.signedInStore();
        build();
        const QString milk = itemNamed(store, u"Buy milk"_s)->id();
        if (button == u"Undo") {
            built->deleteWithUndo(*store.item(milk));
            QTRY_VERIFY(!store.item(milk).has_value());
            QAbstractButton *undo = built->overlays()->toast()->undoButton();
            QTRY_VERIFY(undo->isVisible());
            press(undo);
            QTRY_VERIFY(store.item(milk).has_value());
            QTRY_VERIFY(!undo->isVisible());
            QTRY_VERIFY2(QApplication::focusWidget() == list(), qPrintable(describe(QApplication::focusWidget())));
        } else if (button == u"Add a rule") {
            fixture.router->setScreen(PaneScreen::Rules);
            RulesView *rules = nullptr;
            QTRY_VERIFY((rules = built->findChild<RulesView *>()) && rules->isVisible());
            QAbstractButton *add = rules->addButton()->isVisible() ? rules->addButton() : rules->emptyAddButton();
            QTRY_VERIFY(add->isVisible() && add->isEnabled());
            QVERIFY(!rules->isAdding());
            press(add);
            QTRY_VERIFY(rules->isAdding());
        } else if (button == u"New Task") {
            QToolBar *toolbar = built->findChild<QToolBar *>(u"mainToolbar"_s);
            auto *newTask = toolbar->widgetForAction(toolbar->findChild<QAction *>(u"newTask"_s));
            QVERIFY(newTask);
            QVERIFY(!built->state().draftOpen());
            press(newTask);
            QTRY_VERIFY(built->state().draftOpen());
        } else {
            fixture.service->people().seedPerson(u"Ana"_s, true, u"2026-12-01T09:00:00Z"_s);
            store.setSelection(milk);
            QTRY_VERIFY(column().itemDetail());
            auto *sendTo = column().itemDetail()->findChild<QPushButton *>(u"sendTo"_s);
            QVERIFY(sendTo);
            QTRY_VERIFY(sendTo->isVisible() && sendTo->isEnabled());
            const QString title = store.item(milk)->title;
            press(sendTo);
            QTRY_VERIFY([&] {
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (qobject_cast<SendTaskPopover *>(top) && top->isVisible())
                        return true;
                return built->findChild<SendTaskPopover *>() && built->findChild<SendTaskPopover *>()->isVisible();
            }());
            // Pressed, the button is no Save: the item is as it was.
            QCOMPARE(store.item(milk)->title, title);
        }
    }

    // A sign-in that fails gives the keyboard back to the door the user
    // went through, not to the first door.
    void aFailedSignInReturnsToTheDoorUsed_data()
    {
        QTest::addColumn<QString>("door");
        QTest::newRow("Apple") << u"apple"_s;
        QTest::newRow("Google") << u"google"_s;
    }
    void aFailedSignInReturnsToTheDoorUsed()
    {
        QFETCH(QString, door);
        fixture.signedOutStore();
        build();
        QTRY_VERIFY(built->signedOutPage() && built->signedOutPage()->isVisible());
        auto *page = qobject_cast<TokenSetupView *>(built->signedOutPage());
        QVERIFY(page);
        QWidget *used = door == u"google"_s ? static_cast<QWidget *>(page->googleButton()) : page->appleButton();
        tabInto(used);
        QTRY_COMPARE(QApplication::focusWidget(), used);
        QTest::keyClick(used, Qt::Key_Space);
        QTRY_VERIFY(page->isBusy());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page->cancelButton()));
        // The browser comes back with a code that is no code.
        QVERIFY(fixture.callbacks.route(QUrl(u"orvella://auth?code=..%2F..%2Fetc"_s)));
        QTRY_VERIFY(!page->isBusy());
        QVERIFY(page->failure().has_value());
        QTRY_VERIFY2(QApplication::focusWidget() == used, qPrintable(describe(QApplication::focusWidget())));
    }

    // Return on a row takes the keyboard into its editor, from beside a side
    // pane too; Delete on a row asks first, and only the question's Delete deletes.
    void listRowsAnswerReturnAndDelete_data()
    {
        QTest::addColumn<bool>("paneShown");
        QTest::addRow("the editor beside the list") << false;
        QTest::addRow("a side pane beside the list") << true;
    }
    void listRowsAnswerReturnAndDelete()
    {
        QFETCH(bool, paneShown);
        Store &store = fixture.signedInStore();
        build();
        const QString milk = itemNamed(store, u"Buy milk"_s)->id();
        store.setSelection(milk);
        if (paneShown) {
            fixture.router->setScreen(PaneScreen::People);
            QTRY_VERIFY(column().pane());
            QVERIFY(!column().itemDetail());
        }
        QAbstractItemView *rows = list();
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        QTest::keyClick(rows, Qt::Key_Return);
        QTRY_VERIFY(column().itemDetail());
        auto *title = column().itemDetail()->findChild<PlainTextField *>(u"title"_s);
        QTRY_VERIFY2(QApplication::focusWidget() == title, qPrintable(describe(QApplication::focusWidget())));
        QCOMPARE(title->toPlainText(), store.item(milk)->title);
        QVERIFY(built->testAttribute(Qt::WA_KeyboardFocusChange));

        const auto softDeletes = [this] {
            qsizetype sent = 0;
            for (const RecordedRequest &request : fixture.service->requests())
                sent += request.procedure() == u"softDelete" ? 1 : 0;
            return sent;
        };
        const auto ask = [&]() -> QPointer<AlertDialog> {
            built->activateWindow();
            if (!QTest::qWaitForWindowActive(built))
                return nullptr;
            tabInto(rows);
            if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == rows; }, patienceMs))
                return nullptr;
            QTest::keyClick(rows, Qt::Key_Delete);
            AlertDialog *dialog = nullptr;
            (void)QTest::qWaitFor(
                [&] {
                    dialog = built->findChild<AlertDialog *>();
                    return dialog && dialog->isVisible() && QApplication::activeWindow() == dialog;
                },
                patienceMs);
            return dialog;
        };
        // Kept by Return as it opens, then by Escape: nothing deleted, the keyboard on the list.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            QPointer<AlertDialog> dialog = ask();
            QVERIFY(dialog);
            QCOMPARE(dialog->title(), u"Delete this task?"_s);
            QVERIFY(!destructive(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), key);
            QTRY_VERIFY(!dialog || !dialog->isVisible());
            built->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(built));
            QTRY_VERIFY2(QApplication::focusWidget() == rows, qPrintable(describe(QApplication::focusWidget())));
        }
        // The row menu's Delete (Shift+F10) asks the same question, Keep its default.
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        QTest::keyClick(rows, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = openMenu()) != nullptr);
        QAction *remove = menu->actions().constLast();
        QCOMPARE(remove->text(), u"Delete"_s);
        menu->setActiveAction(remove);
        QTest::keyClick(menu, Qt::Key_Return);
        QPointer<AlertDialog> asked;
        QTRY_VERIFY((asked = built->findChild<AlertDialog *>()) && asked->isVisible() &&
                    QApplication::activeWindow() == asked);
        QCOMPARE(asked->title(), u"Delete this task?"_s);
        QVERIFY(!destructive(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!asked || !asked->isVisible());
        QTest::qWait(100);
        QVERIFY(store.item(milk).has_value());
        QCOMPARE(softDeletes(), 0);

        // The question's Delete deletes the row's task, with the offer to undo it.
        QPointer<AlertDialog> dialog = ask();
        QVERIFY(dialog);
        auto *confirm = dialog->findChild<QPushButton *>(u"confirmDelete"_s);
        tabInto(confirm);
        QTRY_COMPARE(QApplication::focusWidget(), confirm);
        QTest::keyClick(confirm, Qt::Key_Space);
        QTRY_VERIFY(!store.item(milk).has_value());
        QTRY_COMPARE(softDeletes(), 1);
        QTRY_VERIFY(built->overlays()->toast()->undoButton()->isVisible());
        built->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(built));
        QTRY_VERIFY2(QApplication::focusWidget() == rows, qPrintable(describe(QApplication::focusWidget())));
    }

    // A text field with the keyboard is marked as the other controls are: a
    // 2-px accent line the width of the field, in both schemes.
    void textFieldsShowTheKeyboard_data() { addSchemeRows(); }
    void textFieldsShowTheKeyboard()
    {
        QFETCH(ColorScheme, scheme);
        const QPalette started = QApplication::palette();
        QApplication::setPalette(qtPalette(scheme));
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        fixture.appearance.setColorScheme(scheme);
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        const auto expectMark = [this](QWidget *field) {
            QVERIFY(field);
            QTRY_VERIFY(field->isVisible());
            tabInto(field);
            QTRY_COMPARE(QApplication::focusWidget(), field);
            QWidget *around = field->parentWidget();
            const QRect area = field->geometry().adjusted(-3, -3, 3, 3);
            const QImage focused = around->grab(area).toImage();
            field->clearFocus();
            const QImage plain = around->grab(area).toImage();
            keepPicture(focused, u"field-focus-"_s + field->objectName());
            // More than the caret: a line along the field.
            const int strong = strongPixels(plain, focused);
            QVERIFY2(strong >= field->width(), qPrintable(u"no mark on "_s + describe(field) + u": "_s +
                                                          QString::number(strong) + u" pixels"_s));
        };
        auto *listColumn = built->findChild<ItemListColumn *>();
        expectMark(listColumn->quickAddRow()->titleField());
        expectMark(listColumn->searchRow()->searchField());
        store.setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        expectMark(column().itemDetail()->findChild<PlainTextField *>(u"title"_s));
        expectMark(column().itemDetail()->findChild<QLineEdit *>(u"who"_s));
        built->toolbar()->newTask();
        QTRY_VERIFY(column().draftPane() && column().draftPane()->isVisible());
        expectMark(column().draftPane()->findChild<PlainTextField *>(u"title"_s));
        expectMark(column().draftPane()->findChild<QLineEdit *>(u"who"_s));
    }

    // The due day is one Tab stop in the editor and the form: Tab and
    // Shift+Tab leave it from any part, Left and Right move between parts.
    void theDueDayIsOneStop_data()
    {
        QTest::addColumn<bool>("form");
        QTest::addRow("the editor") << false;
        QTest::addRow("the new-task form") << true;
    }
    void theDueDayIsOneStop()
    {
        QFETCH(bool, form);
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        QWidget *screen = nullptr;
        if (form) {
            built->toolbar()->newTask();
            QTRY_VERIFY(column().draftPane() && column().draftPane()->isVisible());
            screen = column().draftPane();
        } else {
            store.setSelection(itemNamed(store, u"Buy milk"_s)->id());
            QTRY_VERIFY(column().itemDetail());
            screen = column().itemDetail();
        }
        auto *picker = screen->findChild<QDateEdit *>();
        QVERIFY(picker);
        // A day set: the form's switch, the editor's "Set a date…".
        if (form)
            screen->findChild<DueDateRow *>()->findChild<QCheckBox *>()->click();
        else
            screen->findChild<QAbstractButton *>(u"setDue"_s)->click();
        QTRY_VERIFY(picker->isVisible());
        QVERIFY(picker->sectionCount() >= 3);
        tabInto(picker);
        QTRY_COMPARE(QApplication::focusWidget(), picker);
        picker->setCurrentSectionIndex(0);
        QTest::keyClick(picker, Qt::Key_Right);
        QCOMPARE(picker->currentSectionIndex(), 1);
        const QDate before = picker->date();
        QTest::keyClick(picker, Qt::Key_Up);
        QVERIFY(picker->date() != before);
        QTest::keyClick(picker, Qt::Key_Left);
        QCOMPARE(picker->currentSectionIndex(), 0);
        QTest::keyClick(picker, Qt::Key_Left);
        QCOMPARE(picker->currentSectionIndex(), 0);
        // From the first part, as from the middle one, one Tab leaves.
        for (const int part : {0, 1}) {
            tabInto(picker);
            QTRY_COMPARE(QApplication::focusWidget(), picker);
            picker->setCurrentSectionIndex(part);
            QTest::keyClick(picker, Qt::Key_Tab);
            QVERIFY2(QApplication::focusWidget() != picker, qPrintable(describe(QApplication::focusWidget())));
            QWidget *after = QApplication::focusWidget();
            QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), picker);
            picker->setCurrentSectionIndex(picker->sectionCount() - 1 - part);
            QTest::keyClick(picker, Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY2(QApplication::focusWidget() != picker, qPrintable(describe(QApplication::focusWidget())));
        }
    }

    // Escape on the briefing's help page goes back to the briefing, with the
    // keyboard on the button that opened the page.
    void escapeLeavesTheBriefingHelp()
    {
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
        QTest::keyClick(inPage, Qt::Key_Escape);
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

    // The welcome sheet: its one button reached both ways, and pressed by
    // Return; it stays up for anything else, Escape too, as it does for the pointer.
    void theWelcomeSheetByKeyboard()
    {
        fixture.service->account().onboarded = false;
        Store &store = fixture.signedInStore();
        build();
        WelcomeSheet *sheet = built->welcomeSheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible() && QApplication::activeWindow() == sheet);
        walkScreen(sheet, "the welcome sheet");
        tabInto(sheet->view()->button());
        QTest::keyClick(sheet->view()->button(), Qt::Key_Escape);
        QTest::qWait(50);
        QVERIFY(sheet->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(store.needsWelcome(), std::optional(false));
    }

    // "Send to…" from the keyboard: every stop both ways, Escape closes
    // without sending, Return on the closed picker sends nothing and Space
    // on Send sends.
    void theSendPopoverByKeyboard()
    {
        fixture.service->people().seedPerson(u"Ana"_s, true, u"2026-12-01T09:00:00Z"_s);
        Store &store = fixture.signedInStore();
        build();
        const QString id = itemNamed(store, u"Buy milk"_s)->id();
        store.setSelection(id);
        QTRY_VERIFY(column().itemDetail());
        auto *sendTo = column().itemDetail()->findChild<QPushButton *>(u"sendTo"_s);
        QVERIFY(sendTo);
        QTRY_VERIFY(sendTo->isVisible() && sendTo->isEnabled());
        const auto open = [&]() -> QPointer<SendTaskPopover> {
            tabInto(sendTo);
            QTest::keyClick(sendTo, Qt::Key_Space);
            SendTaskPopover *popover = nullptr;
            const bool ready = QTest::qWaitFor(
                [&] {
                    for (QWidget *top : QApplication::topLevelWidgets())
                        if (auto *shown = qobject_cast<SendTaskPopover *>(top); shown && shown->isVisible())
                            popover = shown;
                    return popover && popover->isLoaded() &&
                        popover->findChild<QPushButton *>(u"send"_s)->isEnabled();
                },
                patienceMs);
            return ready ? popover : nullptr;
        };
        QPointer<SendTaskPopover> popover = open();
        QVERIFY(popover);
        walkScreen(popover, "the send popover");
        auto *picker = popover->findChild<QComboBox *>(u"picker"_s);
        tabInto(picker);
        QTest::keyClick(picker, Qt::Key_Escape);
        QTRY_VERIFY(!popover || !popover->isVisible());
        QTest::qWait(100);
        QCOMPARE(fixture.service->people().sent.size(), 0);

        QVERIFY((popover = open()));
        picker = popover->findChild<QComboBox *>(u"picker"_s);
        tabInto(picker);
        QTRY_COMPARE(QApplication::focusWidget(), picker);
        QTest::keyClick(picker, Qt::Key_Enter, Qt::KeypadModifier);
        auto *send = popover->findChild<QPushButton *>(u"send"_s);
        tabInto(send);
        QTRY_COMPARE(QApplication::focusWidget(), send);
        QTest::keyClick(send, Qt::Key_Space);
        QTRY_COMPARE(fixture.service->people().sent.size(), 1);
    }

    // The one-time token's sheet closes on Return or keypad Enter, its Done
    // being the default, from wherever the keyboard is in it.
    void theTokenSheetClosesOnReturn()
    {
        fixture.signedInStore();
        build();
        fixture.router->setScreen(PaneScreen::Connections);
        auto *connections = qobject_cast<ConnectionsWindow *>(column().pane());
        QVERIFY(connections);
        QLineEdit *connectionName = connections->mintRow()->nameField();
        QTRY_VERIFY(connectionName->isVisible() && connectionName->isEnabled());
        for (int round = 0; round < 3; ++round) {
            built->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(built));
            tabInto(connectionName);
            QTest::keyClicks(connectionName, u"Helper %1"_s.arg(round));
            QTest::keyClick(connectionName, Qt::Key_Return);
            QPointer<MintedSheet> sheet;
            QTRY_VERIFY((sheet = connections->findChild<MintedSheet *>()) && sheet->isVisible());
            QTRY_VERIFY(QApplication::activeWindow() == sheet);
            // As it opens; then on the first and the last of its stops.
            if (round > 0) {
                const QList<QWidget *> stops = tabStops(sheet);
                tabInto(round == 1 ? stops.first() : stops.last());
            }
            QWidget *from = QApplication::focusWidget();
            QVERIFY(from && from->window() == sheet);
            if (round == 1)
                QTest::keyClick(from, Qt::Key_Enter, Qt::KeypadModifier);
            else
                QTest::keyClick(from, Qt::Key_Return);
            QTRY_VERIFY2(!sheet || !sheet->isVisible(), qPrintable(describe(from)));
        }
    }

    // Space, Return and Delete on every Tab stop of every screen end nothing
    // on the service unasked, sign nobody out and type into no field.
    void aStrayKeyHarmsNothing_data()
    {
        QTest::addColumn<QString>("screen");
        for (const char *screen :
             {"the list", "the undo toast", "the undo toast, leaving", "the editor", "the new-task form", "rules",
              "people", "connections", "the token's sheet", "AI Briefing", "AI Updates", "AI Credits", "AI Tune",
              "settings, General", "settings, AI", "settings, Account", "the time-zone sheet", "signed out",
              "the send popover", "the welcome sheet", "the conflict dialog"})
            QTest::addRow("%s", screen) << QString::fromLatin1(screen);
    }
    void aStrayKeyHarmsNothing()
    {
        QFETCH(QString, screen);
        auto &list = fixture.service->list();
        list.seedRule({{u"reason"_s, u"Nothing from the newsletter"_s}});
        const QString dropped =
            list.seedItem({{u"title"_s, u"Renew the parking permit"_s}}).value(u"id"_s).toString();
        const QString critical =
            list.seedItem({{u"title"_s, u"File the tax return"_s}}).value(u"id"_s).toString();
        const QString chased = list.seedItem({{u"title"_s, u"Hear back from Dana"_s}, {u"section"_s, u"waiting"_s}})
                                   .value(u"id"_s)
                                   .toString();
        const auto findings = [](const QString &id, const QString &why) {
            return QJsonArray {QJsonObject {{u"item_id"_s, id}, {u"why"_s, why}}};
        };
        fixture.service->briefings().seed(
            {{u"items_sent"_s, 6},
             {u"body"_s, QJsonObject {{u"headline"_s, u"A day"_s},
                                      {u"critical"_s, findings(critical, u"Due this week."_s)},
                                      {u"chase"_s, findings(chased, u"No answer in ten days."_s)},
                                      {u"drop"_s, findings(dropped, u"Stale for a month."_s)},
                                      {u"observations"_s, QJsonArray {}}}}},
            list.now());
        fixture.service->people().seedPerson(u"Ana"_s, true, u"2026-12-01T09:00:00Z"_s);
        fixture.service->tokens().issue(u"mcp"_s, u"Claude"_s, u"2026-12-01T10:00:00Z"_s);
        fixture.service->tokens().issue(u"device"_s, u"Laptop"_s, u"2026-12-02T10:00:00Z"_s);
        // The token's sheet is opened afresh for every key: room for as many connections.
        fixture.service->tokens().caps.reset();
        fixture.service->tokens().max = 1000;

        if (screen == u"signed out") {
            fixture.signedOutStore();
            build();
            QTRY_VERIFY(built->signedOutPage() && built->signedOutPage()->isVisible());
            sweepScreen(screen, [this]() -> QWidget * {
                // A sign-in the last key started is given up first.
                QWidget *page = built->signedOutPage();
                if (auto *cancel = page ? page->findChild<QAbstractButton *>(u"cancel"_s) : nullptr;
                    cancel && cancel->isVisible())
                    cancel->click();
                QTest::qWait(20);
                return built;
            });
            return;
        }
        if (screen == u"the welcome sheet")
            fixture.service->account().onboarded = false;
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        const QString milk = itemNamed(store, u"Buy milk"_s)->id();
        const auto mainScreen = [&](std::optional<PaneScreen> pane) {
            built->activateWindow();
            if (built->state().draftOpen())
                built->state().setDraftOpen(false);
            fixture.router->setScreen(pane);
            built->state().setPaneOpen(true);
            if (!pane && store.selection() != std::optional(milk))
                store.setSelection(milk);
        };
        const auto paneShown = [&](PaneScreen pane) -> QWidget * {
            // Afresh each time: nothing typed by the last key stays.
            if (fixture.router->screen() == std::optional(pane)) {
                fixture.router->setScreen(std::nullopt);
                (void)QTest::qWaitFor([&] { return !column().pane(); }, patienceMs);
            }
            mainScreen(pane);
            (void)QTest::qWaitFor([&] { return column().pane() && column().pane()->isVisible(); },
                                  patienceMs);
            QTest::qWait(50);
            return column().pane();
        };

        if (screen == u"the welcome sheet") {
            WelcomeSheet *sheet = built->welcomeSheet();
            QVERIFY(sheet);
            sweepScreen(screen, [&]() -> QWidget * {
                // Shown again once a key has sent it away, over the window
                // the window manager gives the keyboard back to meanwhile.
                if (!sheet->isVisible()) {
                    built->activateWindow();
                    if (!QTest::qWaitForWindowActive(built))
                        return nullptr;
                    fixture.service->account().onboarded = false;
                    finish(store.refreshWelcome());
                }
                if (!QTest::qWaitFor([&] { return sheet->isVisible(); }, patienceMs))
                    return nullptr;
                return sheet;
            });
            return;
        }
        if (screen == u"the send popover") {
            mainScreen(std::nullopt);
            QTRY_VERIFY(column().itemDetail());
            sweepScreen(screen, [&]() -> QWidget * {
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (auto *shown = qobject_cast<SendTaskPopover *>(top); shown && shown->isVisible())
                        return shown;
                mainScreen(std::nullopt);
                // A task the last key sent is sent: another one is.
                QPushButton *sendTo = nullptr;
                for (const Item &item : store.document().items) {
                    store.setSelection(item.id());
                    // The editor shows the item first; its button then says whether it may be sent.
                    if (!QTest::qWaitFor(
                            [&] {
                                ItemDetail *detail = column().itemDetail();
                                return detail && detail->isVisible() && detail->item() &&
                                    detail->item()->id() == item.id();
                            },
                            patienceMs))
                        return nullptr;
                    QCoreApplication::processEvents();
                    sendTo = column().itemDetail()->findChild<QPushButton *>(u"sendTo"_s);
                    if (sendTo && sendTo->isVisible() && sendTo->isEnabled())
                        break;
                    sendTo = nullptr;
                }
                if (!sendTo)
                    return nullptr;
                sendTo->click();
                SendTaskPopover *popover = nullptr;
                (void)QTest::qWaitFor(
                    [&] {
                        for (QWidget *top : QApplication::topLevelWidgets())
                            if (auto *shown = qobject_cast<SendTaskPopover *>(top);
                                shown && shown->isVisible())
                                popover = shown;
                        return popover && popover->isLoaded();
                    },
                    patienceMs);
                return popover;
            });
            return;
        }
        if (screen == u"the conflict dialog") {
            // Edits made offline while the service's copy moved on: asked
            // whether to keep them or the online copy.
            const auto raised = [&]() -> QWidget * {
                if (AlertDialog *shown = built->dialogs()->current();
                    shown && shown->isVisible() && store.pendingConflict())
                    return shown;
                if (!requestsSettled(fixture))
                    return nullptr;
                if (!goOffline(fixture))
                    return nullptr;
                finish(store.toggle(*store.item(milk)));
                fixture.service->setDown(false);
                fixture.service->list().seedItem({{u"title"_s, u"From the phone"_s}});
                fixture.service->list().bump();
                fixture.clock.advance(60);
                finish(store.sync());
                AlertDialog *dialog = nullptr;
                (void)QTest::qWaitFor(
                    [&] {
                        dialog = built->dialogs()->current();
                        return dialog && dialog->isVisible() && dialog->objectName() == u"conflictDialog";
                    },
                    patienceMs);
                return dialog;
            };
            // Only "Keep the online version" throws the offline edit away.
            const auto watch = [&](QWidget *pressed) -> HarmCheck {
                const bool done = store.item(milk)->isDone();
                const bool aimedAtIt = pressed && pressed->objectName() == u"keepOnline";
                return [&store, milk, done, aimedAtIt]() -> QString {
                    if (aimedAtIt || store.pendingConflict() || store.item(milk)->isDone() == done)
                        return {};
                    return u"threw the offline edit away"_s;
                };
            };
            sweepScreen(screen, raised, {}, watch);
            return;
        }
        if (screen == u"the list") {
            sweepScreen(screen, [&]() -> QWidget * {
                mainScreen(std::nullopt);
                built->state().setPaneOpen(false);
                QTest::qWait(20);
                return built;
            });
        } else if (screen.startsWith(u"the undo toast")) {
            // A task deleted a moment ago: its offer stands while the keys are pressed.
            const auto offered = [&]() -> QWidget * {
                mainScreen(std::nullopt);
                if (!built->undo().offer()) {
                    const auto gone = std::find_if(store.document().items.cbegin(), store.document().items.cend(),
                                                   [&](const Item &item) { return item.id() != milk; });
                    if (gone == store.document().items.cend())
                        return nullptr;
                    built->deleteWithUndo(*gone);
                }
                QAbstractButton *undo = built->overlays()->toast()->undoButton();
                if (!QTest::qWaitFor([&] { return undo->isVisible() && column().itemDetail(); },
                                     patienceMs) ||
                    !requestsSettled(fixture))
                    return nullptr;
                return built->overlays()->toast();
            };
            fixture.service->clearRequests();
            if (screen.endsWith(u"leaving"))
                sweepScreen(screen, offered, [this] {
                    built->undo().clear();
                    (void)QTest::qWaitFor(
                        [this] { return !built->overlays()->toast()->undoButton()->isVisible(); },
                        patienceMs);
                });
            else
                sweepScreen(screen, offered);
        } else if (screen == u"the editor") {
            sweepScreen(screen, [&]() -> QWidget * {
                mainScreen(std::nullopt);
                (void)QTest::qWaitFor([&] { return column().itemDetail() != nullptr; }, patienceMs);
                return column().itemDetail();
            });
        } else if (screen == u"the new-task form") {
            sweepScreen(screen, [&]() -> QWidget * {
                if (!column().draftPane()) {
                    mainScreen(std::nullopt);
                    built->toolbar()->newTask();
                }
                (void)QTest::qWaitFor(
                    [&] { return column().draftPane() && column().draftPane()->isVisible(); }, patienceMs);
                return column().draftPane();
            });
        } else if (screen == u"rules" || screen == u"people" || screen == u"connections") {
            const PaneScreen pane = screen == u"rules"
                ? PaneScreen::Rules
                : (screen == u"people" ? PaneScreen::People : PaneScreen::Connections);
            sweepScreen(screen, [&] { return paneShown(pane); });
        } else if (screen == u"the token's sheet") {
            QPointer<MintedSheet> sheet;
            sweepScreen(screen, [&]() -> QWidget * {
                if (sheet && sheet->isVisible())
                    return sheet;
                auto *connections = qobject_cast<ConnectionsWindow *>(paneShown(PaneScreen::Connections));
                if (!connections)
                    return nullptr;
                QLineEdit *name = connections->mintRow()->nameField();
                (void)QTest::qWaitFor([&] { return name->isVisible() && name->isEnabled(); }, patienceMs);
                tabInto(name);
                QTest::keyClicks(name, u"Helper"_s);
                QTest::keyClick(name, Qt::Key_Return);
                (void)QTest::qWaitFor(
                    [&] { return (sheet = shownChild<MintedSheet>(connections)) != nullptr; }, patienceMs);
                return sheet;
            });
        } else if (screen.startsWith(u"AI ")) {
            const AIPaneTab tab = screen.endsWith(u"Briefing")
                ? AIPaneTab::Briefing
                : (screen.endsWith(u"Updates") ? AIPaneTab::Updates
                                               : (screen.endsWith(u"Credits") ? AIPaneTab::Credits : AIPaneTab::Tune));
            if (tab == AIPaneTab::Updates)
                fixture.offerUpdate(2, u"Helper"_s);
            sweepScreen(screen, [&]() -> QWidget * {
                built->state().setAiTab(tab);
                QWidget *pane = paneShown(PaneScreen::AI);
                // The briefing's cards come once the briefing has loaded.
                if (tab == AIPaneTab::Briefing)
                    (void)QTest::qWaitFor([&] { return built->findChild<BriefingCardList *>() != nullptr; },
                                          patienceMs);
                return pane;
            });
        } else {
            const std::unique_ptr<SettingsWindowHost> host = openedSettingsHost();
            QPointer<SettingsWindow> settings = host->window();
            QVERIFY(settings);
            QVERIFY(QTest::qWaitForWindowExposed(settings));
            if (screen == u"the time-zone sheet") {
                QPointer<TimeZoneSheet> sheet;
                sweepScreen(screen, [&]() -> QWidget * {
                    if (sheet && sheet->isVisible())
                        return sheet;
                    if (!settings)
                        return nullptr;
                    settings->showTab(SettingsWindow::AI);
                    auto *zone = settings->findChild<QPushButton *>(u"timeZone"_s);
                    if (!zone ||
                        !QTest::qWaitFor([&] { return zone->isVisible() && zone->isEnabled(); }, patienceMs))
                        return nullptr;
                    zone->click();
                    (void)QTest::qWaitFor(
                        [&] { return (sheet = shownChild<TimeZoneSheet>(settings)) != nullptr; }, patienceMs);
                    return sheet;
                });
            } else {
                const SettingsWindow::Tab tab = screen.endsWith(u"General")
                    ? SettingsWindow::General
                    : (screen.endsWith(u"AI") ? SettingsWindow::AI : SettingsWindow::Account);
                sweepScreen(screen, [&]() -> QWidget * {
                    if (!settings) {
                        host->open();
                        settings = host->window();
                        if (!settings || !QTest::qWaitForWindowExposed(settings))
                            return nullptr;
                    }
                    settings->showTab(tab);
                    QTest::qWait(20);
                    return settings;
                });
            }
            if (settings)
                settings->close();
            QVERIFY(requestsSettled(fixture));
        }
    }

    // Tab and Shift+Tab through every screen of the window.
    void walkingEveryScreen()
    {
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        built->state().setPaneOpen(false);
        walkScreen("the list");

        const std::pair<PaneScreen, const char *> panes[] = {{PaneScreen::Rules, "rules"},
                                                             {PaneScreen::People, "people"},
                                                             {PaneScreen::Connections, "connections"}};
        for (const auto &[screen, name] : panes) {
            fixture.router->setScreen(screen);
            QTRY_VERIFY(column().pane());
            QTest::qWait(200);
            walkScreen(name);
        }
        // The one-time token's sheet, opened from the keyboard.
        auto *connections = qobject_cast<ConnectionsWindow *>(column().pane());
        QVERIFY(connections);
        QLineEdit *connectionName = connections->mintRow()->nameField();
        tabInto(connectionName);
        QTest::keyClicks(connectionName, u"Helper"_s);
        QTest::keyClick(connectionName, Qt::Key_Return);
        MintedSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = connections->findChild<MintedSheet *>()) != nullptr && sheet->isVisible());
        QTRY_VERIFY(QApplication::activeWindow() == sheet);
        walkScreen(sheet, "the token's sheet");
        QWidget *inSheet = tabStops(sheet).constFirst();
        tabInto(inSheet);
        QTest::keyClick(inSheet, Qt::Key_Escape);
        QTRY_VERIFY(!sheet->isVisible());
        // The window's keyboard, as it comes back to it once the sheet is gone.
        QTRY_VERIFY2(built->focusWidget() == connectionName, qPrintable(describe(built->focusWidget())));
        built->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(built));

        fixture.router->setScreen(PaneScreen::AI);
        QTRY_VERIFY(qobject_cast<AIPane *>(column().pane()));
        for (const AIPaneTab tab :
             {AIPaneTab::Briefing, AIPaneTab::Updates, AIPaneTab::Credits, AIPaneTab::Tune}) {
            built->state().setAiTab(tab);
            QTest::qWait(200);
            walkScreen(qPrintable(u"AI "_s + tabLabel(tab)));
        }

        fixture.router->setScreen(std::nullopt);
        store.setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        walkScreen("the editor");
        built->toolbar()->newTask();
        QTRY_VERIFY(column().draftPane());
        walkScreen("the new-task form");
    }

    void walkingTheSettingsWindow()
    {
        fixture.signedInStore();
        {
            const std::unique_ptr<SettingsWindowHost> host = openedSettingsHost();
            SettingsWindow *settings = host->window();
            QVERIFY(settings);
            QVERIFY(QTest::qWaitForWindowExposed(settings));
            settings->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(settings));
            const std::pair<SettingsWindow::Tab, const char *> tabs[] = {
                {SettingsWindow::General, "settings, General"},
                {SettingsWindow::AI, "settings, AI"},
                {SettingsWindow::Account, "settings, Account"}};
            for (const auto &[tab, name] : tabs) {
                settings->showTab(tab);
                QTest::qWait(200);
                walkScreen(settings, name);
            }
            settings->close();
        }
        QTRY_VERIFY(fixture.session->findChildren<QNetworkReply *>().isEmpty());
    }

    // The time-zone sheet from the keyboard: every stop both ways, Escape
    // closes it with the zone kept, Return on Done closes it.
    void theTimeZoneSheetByKeyboard()
    {
        fixture.signedInStore();
        {
            const std::unique_ptr<SettingsWindowHost> host = openedSettingsHost();
            SettingsWindow *settings = host->window();
            QVERIFY(settings);
            QVERIFY(QTest::qWaitForWindowExposed(settings));
            settings->showTab(SettingsWindow::AI);
            auto *zone = settings->findChild<QPushButton *>(u"timeZone"_s);
            QVERIFY(zone);
            QTRY_VERIFY(zone->isVisible() && zone->isEnabled());
            const QString zoneShown = zone->text();
            const auto open = [&]() -> QPointer<TimeZoneSheet> {
                settings->activateWindow();
                if (!QTest::qWaitForWindowActive(settings))
                    return nullptr;
                tabInto(zone);
                QTest::keyClick(zone, Qt::Key_Space);
                TimeZoneSheet *sheet = nullptr;
                const bool shown = QTest::qWaitFor(
                    [&] {
                        sheet = settings->findChild<TimeZoneSheet *>();
                        return sheet && sheet->isVisible() && QApplication::activeWindow() == sheet;
                    },
                    patienceMs);
                return shown ? sheet : nullptr;
            };
            QPointer<TimeZoneSheet> sheet = open();
            QVERIFY(sheet);
            walkScreen(sheet, "the time-zone sheet");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!sheet || !sheet->isVisible());
            QCOMPARE(zone->text(), zoneShown);

            QVERIFY((sheet = open()));
            QPushButton *done = sheet->doneButton();
            tabInto(done);
            QTRY_COMPARE(QApplication::focusWidget(), done);
            QTest::keyClick(done, Qt::Key_Return);
            QTRY_VERIFY(!sheet || !sheet->isVisible());
            QCOMPARE(zone->text(), zoneShown);

            // A zone picked by keyboard is, next time, the list's current
            // row, scrolled into sight, where the arrow keys start.
            QVERIFY((sheet = open()));
            QWidget *search = QApplication::focusWidget();
            QVERIFY(search && sheet->isAncestorOf(search));
            QTest::keyClicks(search, u"Berlin"_s);
            QTest::keyClick(search, Qt::Key_Return);
            QTRY_VERIFY(!sheet || !sheet->isVisible());
            QTRY_VERIFY(zone->text().contains(u"Berlin"_s));
            QVERIFY((sheet = open()));
            auto *zones = sheet->picker()->findChild<QListWidget *>();
            QVERIFY(zones);
            const int inUse = sheet->picker()->markedRow();
            QVERIFY2(inUse > 20, qPrintable(u"in use: row %1 of %2"_s.arg(inUse).arg(zones->count())));
            QCOMPARE(zones->currentRow(), inUse);
            QTRY_VERIFY(zones->viewport()->rect().contains(zones->visualItemRect(zones->currentItem())));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!sheet || !sheet->isVisible());

            // Of many matches Return in the search picks none; Down goes on
            // into the list, and Return there picks the row it is on.
            QVERIFY((sheet = open()));
            search = QApplication::focusWidget();
            QTest::keyClicks(search, u"America/"_s);
            zones = sheet->picker()->findChild<QListWidget *>();
            QTRY_VERIFY(zones->count() > 3);
            QTest::keyClick(search, Qt::Key_Return);
            QTest::qWait(50);
            QVERIFY(sheet && sheet->isVisible());
            QTest::keyClick(search, Qt::Key_Down);
            QTRY_COMPARE(QApplication::focusWidget(), zones);
            QCOMPARE(zones->currentRow(), 0);
            QTest::keyClick(zones, Qt::Key_Down);
            QTest::keyClick(zones, Qt::Key_Down);
            QCOMPARE(zones->currentRow(), 2);
            const QString chosen = zones->currentItem()->text();
            QTest::keyClick(zones, Qt::Key_Return);
            QTRY_VERIFY(!sheet || !sheet->isVisible());
            QTRY_VERIFY2(zone->text().contains(chosen), qPrintable(zone->text() + u" / "_s + chosen));
            settings->close();
        }
        QTRY_VERIFY(fixture.session->findChildren<QNetworkReply *>().isEmpty());
    }

    // Escape in an open drop-down of the settings closes the drop-down, and
    // only a second Escape the window.
    void escapeInASettingsDropDown()
    {
        fixture.signedInStore();
        {
            const std::unique_ptr<SettingsWindowHost> host = openedSettingsHost();
            QPointer<SettingsWindow> settings = host->window();
            QVERIFY(settings);
            QVERIFY(QTest::qWaitForWindowExposed(settings));
            settings->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(settings));
            for (const SettingsWindow::Tab tab : {SettingsWindow::General, SettingsWindow::AI}) {
                settings->showTab(tab);
                QComboBox *drop = nullptr;
                QTRY_VERIFY([&] {
                    for (QComboBox *box : settings->findChildren<QComboBox *>())
                        if (box->isVisible())
                            drop = box;
                    return drop != nullptr;
                }());
                // The reminder's hour waits for the reminder; the schedule for the service.
                if (tab == SettingsWindow::General)
                    drop->setEnabled(true);
                QTRY_VERIFY(drop->isEnabled());
                settings->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(settings));
                tabInto(drop);
                QTRY_COMPARE(QApplication::focusWidget(), drop);
                QTest::keyClick(drop, Qt::Key_Space);
                QWidget *popup = nullptr;
                QTRY_VERIFY((popup = QApplication::activePopupWidget()) != nullptr);
                QWidget *inPopup = QApplication::focusWidget() ? QApplication::focusWidget() : popup;
                QTest::keyClick(inPopup, Qt::Key_Escape);
                QTRY_VERIFY(!QApplication::activePopupWidget());
                QTest::qWait(50);
                QVERIFY2(settings && settings->isVisible(), "Escape in the drop-down closed the settings");
            }
            settings->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(settings));
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == settings);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!settings || !settings->isVisible());
        }
        QTRY_VERIFY(fixture.session->findChildren<QNetworkReply *>().isEmpty());
    }

    // Keeping the connection leaves the keyboard on the Account tab, not on
    // "Disconnect…", where the next Space would ask again.
    void keepingTheConnectionByKeyboard()
    {
        fixture.signedInStore();
        {
            const std::unique_ptr<SettingsWindowHost> host = openedSettingsHost();
            QPointer<SettingsWindow> settings = host->window();
            QVERIFY(settings);
            QVERIFY(QTest::qWaitForWindowExposed(settings));
            settings->showTab(SettingsWindow::Account);
            auto *account = settings->findChild<AccountSettingsTab *>();
            QVERIFY(account);
            QPushButton *disconnect = account->disconnectButton();
            QTRY_VERIFY(disconnect->isVisible() && disconnect->isEnabled());
            const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Return, Qt::NoModifier},
                                                                      {Qt::Key_Escape, Qt::NoModifier}};
            for (const auto &[key, modifiers] : keys) {
                settings->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(settings));
                tabInto(disconnect);
                QTRY_COMPARE(QApplication::focusWidget(), disconnect);
                QTest::keyClick(disconnect, Qt::Key_Space);
                QPointer<AlertDialog> dialog;
                QTRY_VERIFY((dialog = account->disconnectDialog()) && dialog->isVisible() &&
                            QApplication::activeWindow() == dialog);
                QTest::keyClick(QApplication::focusWidget(), key, modifiers);
                QTRY_VERIFY(!dialog || !dialog->isVisible());
                settings->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(settings));
                QTRY_VERIFY2(QApplication::focusWidget() == settings->tabButton(SettingsWindow::Account),
                             qPrintable(describe(QApplication::focusWidget())));
            }
            QVERIFY(fixture.appContext().store.hasToken());
            settings->close();
        }
        QTRY_VERIFY(fixture.session->findChildren<QNetworkReply *>().isEmpty());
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

    void walkingTheSignedOutWindow()
    {
        fixture.signedOutStore();
        build();
        QTRY_VERIFY(built->signedOutPage() && built->signedOutPage()->isVisible());
        walkScreen("signed out");
    }
};

ORVELLA_TEST_MAIN(TestWindowKeyboard)
#include "tst_windowkeyboard.moc"
