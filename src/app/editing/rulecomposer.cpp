/*
 * Builds a small form that turns a few pickers and two text fields into a rule and asks the store
 * to create it. Pickers and fields hold the input, and `draft()` reads it from them on demand.
 * Each change is written to a kept draft when one is attached, while changes to the action, value
 * or reason also recompute which controls are shown and enabled. Creating runs as a coroutine: the
 * form goes busy, waits for the store, then either calls the created callback or shows the store's
 * error. Since the form can be destroyed during that wait or inside a callback, the code after
 * those points checks for it first.
 */
#include "app/editing/rulecomposer.h"

#include "kit/controls/comboaccess.h"
#include "kit/controls/defaultkey.h"
#include "kit/drawing/drawing.h"
#include "kit/text/outsidetext.h"
#include "kit/text/wrappinglabel.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "model/whitespace.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Pairs an enum value with its caption. The label is only a view, so it must point at text that
// outlives the table, as the string literals below do.
template<typename E>
struct Option
{
    E value;
    QStringView label;
};

// The pickers offer their options in this order. "Move it to…" comes last,
// unlike in the action's own list of cases.
constexpr Option<RuleAction> actionOptions[] = {
    {RuleAction::Exclude, u"Never suggest it"},
    {RuleAction::AlwaysKeep, u"Always keep it"},
    {RuleAction::Boost, u"Mark it high priority"},
    {RuleAction::Recategorize, u"Move it to…"},
};

// Offered only while the action is `Recategorize`; `updateState()` hides this picker for the other
// actions.
constexpr Option<Section> targetOptions[] = {
    {Section::Action, u"Action items"},
    {Section::Waiting, u"Waiting on"},
    {Section::Note, u"Notes"},
};

constexpr Option<RuleField> fieldOptions[] = {
    {RuleField::Title, u"title"},       {RuleField::Source, u"who"},
    {RuleField::Section, u"list"},      {RuleField::Channel, u"came from"},
    {RuleField::Priority, u"priority"}, {RuleField::DueRelative, u"when due"},
};

constexpr Option<RuleOp> opOptions[] = {
    {RuleOp::Contains, u"contains"},
    {RuleOp::Equals, u"is"},
    {RuleOp::NotEquals, u"is not"},
};

constexpr qreal whenTextSize = 13;
constexpr qreal errorSize = 12;

// A picker whose title is its accessible name only.
template<typename E, std::size_t N>
QComboBox *picker(const QString &title, const Option<E> (&options)[N], E initial, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    nameChoiceBox(box, title);
    // The enum value is stored as the item's data, so the code looks options up by value and the
    // tables can be reordered without changing what a choice means.
    for (const Option<E> &option : options)
        box->addItem(option.label.toString(), int(option.value));
    box->setCurrentIndex(box->findData(int(initial)));
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

// Reads back the number `picker()` stored. With no current item the data is invalid and converts
// to 0, so the box must have a selection for the result to mean anything.
template<typename E>
E chosen(const QComboBox &box)
{
    return E(box.currentData().toInt());
}

QLineEdit *textField(const QString &placeholder, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setFrame(true);
    return field;
}

// Changes one role on a copy of the widget's palette and leaves the other roles as they were. The
// colour is set for the active, inactive and disabled groups alike.
void setForeground(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// The form's two buttons: the prominent one filled with the accent colour,
// the plain one only its words.
class FormButton : public QAbstractButton
{
public:
    enum class Style { Prominent, Plain };

    FormButton(const QString &text, Style style, QWidget *parent)
        : QAbstractButton(parent)
        , m_style(style)
    {
        setText(text);
        setAccessibleName(text);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // The text plus padding on both sides. A text 70 wide and 16 high gives 94 by 26 when
    // prominent (12 each side) and 82 by 26 when plain (6 each side).
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const int horizontal = m_style == Style::Prominent ? 12 : 6;
        return {metrics.horizontalAdvance(text()) + 2 * horizontal, metrics.height() + 2 * 5};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &colours = paletteOf(*this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by one because the focus ring's pen is 2 wide and centred on this edge: half of it
        // falls outside the frame and would otherwise be cut off by the widget's bounds.
        const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
        QColor textColour;
        if (m_style == Style::Prominent) {
            QColor fill = isEnabled() ? colours.accent : colours.border;
            if (isDown())
                fill = fill.darker(115);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(frame, 6, 6);
            textColour = isEnabled() ? colours.surface : colours.faint;
        } else {
            textColour = isEnabled() ? colours.muted : colours.faint;
            if (isDown())
                textColour = colours.text;
        }
        if (hasFocus() && showsFocusRing(this)) {
            painter.setBrush(Qt::NoBrush);
            // On the accent fill an accent ring would not show.
            painter.setPen(QPen(m_style == Style::Prominent ? colours.text : colours.accent, 2));
            painter.drawRoundedRect(frame, 6, 6);
        }
        painter.setPen(textColour);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }

private:
    Style m_style;
};

} // namespace

RuleComposer::RuleComposer(Store &store, std::function<void()> onCreated, std::function<void()> onCancel,
                           QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_onCreated(std::move(onCreated))
    , m_onCancel(std::move(onCancel))
    , m_action(picker(u"Action"_s, actionOptions, RuleAction::Exclude, this))
    , m_target(picker(u"Move to"_s, targetOptions, Section::Note, this))
    , m_when(new QLabel(u"when"_s, this))
    , m_field(picker(u"Field"_s, fieldOptions, RuleField::Title, this))
    , m_op(picker(u"Operator"_s, opOptions, RuleOp::Contains, this))
    , m_value(textField(u"PTO"_s, this))
    , m_reason(textField(u"Why — shown next to the rule"_s, this))
    , m_errorLine(new WrappingLabel(this))
    , m_create(new FormButton(u"Create rule"_s, FormButton::Style::Prominent, this))
    , m_cancel(new FormButton(u"Cancel"_s, FormButton::Style::Plain, this))
{
    // Keeps the label from guessing at rich text.
    m_when->setTextFormat(Qt::PlainText);
    m_when->setFont(systemFont(whenTextSize));
    m_errorLine->setObjectName(u"error"_s);
    m_errorLine->setFont(systemFont(errorSize));
    m_errorLine->hide();

    auto *condition = new QHBoxLayout;
    condition->setSpacing(8);
    condition->addWidget(m_when, 0, Qt::AlignVCenter);
    condition->addWidget(m_field, 0, Qt::AlignVCenter);
    condition->addWidget(m_op, 0, Qt::AlignVCenter);
    condition->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(m_create, 0, Qt::AlignVCenter);
    buttons->addWidget(m_cancel, 0, Qt::AlignVCenter);
    buttons->addStretch();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_action, 0, Qt::AlignLeft);
    column->addWidget(m_target, 0, Qt::AlignLeft);
    column->addLayout(condition);
    m_value->setAccessibleName(u"Value"_s);
    m_reason->setAccessibleName(u"Reason"_s);
    column->addWidget(m_value);
    column->addWidget(m_reason);
    column->addWidget(m_errorLine);
    column->addLayout(buttons);

    // Only these three inputs decide what is visible and enabled. The other pickers affect the
    // draft alone, so they are connected to `keepDraft()` but not here.
    connect(m_action, &QComboBox::currentIndexChanged, this, &RuleComposer::updateState);
    connect(m_value, &QLineEdit::textChanged, this, &RuleComposer::updateState);
    connect(m_reason, &QLineEdit::textChanged, this, &RuleComposer::updateState);
    for (QComboBox *box : {m_action, m_target, m_field, m_op})
        connect(box, &QComboBox::currentIndexChanged, this, &RuleComposer::keepDraft);
    connect(m_value, &QLineEdit::textChanged, this, &RuleComposer::keepDraft);
    connect(m_reason, &QLineEdit::textChanged, this, &RuleComposer::keepDraft);
    connect(m_create, &QAbstractButton::clicked, this, &RuleComposer::create);
    connect(m_cancel, &QAbstractButton::clicked, this, &RuleComposer::cancel);

    // No signal has fired yet, so the starting state is set by hand: the target picker is hidden,
    // as the first action is `Exclude`, and "Create rule" is disabled, as both fields are empty.
    updateState();
    applyColours();
}

RuleComposer::~RuleComposer() = default;

void RuleComposer::keyPressEvent(QKeyEvent *event)
{
    // "Create rule" is the form's default: Return that no control used for
    // itself (a field, a closed picker) presses it; click() does nothing
    // while it is disabled.
    if (isDefaultKey(*event)) {
        m_create->click();
        // Accepted even when the button is disabled, so Return in an incomplete form does not
        // travel on to a parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

RuleAction RuleComposer::action() const
{
    return chosen<RuleAction>(*m_action);
}

Section RuleComposer::target() const
{
    return chosen<Section>(*m_target);
}

RuleField RuleComposer::field() const
{
    return chosen<RuleField>(*m_field);
}

RuleOp RuleComposer::op() const
{
    return chosen<RuleOp>(*m_op);
}

// Takes the form as it stands: the texts untrimmed and the target even while its picker is hidden,
// so a restored draft looks just as it was left. Trimming and dropping the target happen in
// `createRule()`.
RuleDraft RuleComposer::draft() const
{
    return {action(), target(), field(), op(), m_value->text(), m_reason->text()};
}

// Attaches the form to a shared draft slot, or detaches it when given null. A draft already in the
// slot replaces the form's contents; an empty slot leaves them alone and receives them instead.
void RuleComposer::keepIn(KeptRuleDraft kept)
{
    // Shown before it is kept: each control set would keep a draft half shown.
    m_kept.reset();
    if (!kept)
        return;
    if (const std::optional<RuleDraft> draft = *kept) {
        // Setting the controls fires their change signals, so `updateState()` runs along the way
        // and the buttons match the restored text.
        m_action->setCurrentIndex(m_action->findData(int(draft->action)));
        m_target->setCurrentIndex(m_target->findData(int(draft->target)));
        m_field->setCurrentIndex(m_field->findData(int(draft->field)));
        m_op->setCurrentIndex(m_op->findData(int(draft->op)));
        m_value->setText(draft->value);
        m_reason->setText(draft->reason);
    }
    m_kept = std::move(kept);
    keepDraft();
}

void RuleComposer::keepDraft()
{
    if (m_kept)
        *m_kept = draft();
}

void RuleComposer::updateState()
{
    m_target->setVisible(action() == RuleAction::Recategorize);
    // Both texts need something besides horizontal whitespace: "PTO" with a reason of three spaces
    // keeps the button disabled. Being busy disables it whatever the texts hold.
    m_create->setEnabled(!m_busy && !Whitespace::trimmedHorizontally(m_value->text()).isEmpty() &&
                         !Whitespace::trimmedHorizontally(m_reason->text()).isEmpty());
    m_cancel->setEnabled(!m_busy);
}

// Goes through `updateState()` so that leaving the busy state enables "Create rule" only if the
// texts still allow it.
void RuleComposer::setBusy(bool busy)
{
    m_busy = busy;
    updateState();
}

// Without a value the line is emptied and hidden, so it takes no room in the column.
void RuleComposer::showError(std::optional<QString> error)
{
    m_error = std::move(error);
    showOutsideText(*m_errorLine, m_error.value_or(QString()));
    m_errorLine->setVisible(m_error.has_value());
}

void RuleComposer::cancel()
{
    if (m_busy)
        return;
    // The callback may close the composer: run a copy that outlives it.
    const auto callback = m_onCancel;
    if (callback)
        callback();
}

void RuleComposer::create()
{
    // The button's enabled state doubles as the validity check, so `createRule()` can rely on both
    // texts being non-blank.
    if (m_busy || !m_create->isEnabled())
        return;
    spawn(this, createRule());
}

QCoro::Task<> RuleComposer::createRule()
{
    // The composer may be closed while the service answers; the store outlives it.
    const QPointer<RuleComposer> self(this);
    const QPointer<Store> store(&m_store);
    // A handle of its own to the slot, so the draft can be emptied after the composer is gone.
    // Resetting through it clears the draft inside, not the handle.
    const KeptRuleDraft kept = m_kept;
    // Set before the first suspension, so a second press cannot start another request while this
    // one is pending.
    setBusy(true);
    const RuleAction chosenAction = action();
    // A target picked and then hidden by another action is not sent.
    const std::optional<Section> chosenTarget =
        chosenAction == RuleAction::Recategorize ? std::optional(target()) : std::nullopt;
    // The arguments are read from the controls before the wait begins, so typing during it does
    // not alter the request.
    const bool created = co_await m_store.createRule(chosenAction, field(), op(),
                                                     Whitespace::trimmedHorizontally(m_value->text()),
                                                     chosenTarget, Whitespace::trimmedHorizontally(m_reason->text()));
    // Created, the draft has served, also where a pane covered the form meanwhile.
    if (created && kept)
        kept->reset();
    // From here on members are used, which needs the composer alive, and the failure branch reads
    // the error from the store.
    if (!self || !store)
        co_return;
    if (created) {
        // Copied for the same reason as in `cancel()`: the callback may destroy the composer and
        // the member with it.
        const auto callback = m_onCreated;
        if (callback)
            callback();
    } else {
        showError(store->lastError());
    }
    // Checked again because the callback above may have deleted the composer. If it is still
    // there, the buttons come back after success and failure alike.
    if (self)
        setBusy(false);
}

// The labels carry palettes of their own, so these colours do not follow a theme change by
// themselves and are set again on each palette change.
void RuleComposer::applyColours()
{
    const Palette &colours = paletteOf(*this);
    setForeground(m_when, QPalette::WindowText, colours.muted);
    setForeground(m_errorLine, QPalette::WindowText, colours.overdue);
}

void RuleComposer::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

} // namespace orvella
