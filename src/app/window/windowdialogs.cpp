/*
 * Shows conflicts, errors and limit notices as dialogs over the window, one at a time. The store
 * and the window state hold what is due, and their change signals lead to update(), which
 * refreshes the open dialog, closes it when its source is gone, or opens the first kind due.
 * Closing runs through finished(), which empties an alert's source and queues another update() for
 * whatever still waits. Holding delays new dialogs but leaves an open one working.
 */
#include "app/window/windowdialogs.h"

#include "app/context/alertdialog.h"
#include "app/context/raiseddialog.h"
#include "app/window/mainwindowstate.h"
#include "app/window/windowtexts.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QPushButton>
#include <QTimer>

namespace orvella {

namespace {

// When several kinds are due, the first listed here opens and the others wait until it closes.
constexpr WindowDialogs::Kind order[] = {WindowDialogs::Kind::Conflict, WindowDialogs::Kind::Error,
                                         WindowDialogs::Kind::Limit};

} // namespace

WindowDialogs::WindowDialogs(Store &store, MainWindowState &state, QWidget *window)
    : QObject(window)
    , m_store(store)
    , m_state(state)
    , m_window(window)
{
    connect(&store, &Store::pendingConflictChanged, this, &WindowDialogs::update);
    connect(&store, &Store::lastErrorChanged, this, &WindowDialogs::update);
    connect(&state, &MainWindowState::limitReasonChanged, this, &WindowDialogs::update);
    // Something may already be due before the signals were connected, and no change would announce
    // it.
    update();
}

WindowDialogs::~WindowDialogs()
{
    // Leaving the signed-in content takes its dialogs away without answering them.
    if (m_current) {
        // Cut off first, so that nothing the dialog emits while it is deleted reaches finished(),
        // which would clear the error or limit as if it had been answered.
        m_current->disconnect(this);
        delete m_current;
    }
}

std::optional<WindowDialogs::Kind> WindowDialogs::currentKind() const
{
    if (!m_current)
        return std::nullopt;
    return m_currentKind;
}

bool WindowDialogs::isDue(Kind kind) const
{
    switch (kind) {
    case Kind::Conflict:
        return m_store.pendingConflict().has_value();
    case Kind::Error:
        return m_store.lastError().has_value();
    case Kind::Limit:
        return m_state.limitReason().has_value();
    }
    return false;
}

void WindowDialogs::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    // Changes that came while held opened nothing, so releasing has to look for them now.
    if (!held)
        update();
}

void WindowDialogs::update()
{
    // A hold stops only the opening of a dialog. One already open still goes on to be refreshed or
    // closed below.
    if (!m_current && m_held)
        return;
    if (m_current) {
        if (isDue(m_currentKind)) {
            refreshTexts();
            return;
        }
        // Its source was cleared elsewhere: the dialog goes, and the next one may come.
        m_current->done(QDialog::Rejected);
        // done() emits finished(), whose handler queues the next update(), so this call looks no
        // further.
        return;
    }
    for (Kind kind : order) {
        if (isDue(kind)) {
            open(kind);
            return;
        }
    }
}

void WindowDialogs::open(Kind kind)
{
    QString title;
    switch (kind) {
    case Kind::Conflict:
        title = QString::fromUtf16(WindowTexts::conflictTitle);
        break;
    case Kind::Error:
        title = errorTitle();
        break;
    case Kind::Limit:
        title = QString::fromUtf16(WindowTexts::limitAlertTitle);
        break;
    }
    auto *dialog = new AlertDialog(title, m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_current = dialog;
    m_currentKind = kind;

    if (kind == Kind::Conflict) {
        dialog->setObjectName(QStringLiteral("conflictDialog"));
        dialog->setIgnoresCloseRequests(true);
        dialog->setMessage(QString::fromUtf16(WindowTexts::conflictMessage));
        // One role for both: every desktop's button layout keeps such buttons
        // in the order they were added, so "Keep my …" always comes first.
        QPushButton *mine = dialog->addButton(QString(), QDialogButtonBox::ActionRole);
        // refreshTexts() finds the button by this name and gives it its text, so the name must be
        // set before the call further down.
        mine->setObjectName(QStringLiteral("keepMine"));
        QPushButton *online = dialog->addButton(QString::fromUtf16(WindowTexts::keepOnlineButton),
                                                QDialogButtonBox::ActionRole);
        online->setObjectName(QStringLiteral("keepOnline"));
        // It throws the offline edits away: worded in the warning colour.
        QPalette warning = online->palette();
        warning.setColor(QPalette::ButtonText, paletteOf(*dialog).overdue);
        online->setPalette(warning);
        // Both answers clear the conflict first, which closes the dialog.
        connect(mine, &QPushButton::clicked, this,
                [this] { spawn(this, m_store.resolveConflictKeepingMine()); });
        connect(online, &QPushButton::clicked, this,
                [this] { spawn(this, m_store.resolveConflictKeepingOnline()); });
    } else {
        dialog->setObjectName(kind == Kind::Error ? QStringLiteral("errorAlert")
                                                  : QStringLiteral("limitAlert"));
        QPushButton *ok =
            dialog->addButton(QString::fromUtf16(WindowTexts::alertButton), QDialogButtonBox::AcceptRole);
        ok->setDefault(true);
        connect(dialog->buttons(), &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    }
    // Runs after m_current, m_currentKind and the buttons are set, all of which it uses, and
    // before open(), so the dialog first shows with its texts complete.
    refreshTexts();
    // The kind is captured by value, so finished() clears the source this dialog was opened for.
    connect(dialog, &QDialog::finished, this, [this, kind] { finished(kind); });
    dialog->open();
    dialog->activateWindow();
    RaisedDialog::takeKeyboardOnceShown(*dialog);
}

void WindowDialogs::refreshTexts()
{
    switch (m_currentKind) {
    case Kind::Conflict: {
        // The count is read again on each change, so edits queued while the dialog is open alter
        // the button's text.
        const qint64 queued = m_store.pendingConflict() ? m_store.pendingConflict()->queuedEdits : 0;
        m_current->findChild<QPushButton *>(QStringLiteral("keepMine"))
            ->setText(WindowTexts::keepMineButton(queued));
        break;
    }
    case Kind::Error:
        // An open alert can be handed a newer error of another origin, so the title is renewed
        // along with the message.
        m_current->setTitle(errorTitle());
        m_current->setMessage(WindowTexts::alertText(m_store.lastError().value_or(QString())));
        break;
    case Kind::Limit:
        m_current->setMessage(WindowTexts::alertText(m_state.limitReason().value_or(QString())));
        break;
    }
}

QString WindowDialogs::errorTitle() const
{
    switch (m_store.lastErrorOrigin()) {
    case ErrorOrigin::Service:
        // Service errors take the general title at the end, as would any value the switch does not
        // name.
        break;
    case ErrorOrigin::Reply:
        return QString::fromUtf16(WindowTexts::replyAlertTitle);
    case ErrorOrigin::ThisComputer:
        return QString::fromUtf16(WindowTexts::thisComputerAlertTitle);
    }
    return QString::fromUtf16(WindowTexts::errorAlertTitle);
}

void WindowDialogs::finished(Kind kind)
{
    // Emptied before the source is cleared: the clearing can lead back into update() through the
    // change signal, which must not take this dialog for one still open.
    m_current = nullptr;
    // Whatever closed an alert, its source is emptied; a second clear finds nothing.
    if (kind == Kind::Error)
        m_store.clearError();
    else if (kind == Kind::Limit)
        m_state.setLimitReason(std::nullopt);
    // The next dialog opens once this one has gone.
    QTimer::singleShot(0, this, &WindowDialogs::update);
    Q_EMIT closed();
}

} // namespace orvella
