#include "app/context/alertdialog.h"

#include "app/context/dialogframe.h"
#include "kit/text/outsidetext.h"
#include "kit/text/wrappinglabel.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace orvella {

namespace {

QLabel *titleLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    showOutsideText(*label, text);
    return label;
}

} // namespace

AlertDialog::AlertDialog(const QString &title, QWidget *window)
    : QDialog(window)
    , m_title(titleLabel(title, this))
    , m_message(new WrappingLabel)
    , m_messageArea(new QScrollArea(this))
    , m_buttons(new QDialogButtonBox(Qt::Horizontal, this))
{
    useDialogFrame(*this);
    setWindowModality(Qt::WindowModal);
    // The question is the alert's first line; the window manager's title bar
    // names only the program, as a question of any length would be cut there.
    // Screen readers take the question as the alert's name.
    setWindowTitle(QCoreApplication::applicationName());
    setAccessibleName(shownText(title, TextPlace::OneLine));
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFont(systemFont(13, QFont::Bold));
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setFont(systemFont(11));
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_messageArea->setObjectName(QStringLiteral("messageArea"));
    m_messageArea->setFrameShape(QFrame::NoFrame);
    m_messageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_messageArea->setWidget(m_message);
    m_messageArea->viewport()->setAutoFillBackground(false);
    m_messageArea->setFocusPolicy(Qt::NoFocus);
    m_messageArea->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(8);
    layout->addWidget(m_title);
    layout->addWidget(m_messageArea);
    layout->addSpacing(8);
    layout->addWidget(m_buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    fitWidth();
}

int AlertDialog::titleWidth() const
{
    // One line for the title when the widest alert holds it.
    const int advance = m_title->fontMetrics().horizontalAdvance(m_title->text()) + 2;
    return std::clamp(advance, narrowest, widest);
}

void AlertDialog::fitWidth()
{
    // The message takes the title's width.
    const int width = titleWidth();
    m_title->setFixedWidth(width);
    m_message->setFixedWidth(width);
}

void AlertDialog::setMessage(const QString &message)
{
    showOutsideText(*m_message, message);
    m_message->setWordWrap(true);
    const QFontMetrics metrics(m_message->font());
    // A message of more than a handful of lines widens before it grows taller.
    const int titled = titleWidth();
    const bool wide = m_message->heightForWidth(titled) > 8 * metrics.lineSpacing();
    const int width = wide ? wideMessageWidth : titled;
    const int height = m_message->heightForWidth(width);
    m_message->setFixedSize(width, height);
    m_title->setFixedWidth(width);
    const bool scrolls = height > tallestMessage;
    const int bar = scrolls ? m_messageArea->verticalScrollBar()->sizeHint().width() : 0;
    m_messageArea->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Tab stops on the message only where the keys have something to scroll.
    m_messageArea->setFocusPolicy(scrolls ? Qt::StrongFocus : Qt::NoFocus);
    m_messageArea->setFixedSize(width + bar, std::min(height, tallestMessage));
    m_messageArea->setVisible(!message.isEmpty());
}

QPushButton *AlertDialog::addAnswer(const QString &text, QDialogButtonBox::ButtonRole role)
{
    QPushButton *button = addButton(text, role);
    const bool rejects = role == QDialogButtonBox::RejectRole || role == QDialogButtonBox::NoRole;
    if (rejects)
        connect(button, &QPushButton::clicked, this, &AlertDialog::reject);
    else
        connect(button, &QPushButton::clicked, this, &QDialog::accept);
    return button;
}

QString AlertDialog::message() const
{
    return m_message->text();
}

void AlertDialog::setTitle(const QString &title)
{
    if (title == m_title->text())
        return;
    showOutsideText(*m_title, title);
    setAccessibleName(shownText(title, TextPlace::OneLine));
    // The message follows the title's width.
    setMessage(message());
}

QString AlertDialog::title() const
{
    return m_title->text();
}

QPushButton *AlertDialog::addButton(const QString &text, QDialogButtonBox::ButtonRole role)
{
    // Menu-style mnemonics would eat a "&" of the text.
    QString shown = text;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QPushButton *button = m_buttons->addButton(shown, role);
    if (role == QDialogButtonBox::DestructiveRole) {
        // The answer that destroys reads as such, in the warning colour of the scheme shown.
        button->setProperty("destructive", true);
        colourDestructive();
    }
    return button;
}

void AlertDialog::colourDestructive()
{
    const QColor warning = paletteOf(*this).overdue;
    for (QAbstractButton *button : m_buttons->buttons()) {
        if (!button->property("destructive").toBool())
            continue;
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, warning);
        if (palette != button->palette())
            button->setPalette(palette);
    }
}

void AlertDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        colourDestructive();
}

void AlertDialog::reject()
{
    if (!m_ignoresClose)
        QDialog::reject();
}

void AlertDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The keyboard starts on the default answer, never on the first button
    // in the row, which may be the one that deletes: Return or Space at once
    // then does what the dialog offers as safe.
    for (QAbstractButton *button : m_buttons->buttons())
        if (auto *push = qobject_cast<QPushButton *>(button); push && push->isDefault() && push->isEnabled())
            push->setFocus(Qt::OtherFocusReason);
}

void AlertDialog::closeEvent(QCloseEvent *event)
{
    if (m_ignoresClose) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace orvella
