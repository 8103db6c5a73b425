// The people pane as a whole: its layout, the loading of the picture, the
// display name and the removal of a connected person.

#include "app/account/peoplepane.h"

#include "api/apiclient.h"
#include "app/account/peoplerowlist.h"
#include "app/account/peopletexts.h"
#include "app/context/applog.h"
#include "app/context/clientfactory.h"
#include "app/context/windowcontext.h"
#include "kit/theme/formstyle.h"
#include "kit/chrome/paneheading.h"
#include "kit/controls/announcer.h"
#include "kit/controls/roleaccess.h"
#include "kit/controls/divider.h"
#include "kit/text/outsidetext.h"
#include "kit/theme/helpstyle.h"
#include "model/peoplewords.h"
#include "model/servicetext.h"
#include "platform/spawn.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace orvella {

PeoplePane::PeoplePane(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_clients(context.clients)
{
    // Named by its heading, the pane is said as the keyboard comes into it.
    setAccessibleName(PeopleWords::title.toString());
    exposeAsGroup(this);
    auto *content = new QWidget;
    content->setObjectName(u"peopleContent"_s);

    m_failure = new QWidget(content);
    m_failure->setObjectName(u"loadFailure"_s);
    auto *failureRow = new QHBoxLayout(m_failure);
    failureRow->setContentsMargins(0, 0, 0, 0);
    failureRow->addWidget(new SymbolView(u"wifi.slash"_s, 16, &Palette::muted, m_failure));
    failureRow->addWidget(
        new ToneLabel(PeopleTexts::loadFailed.toString(), systemFont(13), &Palette::muted, m_failure));
    failureRow->addStretch();

    // The prompt and m_named take turns: showState shows the first when the profile still needs a
    // name, the second when it does not, and neither until a load has succeeded.
    m_namePrompt = buildNamePrompt();
    m_namePrompt->setParent(content);
    m_named = new QWidget(content);
    auto *named = new QVBoxLayout(m_named);
    named->setContentsMargins(0, 0, 0, 0);
    named->setSpacing(20);
    named->addWidget(buildInviteBlock());
    named->addWidget(buildPeopleBlock());
    named->addWidget(buildInvitesBlock());
    named->addWidget(buildNameBlock());

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    column->addWidget(m_failure);
    column->addWidget(m_namePrompt);
    column->addWidget(m_named);
    column->addStretch();

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"peopleScroll"_s);
    // Tab goes to the controls inside, and the area scrolls to them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the area, so its labels wrap and scrolling is vertical only.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which turns the fill on for the widget it is given; otherwise
    // the content would cover the pane's background.
    content->setAutoFillBackground(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(new Divider(this));
    layout->addWidget(scroll, 1);

    applyColours();
    // Comes last because it writes to the fields, buttons and labels the build methods created,
    // whose pointers are null before that.
    showState();
}

PeoplePane::~PeoplePane() = default;

QWidget *PeoplePane::buildHeader()
{
    auto *header = new QWidget(this);
    auto *title =
        new ToneLabel(PeopleWords::title.toString(), systemFont(15, QFont::DemiBold), &Palette::text, header);
    auto *blurb = new ToneLabel(PeopleWords::blurb.toString(), systemFont(12), &Palette::muted, header);
    blurb->setWordWrap(true);
    auto *lines = new QVBoxLayout(header);
    lines->setContentsMargins(20, 12, 20, 12);
    lines->setSpacing(4);
    lines->addWidget(title);
    lines->addWidget(blurb);
    markPaneHeading(header);
    return header;
}

QLineEdit *PeoplePane::nameFieldWidget(QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(PeopleWords::namePlaceholder.toString());
    field->setAccessibleName(PeopleWords::namePlaceholder.toString());
    field->setMaximumWidth(260);
    // Listens to textEdited, which setText does not emit. With textChanged, showState filling the
    // field would count as typing and throw away m_nameAsGiven.
    connect(field, &QLineEdit::textEdited, this, &PeoplePane::nameTyped);
    return field;
}

QWidget *PeoplePane::buildNamePrompt()
{
    auto *prompt = new QWidget;
    prompt->setObjectName(u"namePrompt"_s);
    auto *title = new ToneLabel(PeopleWords::namePromptTitle.toString(), systemFont(13, QFont::DemiBold),
                                &Palette::text, prompt);
    auto *body =
        new ToneLabel(PeopleWords::namePromptBody.toString(), systemFont(12), &Palette::muted, prompt);
    body->setWordWrap(true);
    m_promptField = nameFieldWidget(prompt);
    m_promptField->setObjectName(u"promptName"_s);
    m_promptSave = new QPushButton(u"Save"_s, prompt);
    m_promptSave->setObjectName(u"promptSave"_s);
    m_promptRefusal = new ToneLabel(QString(), systemFont(12), &Palette::overdue, prompt);
    m_promptRefusal->setObjectName(u"promptRefusal"_s);
    m_promptRefusal->setWordWrap(true);

    auto *row = new QHBoxLayout;
    row->addWidget(m_promptField, 1);
    row->addWidget(m_promptSave);
    row->addStretch();
    auto *layout = new QVBoxLayout(prompt);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(title);
    layout->addWidget(body);
    layout->addLayout(row);
    layout->addWidget(m_promptRefusal);
    connect(m_promptSave, &QPushButton::clicked, this, [this] { spawn(this, saveName()); });
    // Return goes through the button's click, which does nothing while the button is disabled, so
    // a blank name or a second save is held back here too.
    connect(m_promptField, &QLineEdit::returnPressed, m_promptSave, &QPushButton::click);
    return prompt;
}

QWidget *PeoplePane::buildNameBlock()
{
    auto *block = new QWidget;
    block->setObjectName(u"nameBlock"_s);
    auto *heading = new ToneLabel(PeopleTexts::nameHeading.toString(), systemFont(12, QFont::DemiBold),
                                  &Palette::text, block);
    m_blockField = nameFieldWidget(block);
    m_blockField->setObjectName(u"blockName"_s);
    m_blockSave = new QPushButton(u"Save"_s, block);
    m_blockSave->setObjectName(u"blockSave"_s);
    m_blockRefusal = new ToneLabel(QString(), systemFont(12), &Palette::overdue, block);
    m_blockRefusal->setObjectName(u"blockRefusal"_s);
    m_blockRefusal->setWordWrap(true);

    auto *row = new QHBoxLayout;
    row->addWidget(m_blockField, 1);
    row->addWidget(m_blockSave);
    row->addStretch();
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(heading);
    layout->addLayout(row);
    layout->addWidget(m_blockRefusal);
    connect(m_blockSave, &QPushButton::clicked, this, [this] { spawn(this, saveName()); });
    connect(m_blockField, &QLineEdit::returnPressed, m_blockSave, &QPushButton::click);
    return block;
}

void PeoplePane::nameTyped(const QString &text)
{
    // The prompt and the name block edit the one name.
    m_nameField = text;
    // From the first keystroke on, what Save sends is the text in the field and no longer the name
    // as the service gave it.
    m_nameAsGiven.reset();
    showState();
}

void PeoplePane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as a minimised window being
    // restored, and do not load again.
    if (!event->spontaneous())
        spawn(this, load());
}

// Loads may overlap, so each takes a rising ticket. If load 2 lands first, m_landed becomes 2 and
// load 1 is dropped when it arrives, whether it succeeded or failed; if load 1 lands first, load 2
// still replaces it.
QCoro::Task<> PeoplePane::load()
{
    // The pane may be destroyed during a co_await. Members are therefore copied to locals
    // beforehand, and afterwards self is checked before a member is touched.
    const QPointer self(this);
    const quint64 ticket = ++m_loads;
    ClientFactory &clients = m_clients;
    std::optional<PeopleSnapshot> snapshot;
    try {
        // Held in the coroutine's frame so that the client lives until its answer is in.
        const std::unique_ptr<APIClient> client = co_await clients.make();
        snapshot = co_await client->people();
    } catch (...) {
        qCWarning(lcApp).noquote() << "loading people failed:" << loggedReason();
        snapshot.reset();
    }
    // A load that started earlier never overwrites one that started later.
    if (!self || ticket < m_landed)
        co_return;
    m_landed = ticket;
    if (!snapshot) {
        // What was shown stays, under the failure line.
        m_loadFailed = true;
        showState();
        co_return;
    }
    m_loadFailed = false;
    // Only an empty field is filled, so a reload does not overwrite a name being typed. A field
    // the user has emptied is filled again by the next load.
    if (m_nameField.isEmpty()) {
        const QString given = PeopleTexts::prefilledName(m_nameField, snapshot->profile);
        m_nameField = ServiceText::shownLine(given, ServiceText::nameLimit);
        m_nameAsGiven = given;
    }
    m_snapshot = std::move(snapshot);
    // The invitation shown is no longer out (cancelled here or elsewhere,
    // used, expired): its code, link and Copy would offer a dead invitation.
    if (m_minted && !PeopleTexts::stillOut(*m_minted, m_snapshot->invites)) {
        m_minted.reset();
        m_copied = false;
    }
    showState();
}

QCoro::Task<> PeoplePane::saveName()
{
    // A save asked for while one is running is dropped, not queued.
    if (m_busy)
        co_return;
    const QPointer self(this);
    m_busy = true;
    m_nameRefusal.reset();
    // Runs before the request so that both Save buttons turn off and an earlier refusal disappears
    // at once.
    showState();
    ClientFactory &clients = m_clients;
    // Sent as typed: spaces and all.
    const QString name = m_nameAsGiven.value_or(m_nameField);
    // Carried out of the handlers because C++ does not allow co_await inside a catch block, and
    // the reload has to come before the announcement. A refusal brings its own message; other
    // errors are logged and become a general one.
    std::optional<QString> failure;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        co_await client->setDisplayName(name);
    } catch (const PeopleRefusal &error) {
        failure = error.message();
    } catch (...) {
        qCWarning(lcApp).noquote() << "saving a name failed:" << loggedReason();
        failure = PeopleTexts::tryAgain.toString();
    }
    if (!self)
        co_return;
    // Without a word the field would read as saved although it was not.
    m_nameRefusal = failure;
    // The reload also follows a failed save. The pane stays busy until it is done, so Save cannot
    // start again on the old picture. Setting the refusal first lets the reload's showState show
    // it already.
    co_await load();
    if (!self)
        co_return;
    m_busy = false;
    showState();
    // The refusal under the field is spoken as it shows, the keyboard being
    // on the field above it.
    if (failure)
        announceText(this, shownText(*failure, TextPlace::Lines));
    else
        announceText(this, PeopleTexts::nameSaved.toString());
}

void PeoplePane::askToRemove(const Person &person)
{
    // One question at a time: the box deletes itself when closed, and m_confirmation, a QPointer,
    // then turns null and lets the next one through.
    if (m_confirmation)
        return;
    m_confirmRemove = person;
    // The name is another person's own words: the alert shows it as plain text.
    auto *box = new AlertDialog(PeopleTexts::removeTitle(person.name), this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setMessage(PeopleTexts::removeMessage.toString());
    QPushButton *removeButton = box->addButton(PeopleWords::remove.toString(), QDialogButtonBox::DestructiveRole);
    removeButton->setObjectName(u"confirmRemove"_s);
    QPushButton *keep = box->addAnswer(u"Keep"_s, QDialogButtonBox::RejectRole);
    keep->setObjectName(u"keep"_s);
    // Return answers Keep, so a stray key press removes nobody.
    keep->setDefault(true);
    m_confirmation = box;
    connect(removeButton, &QPushButton::clicked, this, [this] { spawn(this, remove()); });
    // Giving up on the question forgets the person, so a later remove() finds nothing to do.
    connect(box, &QDialog::rejected, this, [this] { m_confirmRemove.reset(); });
    box->open();
}

QCoro::Task<> PeoplePane::remove()
{
    if (!m_confirmRemove)
        co_return;
    const QPointer self(this);
    // Copied and cleared before the box closes. Closing a visible QDialog rejects it, which resets
    // m_confirmRemove through the connection made in askToRemove, so reading the person afterwards
    // would find nothing. Clearing it also makes a second call return at once.
    const Person person = *m_confirmRemove;
    m_confirmRemove.reset();
    if (m_confirmation)
        m_confirmation->close();
    ClientFactory &clients = m_clients;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        co_await client->removePerson(person.id);
    } catch (...) {
        qCWarning(lcApp).noquote() << "removing a person failed:" << loggedReason();
        // The reload shows the person still there when the service kept them.
    }
    // The request runs to its end without the pane, but load() works on members and needs it
    // alive.
    if (self)
        co_await load();
}

// Brings the widgets in line with the members and can be called after any change to them. The
// order of steps matters for the keyboard: a new place for it has to be visible before the old one
// is hidden or disabled.
void PeoplePane::showState()
{
    // A guarded pointer, since the widget may be deleted while the pane is updated; then no heir
    // is looked for. The guard below runs on leaving the method, after the invite block and lists
    // are updated, so it judges their final state.
    const QPointer<QWidget> hadKeyboard = QApplication::focusWidget();
    const auto keepKeyboard = qScopeGuard([this, hadKeyboard] {
        // Left to Qt the keyboard moves on to the next control: the name field
        // with its text selected, or a person's Remove.
        if (QWidget *heir = hadKeyboard ? keyboardHeirOf(hadKeyboard) : nullptr)
            heir->setFocus(Qt::OtherFocusReason);
    });
    // A Save turning off as it saves hands the keyboard to its field first;
    // left to Qt it would move on past the pane's end and out of the pane.
    if (m_busy)
        for (auto [save, field] : {std::pair {m_promptSave, m_promptField}, std::pair {m_blockSave, m_blockField}})
            if (save->hasFocus() && field->isVisibleTo(this))
                field->setFocus(Qt::OtherFocusReason);
    m_failure->setVisible(m_loadFailed);
    for (QLineEdit *field : {m_promptField, m_blockField}) {
        // Setting equal text again would send the cursor to the end, which would disturb someone
        // typing in the middle of the name.
        if (field->text() != m_nameField)
            field->setText(m_nameField);
    }
    // False as long as nothing has been loaded, which hides the prompt as well as the named part.
    const bool needsName = m_snapshot && m_snapshot->profile.needsName;
    // Shown before the prompt is hidden, because the name field below can take the keyboard only
    // once its block is visible.
    m_named->setVisible(m_snapshot && !needsName);
    // A name saved from the prompt: the keyboard goes on to the name's own
    // field before the prompt goes, rather than out of the pane with it.
    if (!needsName && m_namePrompt->isVisible() && m_namePrompt->isAncestorOf(QApplication::focusWidget()) &&
        m_blockField->isVisibleTo(this))
        m_blockField->setFocus(Qt::OtherFocusReason);
    m_namePrompt->setVisible(needsName);
    m_promptSave->setEnabled(!m_busy && PeopleTexts::hasText(m_nameField));
    // Unlike the prompt's Save, this one stays on when the field is empty.
    m_blockSave->setEnabled(!m_busy);
    // Both lines get the same refusal; the one inside the visible part is the one seen.
    for (ToneLabel *line : {m_promptRefusal, m_blockRefusal}) {
        showOutsideText(*line, m_nameRefusal.value_or(QString()));
        line->setVisible(m_nameRefusal.has_value());
    }
    showInviteBlock();
    showLists();
}

QWidget *PeoplePane::keyboardHeirOf(const QWidget *leaving) const
{
    // Still visible and enabled, the widget keeps the keyboard and needs no heir.
    if (leaving->isVisibleTo(this) && leaving->isEnabled())
        return nullptr;
    const auto shown = [this](QWidget *widget) {
        return widget->isVisibleTo(this) ? widget : nullptr;
    };
    if (leaving == m_connect)
        return m_codeField;
    // After an invitation is made, Copy is the next thing to press; if none is shown, the keyboard
    // goes to the code field. The cast gives both branches one type, as a button and a line edit
    // pointer do not convert to each other.
    if (leaving == m_invite)
        return m_copy->isVisibleTo(this) ? static_cast<QWidget *>(m_copy) : m_codeField;
    // Either Save leads to whichever name field is showing, since a save from the prompt may have
    // replaced the prompt with the name block.
    if (leaving == m_promptSave || leaving == m_blockSave) {
        if (QWidget *field = shown(m_promptField))
            return field;
        return shown(m_blockField);
    }
    // For other widgets the choice is left to Qt.
    return nullptr;
}

void PeoplePane::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
}

} // namespace orvella
