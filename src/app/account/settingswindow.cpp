#include "app/account/settingswindow.h"
#include "kit/controls/roleaccess.h"

#include "app/account/accountcard.h"
#include "app/account/settingsaccount.h"
#include "app/account/settingsai.h"
#include "app/account/settingsgeneral.h"
#include "app/account/settingstabbutton.h"
#include "app/context/dialogframe.h"
#include "app/context/preferences.h"
#include "app/context/windowcontext.h"
#include "kit/chrome/screenplacement.h"
#include "kit/controls/quietnotice.h"
#include "kit/theme/theme.h"
#include "store/store.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace orvella {

SettingsWindow::SettingsWindow(const AppContext &ctx, AiSettingsSaver &saver, Hooks hooks, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_hooks(std::move(hooks))
    , m_tabGroup(new QButtonGroup(this))
{
    setWindowTitle(u"Settings"_s);
    useFixedWindowFrame(*this);
    exposeAsWindow(this);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *strip = new QWidget(this);
    // The tab buttons read as a choice of one, not as three check boxes.
    strip->setAccessibleName(u"Section"_s);
    exposeAsGroup(strip);
    auto *stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(8, 8, 8, 6);
    stripRow->setSpacing(4);
    stripRow->addStretch(1);
    stripRow->addWidget(addTabButton(General, u"General"_s, u"gearshape"_s));
    stripRow->addWidget(addTabButton(AI, u"AI"_s, u"sparkles"_s));
    stripRow->addWidget(addTabButton(Account, u"Account"_s, u"person.crop.circle"_s));
    stripRow->addStretch(1);
    layout->addWidget(strip);
    layout->addWidget(new DividerLine(this));

    const bool trayAvailable = m_hooks.trayAvailable && m_hooks.trayAvailable();
    m_general = new GeneralSettingsTab(ctx.preferences, trayAvailable, this);
    m_ai = new AiSettingsTab(ctx.clients, saver, this);
    m_account = new AccountSettingsTab(ctx.store, this);
    connect(&ctx.store, &Store::hasTokenChanged, m_ai, &AiSettingsTab::forgetSchedule);
    connect(m_account, &AccountSettingsTab::disconnectKept, this,
            [this] { tabButton(Account)->setFocus(Qt::OtherFocusReason); });
    connect(&ctx.store, &Store::hasTokenChanged, this, [this, store = &ctx.store] {
        if (!store->hasToken() && tellsSignOut())
            tellDisconnected();
    });
    m_pages = {m_general, m_ai, m_account};
    for (QWidget *page : std::as_const(m_pages)) {
        layout->addWidget(page);
        page->hide();
    }
    layout->addStretch(1);

    connect(m_tabGroup, &QButtonGroup::idClicked, this, [this](int id) { showTab(Tab(id)); });
    showTab(General);

    // A window of its own without a menu bar: Escape and Ctrl+W close it, as
    // they close a desktop's preferences windows. Escape comes as a key the
    // focused control leaves alone (keyPressEvent), not as a shortcut, which
    // would also take it from an open drop-down and close the window with it.
    auto *closing = new QAction(u"Close"_s, this);
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Close);
    if (const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W); !keys.contains(ctrlW))
        keys.append(ctrlW);
    closing->setShortcuts(keys);
    closing->setShortcutContext(Qt::WindowShortcut);
    addAction(closing);
    connect(closing, &QAction::triggered, this, &QWidget::close);

    // Not at opening: only a change schedules the reminder again.
    auto reschedule = [this] {
        if (m_hooks.reminderChanged)
            m_hooks.reminderChanged();
    };
    connect(&ctx.preferences, &Preferences::dailyReminderChanged, this, reschedule);
    connect(&ctx.preferences, &Preferences::reminderHourChanged, this, reschedule);
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QToolButton *SettingsWindow::addTabButton(Tab tab, const QString &label, const QString &symbol)
{
    auto *button = new SettingsTabButton(label, symbol, this);
    exposeAsChoice(button);
    m_tabGroup->addButton(button, tab);
    m_tabButtons.append(button);
    return button;
}

QToolButton *SettingsWindow::tabButton(Tab tab) const
{
    return m_tabButtons.value(tab);
}

void SettingsWindow::showTab(Tab tab)
{
    m_current = tab;
    if (QAbstractButton *button = m_tabGroup->button(tab))
        button->setChecked(true);
    for (int index = 0; index < m_pages.size(); ++index)
        m_pages[index]->setVisible(index == tab);
    fitToTab();
}

void SettingsWindow::fitToTab()
{
    // The window is as tall as the tab shown needs at the fixed width.
    if (m_fitting || !layout())
        return;
    m_fitting = true;
    layout()->activate();
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(windowWidth)
                                                     : layout()->totalSizeHint().height();
    setFixedSize(windowWidth, height);
    // A taller tab grows the window downwards: it stays whole on its screen.
    if (isVisible()) {
        const QRect kept = keptOnArea(frameGeometry(), screenAreaOf(*this));
        if (kept.topLeft() != frameGeometry().topLeft())
            move(kept.topLeft());
    }
    m_fitting = false;
}

bool SettingsWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A tab's content grew or shrank (a failure line, the signed-out state).
    if (event->type() == QEvent::LayoutRequest)
        fitToTab();
    return handled;
}

bool SettingsWindow::tellsSignOut() const
{
    // Its own Disconnect, whose confirmation may have left no window active
    // for a moment; or this window, or a dialog over it, is where the user is.
    if (m_account->isDisconnecting())
        return true;
    for (const QWidget *front = QApplication::activeWindow(); front;
         front = front->parentWidget() ? front->parentWidget()->window() : nullptr)
        if (front == this)
            return true;
    return false;
}

void SettingsWindow::tellDisconnected()
{
    // Told while the confirmation is closing and the page changing, a reader
    // drops the notice for the focus and window moves that follow it. Once
    // this window has the keyboard back, the keyboard rests on the Account
    // tab (its Disconnect button is gone) and then the change is told.
    const auto tell = [this] {
        // Both windows change a great deal as the account goes: the notice
        // waits for that flood to be out.
        if (m_current != Account) {
            announceOnceQuiet(this, u"Signed out"_s);
            return;
        }
        tabButton(Account)->setFocus(Qt::OtherFocusReason);
        announceOnceQuiet(this, AccountSettingsTab::signedOutNotice());
    };
    if (isActiveWindow() || !windowHandle()) {
        tell();
        return;
    }
    // The window system's word already came, and the widgets learn of it on
    // a later turn: waiting for the word again, nothing would be told.
    if (windowHandle()->isActive()) {
        QMetaObject::invokeMethod(this, tell, Qt::QueuedConnection);
        return;
    }
    auto once = std::make_shared<QMetaObject::Connection>();
    // The window system's word comes before the widgets learn of it: told
    // once the keyboard has come back to this window's controls.
    *once = connect(windowHandle(), &QWindow::activeChanged, this, [this, tell, once] {
        if (!windowHandle()->isActive())
            return;
        disconnect(*once);
        QMetaObject::invokeMethod(this, tell, Qt::QueuedConnection);
    });
}

} // namespace orvella
