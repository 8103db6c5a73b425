#pragma once

// What the keyboard tests of the main window share: the window built over the
// stand-in and made active, focus moved as Tab moves it, Tab walks through a
// screen both ways, and the measures of a focus mark a user can see.

#include "toolbartesting.h"
#include "app/account/settingswindow.h"
#include "app/account/settingswindowhost.h"
#include "app/account/settingsaccount.h"
#include "app/account/settingszonesheet.h"
#include "app/editing/suggestionrowmodel.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/itemlistview.h"
#include "app/window/list/quickaddrow.h"
#include "app/window/listsnapshot.h"
#include "app/window/mainwindowfactory.h"
#include "app/window/undotoast.h"
#include "app/window/windowdialogs.h"
#include "app/window/windowoverlays.h"
#include "kit/help/welcomeview.h"
#include "kit/pickers/timezonepickerview.h"
#include "kit/theme/controledgestyle.h"
#include "kit/theme/formstyle.h"
#include "kit/theme/theme.h"
#include "schemeshots.h"
#include "servicereach.h"
#include "shownmainwindow.h"
#include "storefixture.h"
#include "windowactivation.h"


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

namespace orvella::testsupport {

using namespace Qt::StringLiterals;

class KeyboardTesting
{
protected:
    ToolbarFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;

    MainWindow &build(QSize size = MainWindow::defaultSize)
    {
        showMainWindow(fixture, snapshot, built, size);
        if (!becameActive(built))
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

    // The settings window opened over the signed-in store, with hooks that
    // ask nothing and allow everything.
    std::unique_ptr<SettingsWindowHost> openedSettingsHost()
    {
        auto host = std::make_unique<SettingsWindowHost>(fixture.appContext(),
                                                         SettingsWindow::Hooks {[] {}, [] { return true; }});
        host->open();
        return host;
    }

    // Gives `window` the keyboard, as a click on it would.
    static bool activated(QWidget *window)
    {
        return becameActive(window);
    }

    // The platform style, with the edges our controls draw on it.
    static void useEdgeStyle()
    {
        if (ControlEdgeStyle::replaces(QApplication::style()))
            QApplication::setStyle(new ControlEdgeStyle);
    }

    void closeWindow()
    {
        if (QMenu *menu = openMenu())
            menu->close();
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }

    static double luminance(const QColor &colour)
    {
        const auto channel = [](double c) {
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
            0.0722 * channel(colour.blueF());
    }

    static double contrast(const QColor &a, const QColor &b)
    {
        const double la = luminance(a);
        const double lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }

    // How many pixels of `after` stand at least 3:1 against the same pixel of
    // `before`: a focus mark that a user can see, measured where it is drawn.
    static int strongPixels(const QImage &before, const QImage &after)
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
    static bool destructive(const QWidget *widget)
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

    static QString describe(const QWidget *widget)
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
    static QRect placeIn(const QWidget *widget, const QWidget *window)
    {
        return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    }

    // Whether `next` comes before `previous` in reading order: top to bottom,
    // left to right along a row. The two are compared where their parts of the
    // screen part ways (the children of the nearest widget holding both), so a
    // column beside another reads whole before the next one, as a row does.
    static bool readsBefore(const QWidget *next, const QWidget *previous)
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
    static bool iconOnly(const QAbstractButton *button)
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
};

} // namespace orvella::testsupport
