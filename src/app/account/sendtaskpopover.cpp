#include "app/account/sendtaskpopover.h"

#include "kit/controls/comboaccess.h"
#include "kit/controls/roleaccess.h"

#include "api/apiclient.h"
#include "app/account/peopletexts.h"
#include "app/context/applog.h"
#include "app/context/clientfactory.h"
#include "app/context/windowcontext.h"
#include "kit/theme/formstyle.h"
#include "kit/chrome/screenplacement.h"
#include "app/context/clientfactory.h"
#include "app/context/windowcontext.h"
#include "kit/controls/defaultkey.h"
#include "kit/text/outsidetext.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "model/peoplewords.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr int popoverWidth = 300;

} // namespace

SendTaskPopover::SendTaskPopover(ClientFactory &clients, Item item, std::function<void()> onSent,
                                 QWidget *parent)
    : QWidget(parent, Qt::Popup)
    , m_clients(clients)
    , m_item(std::move(item))
    , m_onSent(std::move(onSent))
{
    setFixedWidth(popoverWidth);
    setAutoFillBackground(true);

    m_nobody = new ToneLabel(PeopleWords::empty.toString(), systemFont(12), &Palette::muted, this);
    m_nobody->setObjectName(u"nobody"_s);
    m_nobody->setWordWrap(true);

    m_form = new QWidget(this);
    auto *pickerRow = new QHBoxLayout;
    pickerRow->setContentsMargins(0, 0, 0, 0);
    auto *pickerLabel = new QLabel(u"Send to"_s, m_form);
    m_picker = new QComboBox(m_form);
    m_picker->setObjectName(u"picker"_s);
    pickerLabel->setBuddy(m_picker);
    nameChoiceBox(m_picker, pickerLabel->text());
    pickerRow->addWidget(pickerLabel);
    pickerRow->addWidget(m_picker, 1);

    m_note = new QLineEdit(m_form);
    m_note->setObjectName(u"note"_s);
    m_note->setPlaceholderText(PeopleTexts::sendPlaceholder.toString());
    // Named by the only words the screen shows for it.
    m_note->setAccessibleName(m_note->placeholderText());

    auto *hint = new ToneLabel(PeopleTexts::sendHint.toString(), systemFont(11), &Palette::muted, m_form);
    hint->setWordWrap(true);
    m_refusalLine = new ToneLabel(QString(), systemFont(11), &Palette::overdue, m_form);
    m_refusalLine->setObjectName(u"refusal"_s);
    m_refusalLine->setWordWrap(true);

    m_send = new QPushButton(u"Send"_s, m_form);
    m_send->setObjectName(u"send"_s);
    m_send->setDefault(true);
    m_send->setAutoDefault(false);
    auto *sendRow = new QHBoxLayout;
    sendRow->setContentsMargins(0, 0, 0, 0);
    sendRow->addStretch();
    sendRow->addWidget(m_send);

    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(10);
    form->addLayout(pickerRow);
    form->addWidget(m_note);
    form->addWidget(hint);
    form->addWidget(m_refusalLine);
    form->addLayout(sendRow);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    layout->addWidget(m_nobody);
    layout->addWidget(m_form);

    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_people.size())
            m_chosen = m_people.at(index).id;
        showState();
    });
    connect(m_note, &QLineEdit::textEdited, this, [this](const QString &text) { m_message = text; });
    connect(m_send, &QPushButton::clicked, this, &SendTaskPopover::send);
    m_picker->installEventFilter(this);
    m_picker->view()->installEventFilter(this);
    m_send->installEventFilter(this);
    showState();
    // A screen reader meets the popover as a dialog, and the keyboard lands
    // in it as it opens: on the person to send to.
    exposeAsWindow(this, QAccessible::Dialog);
    setAccessibleName(pickerLabel->text());
    m_picker->setFocus(Qt::PopupFocusReason);
}

SendTaskPopover::~SendTaskPopover() = default;

SendTaskPopover *SendTaskPopover::open(const WindowContext &context, const Item &item, QWidget *anchor)
{
    Store *store = &context.store;
    auto *popover = new SendTaskPopover(
        context.clients, item, [store] { spawn(store, store->refresh(false)); }, anchor);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->adjustSize();
    if (anchor)
        placePopup(*popover, *anchor);
    popover->show();
    return popover;
}

void SendTaskPopover::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every showing asks again.
    spawn(this, load());
}

void SendTaskPopover::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The people, a refusal or a busy line change the height: the popover
    // stays whole on the screen, flipping above its button where need be.
    if (QWidget *anchor = parentWidget(); anchor && isVisible())
        placePopup(*this, *anchor);
}

void SendTaskPopover::keyPressEvent(QKeyEvent *event)
{
    // Return reads as "done typing" in the note and as "this one" on the
    // picker: it sends nothing, from anywhere. Send is pressed, or Space
    // presses it while it has the keyboard.
    if (isDefaultKey(*event)) {
        event->accept();
        return;
    }
    // The Escape that closed the picker's open list comes on to the popover
    // as the popup below: it has done its work.
    if (std::exchange(m_listCancelled, false) && event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SendTaskPopover::eventFilter(QObject *watched, QEvent *event)
{
    // Qt closes the picker's open list on Escape before the key itself is
    // sent, and sends it to the popup left open, this one: at once, or,
    // with a screen reader listening, once the reader has had it, turns
    // later.
    if (watched == m_picker->view() && event->type() == QEvent::Show)
        m_listCancelled = false;
    if (watched == m_picker->view() && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel) && m_picker->view()->isVisible())
        m_listCancelled = true;
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_send && isDefaultKey(*key))
        return true;
    // Typing on the closed picker would choose a person by their first
    // letters: a note typed there goes into the note instead, and the person
    // changes only when the user chooses one.
    const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (watched == m_picker && typing && key->key() != Qt::Key_Space) {
        m_note->setFocus(Qt::OtherFocusReason);
        QKeyEvent typed(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                        ushort(key->count()));
        QCoreApplication::sendEvent(m_note, &typed);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SendTaskPopover::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // A popup has no frame of its own from the window manager: the edge the
    // tray's panel has sets it off from the window it opens over.
    QPainter painter(this);
    painter.setPen(QPen(controlEdge(paletteOf(*this)), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

QCoro::Task<> SendTaskPopover::load()
{
    const QPointer self(this);
    const quint64 ticket = ++m_loads;
    ClientFactory &clients = m_clients;
    QList<Person> people;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        people = (co_await client->people()).people;
    } catch (...) {
        qCWarning(lcApp).noquote() << "loading people to send to failed:" << loggedReason();
        // A list that cannot be had reads as nobody to send to.
        people.clear();
    }
    // Only the latest showing's answer counts.
    if (!self || ticket != m_loads)
        co_return;
    m_people = std::move(people);
    m_chosen = m_people.isEmpty() ? QString() : m_people.first().id;
    m_loaded = true;
    {
        const QSignalBlocker quiet(m_picker);
        m_picker->clear();
        for (const Person &person : std::as_const(m_people))
            m_picker->addItem(person.name, person.id);
        m_picker->setCurrentIndex(m_people.isEmpty() ? -1 : 0);
    }
    showState();
    adjustSize();
}

void SendTaskPopover::send()
{
    if (m_busy || m_chosen.isEmpty())
        return;
    m_busy = true;
    m_refusal.reset();
    showState();
    // The values as they are now: later edits do not reach this request.
    spawn(this, deliver(QPointer(this), m_clients, m_chosen, m_item.id(), m_message, m_onSent));
}

QCoro::Task<> SendTaskPopover::deliver(QPointer<SendTaskPopover> self, ClientFactory &clients, QString to,
                                       QString itemID, QString message, std::function<void()> onSent)
{
    std::optional<QString> refusal;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        co_await client->sendTask(to, itemID, message);
    } catch (const ShareRefusal &error) {
        refusal = error.message();
    } catch (...) {
        qCWarning(lcApp).noquote() << "sending an item failed:" << loggedReason();
        refusal = PeopleTexts::tryAgain.toString();
    }
    if (!refusal) {
        // Runs whether or not the popover is still there.
        if (onSent)
            onSent();
        if (self) {
            self->m_busy = false;
            self->close();
        }
        co_return;
    }
    if (!self)
        co_return;
    self->m_refusal = refusal;
    self->m_busy = false;
    self->showState();
}

void SendTaskPopover::showState()
{
    const bool nobody = m_loaded && m_people.isEmpty();
    m_nobody->setVisible(nobody);
    m_form->setVisible(!nobody);
    showOutsideText(*m_refusalLine, m_refusal.value_or(QString()));
    m_refusalLine->setVisible(m_refusal.has_value());
    m_send->setEnabled(!m_busy && !m_chosen.isEmpty());
}

} // namespace orvella
