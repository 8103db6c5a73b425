/*
 * Shows one prompt from a list in a card, with arrows that step round the list and a button that
 * copies the text. The list and the index are the shared state: a step or a newly loaded list
 * changes them, then showPrompt() rewrites the labels and the text box from them. The built-in
 * prompts are on screen before the coroutine asking the service starts, and its answer replaces
 * them only if it holds at least one prompt. Labels and frame fade through opacity effects driven
 * by one animation.
 */
#include "app/account/samplepromptspanel.h"

#include "api/apiclient.h"
#include "app/account/accountcard.h"
#include "app/context/applog.h"
#include "app/context/clientfactory.h"
#include "kit/controls/announcer.h"
#include "kit/controls/pressedagain.h"
#include "kit/drawing/drawing.h"
#include "kit/drawing/icons.h"
#include "kit/help/glyph.h"
#include "kit/help/helplabel.h"
#include "kit/text/outsidetext.h"
#include "kit/text/pasteboard.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/motiondriver.h"
#include "kit/theme/theme.h"
#include "platform/spawn.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr int boxHeight = 190;
constexpr int promptInset = 12;
// Extra distance between lines, added to the font's own line height and not a replacement for it.
constexpr qreal promptLineGap = 3;

// The sunken, outlined frame of the prompt text.
class PromptFrame : public QWidget
{
public:
    explicit PromptFrame(QWidget *parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &colours = paletteOf(*this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colours.border, 1));
        painter.setBrush(colours.surfaceSunk);
        // Half a pixel inward, the one-pixel outline covers whole pixels; on the bare rectangle
        // half of it would be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AccountCard::cornerRadius,
                                AccountCard::cornerRadius);
    }
};

QFont promptFont()
{
    QFont font = systemFont(12);
    font.setFamilies({u"serif"_s});
    // Tells the font matcher what kind of face to fall back on if the family name finds nothing.
    font.setStyleHint(QFont::Serif);
    return font;
}

QFont copyFont()
{
    return systemFont(12, QFont::DemiBold);
}

} // namespace

PromptArrowButton::PromptArrowButton(const QString &symbol, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    setFixedSize(26, 26);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void PromptArrowButton::paintEvent(QPaintEvent *)
{
    const Palette &colours = paletteOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.surfaceSunk);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    QColor tint = colours.accent;
    if (isDown())
        tint.setAlphaF(0.6f);
    // The symbol is sized from the font, so it grows with the text while the circle stays 26 wide.
    const qreal side = QFontMetrics(systemFont(12, QFont::DemiBold)).height() * 0.7;
    QRectF symbol(0, 0, side, side);
    symbol.moveCenter(QRectF(rect()).center());
    Icons::paint(painter, m_symbol, symbol, tint);
    if (hasFocus() && showsFocusRing(this)) {
        painter.setPen(QPen(colours.accent, 1.5));
        painter.setBrush(Qt::NoBrush);
        // Inset by 1, the ring's 1.5 wide stroke reaches 0.75 outward and stays inside the widget,
        // where it is not clipped.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

PromptCopyButton::PromptCopyButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setText(u"Copy this prompt"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PromptCopyButton::setCopied(bool copied)
{
    if (m_copied == copied)
        return;
    m_copied = copied;
    // The text is both what paintEvent() draws and what a screen reader takes as the button's
    // name, so the two change together.
    setText(copied ? u"Copied"_s : u"Copy this prompt"_s);
    update();
}

QSize PromptCopyButton::sizeHint() const
{
    const QFontMetrics metrics(copyFont());
    // Measured with the longer wording whatever is shown, so the layout does not shift when the
    // text turns to "Copied". The added font height leaves room for the glyph, which is 0.8 of it.
    return {metrics.horizontalAdvance(u"Copy this prompt"_s) + metrics.height() + 40,
            metrics.height() + 6 * 2 + 4};
}

void PromptCopyButton::paintEvent(QPaintEvent *)
{
    const Palette &colours = paletteOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = fillUnderWhite(colours.accent);
    if (isDown())
        fill = fill.darker(115);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, 6, 6);
    if (hasFocus() && showsFocusRing(this)) {
        painter.setPen(QPen(colours.text, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 5, 5);
    }

    const QFontMetrics metrics(copyFont());
    const qreal glyphSide = metrics.height() * 0.8;
    const qreal gap = 6;
    // Glyph, gap and text are centred as one group. With a font height of 20 and a text 100 wide,
    // the total is 16 + 6 + 100 = 122, and the group starts 61 left of the centre.
    const qreal total = glyphSide + gap + metrics.horizontalAdvance(text());
    const qreal left = box.center().x() - total / 2;
    const QColor ink = Qt::white;
    paintGlyph(painter, m_copied ? Glyph::Checkmark : Glyph::Copy,
               QRectF(left, box.center().y() - glyphSide / 2, glyphSide, glyphSide), ink, 1.5);
    painter.setFont(copyFont());
    painter.setPen(ink);
    painter.drawText(QRectF(left + glyphSide + gap, box.top(), total, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

SamplePromptsPanel::SamplePromptsPanel(ClientFactory &clients, QClipboard *clipboard, QWidget *parent)
    : QWidget(parent)
    , m_clients(clients)
    , m_clipboard(clipboard)
    , m_prompts(APIClient::bundledSamplePrompts())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(
        new HelpLabel(u"Sample AI Prompts"_s, systemFont(12, QFont::DemiBold), &Palette::muted, this));

    auto *card = new AccountCard(this);
    QVBoxLayout *content = card->content();
    content->setContentsMargins(12, 12, 12, 12);
    content->setSpacing(10);

    auto *navigation = new QHBoxLayout;
    navigation->setSpacing(0);
    m_previous = new PromptArrowButton(u"chevron.left"_s, card);
    m_previous->setToolTip(plainToolTip(u"Previous prompt"_s));
    m_previous->setAccessibleName(u"Previous prompt"_s);
    m_next = new PromptArrowButton(u"chevron.right"_s, card);
    m_next->setToolTip(plainToolTip(u"Next prompt"_s));
    m_next->setAccessibleName(u"Next prompt"_s);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(1);
    m_title = new HelpLabel(QString(), systemFont(13, QFont::Bold), &Palette::text, card);
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_counter = new HelpLabel(QString(), systemFont(10), &Palette::faint, card);
    m_counter->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    heading->addWidget(m_title);
    heading->addWidget(m_counter);
    navigation->addWidget(m_previous, 0, Qt::AlignVCenter);
    navigation->addSpacing(8);
    navigation->addLayout(heading, 1);
    navigation->addSpacing(8);
    navigation->addWidget(m_next, 0, Qt::AlignVCenter);
    content->addLayout(navigation);

    m_subtitle = new HelpLabel(QString(), systemFont(11), &Palette::muted, card);
    content->addWidget(m_subtitle);

    auto *frame = new PromptFrame(card);
    frame->setFixedHeight(boxHeight);
    auto *frameLayout = new QVBoxLayout(frame);
    // One pixel on each side keeps the text box off the outline the frame paints.
    frameLayout->setContentsMargins(1, 1, 1, 1);
    // A read-only text edit, not a browser: a reader reads a browser as a
    // label, and this is text to read line by line and select.
    m_box = new QTextEdit(frame);
    m_box->setReadOnly(true);
    m_box->setFrameShape(QFrame::NoFrame);
    m_box->setAccessibleName(u"Sample prompt"_s);
    m_box->setFont(promptFont());
    m_box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_box->setAutoFillBackground(false);
    // The viewport is a widget of its own inside the text edit; both must leave their background
    // unpainted for the frame's sunken fill to show.
    m_box->viewport()->setAutoFillBackground(false);
    // The inset belongs to the document and not to the layout, so it scrolls with the text and the
    // scroll bar stays at the frame's edge.
    m_box->document()->setDocumentMargin(promptInset);
    // Must follow setReadOnly(), which sets interaction flags of its own. The keyboard flag lets
    // the text be selected without a mouse.
    m_box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    frameLayout->addWidget(m_box);
    content->addWidget(frame);

    m_copy = new PromptCopyButton(card);
    content->addWidget(m_copy);
    layout->addWidget(card);

    layout->addWidget(new HelpLabel(
        u"Ready-to-paste jobs for your connected AI — a nightly review, an urgent watchdog, and more. Updated from the server, so they improve without an app update."_s,
        systemFont(11), &Palette::faint, this));

    // What a step changes comes in together; the arrows and the copy button stay.
    for (QWidget *changing : std::initializer_list<QWidget *> {m_title, m_counter, m_subtitle, frame}) {
        auto *fade = new QGraphicsOpacityEffect(changing);
        // Painted through an off-screen pass: only while a step eases in.
        fade->setEnabled(false);
        // The widget takes ownership of its effect, and the effect on the frame covers the text
        // box inside it. The pointers kept in the list stay good as long as these widgets, which
        // are the panel's own descendants.
        changing->setGraphicsEffect(fade);
        m_fades.append(fade);
    }
    m_ease.setDuration(int(stepEase.count()));
    m_ease.setEasingCurve(QEasingCurve::InOutQuad);
    m_ease.setStartValue(0.0);
    m_ease.setEndValue(1.0);
    // A value that arrives while the animation is not running is dropped, so it cannot disturb the
    // opacity set by easeIn() or by the end of the run.
    connect(&m_ease, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (m_ease.state() == QAbstractAnimation::Running)
            setShown(value.toReal());
    });
    // Reaching the end switches the effects off again. A run cut short by stop() does not come
    // here, so a quick second step does not flash to full opacity.
    connect(&m_ease, &QAbstractAnimation::finished, this, [this] { setShown(1); });

    // The arrows keep the keyboard while the prompt changes beside them:
    // the prompt stepped to is said by its title and place.
    for (auto [arrow, by] : {std::pair {m_previous, -1}, std::pair {m_next, +1}})
        connect(arrow, &QAbstractButton::clicked, this, [this, arrow, by] {
            // The step comes first: the announcement reads the labels that it has just rewritten.
            cycle(by);
            announceText(arrow, m_title->text() + u", "_s + m_counter->text());
        });
    connect(m_copy, &QAbstractButton::clicked, this, &SamplePromptsPanel::copyPrompt);
    showPrompt();
    applyBoxColours();
    // Comes last because the coroutine starts running at once and later writes to the widgets
    // built above.
    spawn(this, load());
}

void SamplePromptsPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The new colours go to the text box and not to the panel, so handling this event does not
    // raise it again.
    if (event->type() == QEvent::PaletteChange)
        applyBoxColours();
}

void SamplePromptsPanel::applyBoxColours()
{
    const Palette &colours = paletteOf(*this);
    // Starts from the panel's palette, so the roles not set below keep following it.
    QPalette box = palette();
    box.setColor(QPalette::Base, Qt::transparent);
    box.setColor(QPalette::Text, colours.text);
    box.setColor(QPalette::Highlight, colours.accent);
    box.setColor(QPalette::HighlightedText, colours.surface);
    m_box->setPalette(box);
}

const SamplePrompt &SamplePromptsPanel::prompt() const
{
    // Needs at least one prompt: with none, the place asked for would be -1. The reference points
    // into the list, so it must not be held across a change of that list.
    return m_prompts.at(std::min<qsizetype>(m_index, m_prompts.size() - 1));
}

QString SamplePromptsPanel::counter(int index, qsizetype count)
{
    return QString::number(index + 1) + u" of "_s + QString::number(count);
}

int SamplePromptsPanel::stepped(int index, int step, qsizetype count)
{
    const int n = int(count);
    // The remainder of a negative number is negative in C++, hence the second round. From 0 by -1
    // among 4: -1 % 4 is -1, plus 4 is 3, and 3 % 4 stays 3. From 3 by +1: 4 % 4 is 0, plus 4 is
    // 4, and 4 % 4 is 0. The count must not be zero.
    return ((index + step) % n + n) % n;
}

void SamplePromptsPanel::cycle(int step)
{
    m_index = stepped(m_index, step, m_prompts.size());
    // The new text is in place before easeIn() drops the opacity to 0, so the fade brings in the
    // new prompt and not the old one. The confirmation is cleared last, as it spoke of the prompt
    // just left.
    showPrompt();
    easeIn();
    setCopied(false);
}

void SamplePromptsPanel::easeIn()
{
    // A step during a running fade begins again from 0 instead of carrying on from the middle.
    m_ease.stop();
    if (!m_motion || m_motion->reduceMotion()) {
        setShown(1);
        return;
    }
    setShown(0);
    m_ease.start();
}

void SamplePromptsPanel::setShown(qreal opacity)
{
    m_shown = opacity;
    for (QGraphicsOpacityEffect *fade : std::as_const(m_fades)) {
        fade->setOpacity(opacity);
        // At full opacity the effect is off and the widgets paint directly.
        fade->setEnabled(opacity < 1);
    }
}

void SamplePromptsPanel::copyPrompt()
{
    // Takes the text from the record and not from the box, so a selection made there has no
    // bearing on what is copied.
    Pasteboard::copy(m_clipboard, prompt().text);
    sayPressedAgain(m_copy, u"Copied"_s);
    setCopied(true);
    // Not kept: a second copy starts a second timer, and the first to run out ends the confirmation.
    QTimer::singleShot(m_copiedFor, this, [this] { setCopied(false); });
}

void SamplePromptsPanel::setCopied(bool copied)
{
    m_copy->setCopied(copied);
}

QString SamplePromptsPanel::titleText() const
{
    return m_title->text();
}

QString SamplePromptsPanel::counterText() const
{
    return m_counter->text();
}

QString SamplePromptsPanel::subtitleText() const
{
    return m_subtitle->text();
}

void SamplePromptsPanel::showPrompt()
{
    const SamplePrompt &shown = prompt();
    showOutsideText(*m_title, shown.title, TextPlace::OneLine);
    // Limits the index just as prompt() does, so the number and the text shown belong to the same
    // prompt.
    m_counter->setText(counter(int(std::min<qsizetype>(m_index, m_prompts.size() - 1)), m_prompts.size()));
    showOutsideText(*m_subtitle, shown.subtitle);
    // Plain text: the service's prompts are never read as markup.
    m_box->setPlainText(shown.text);
    QTextCursor all(m_box->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat spaced;
    spaced.setLineHeight(promptLineGap, QTextBlockFormat::LineDistanceHeight);
    // Merged after the text is set, because setting it makes new paragraphs without this spacing.
    // The cursor is a separate one, so the box shows no selection.
    all.mergeBlockFormat(spaced);
    m_box->verticalScrollBar()->setValue(0);
}

QCoro::Task<> SamplePromptsPanel::load()
{
    // The panel can be destroyed while a request is pending. What is needed before the check below
    // is therefore held in locals, and no member is touched until the pointer has been tested. The
    // client factory has to outlive the request.
    const QPointer<SamplePromptsPanel> self(this);
    const ClientFactory *clients = &m_clients;
    QList<SamplePrompt> offered;
    try {
        const std::unique_ptr<APIClient> client = co_await clients->make();
        offered = co_await client->samplePrompts();
    } catch (...) {
        qCWarning(lcApp).noquote() << "loading sample prompts failed:" << loggedReason();
        // Offline or refused: the prompts already shown stay, without a word.
    }
    if (!self)
        co_return;
    // A failed request leaves this list empty too, so failure and an empty answer both keep the
    // present prompts.
    if (!offered.isEmpty()) {
        m_prompts = std::move(offered);
        // The place is kept, not the prompt: at index 3 of 4, a new list of 2 gives index 1.
        m_index = int(std::min<qsizetype>(m_index, m_prompts.size() - 1));
        showPrompt();
    }
    // Also sent after a failure or an empty answer, but not when the panel is gone.
    Q_EMIT loadEnded();
}

} // namespace orvella
