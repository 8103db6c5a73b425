/*
 * Builds the signed-out page and runs one sign-in at a time. A door's click reaches signIn(),
 * which clears the last failure, sets the busy state and hands AuthFlow a callback; the callback
 * spawns finishSignIn(), which turns the outcome into a failure text or none and ends the busy
 * state. Cancel and Escape only tell the flow to cancel and leave the busy state alone. Errors of
 * the store have their own line, apart from sign-in failures. The flow must exist before the busy
 * line is built, and both marks before tintMarks() runs.
 */
#include "app/account/tokensetupview.h"

#include "app/account/showcaseview.h"
#include "app/account/tokensetupparts.h"
#include "app/context/clientfactory.h"
#include "app/context/windowcontext.h"
#include "kit/controls/announcer.h"
#include "kit/theme/formstyle.h"
#include "kit/drawing/drawing.h"
#include "kit/marks/intelligencemarkview.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// The column and its margin together are never wider than this.
constexpr int widestColumn = 560;
// Taken off both sides within the widest column, so the content gets at most 560 - 2 × 30 = 500.
constexpr int columnMargin = 30;

// The capsule under the tag line.
class HeaderBadge : public QWidget
{
public:
    explicit HeaderBadge(QWidget *parent)
        : QWidget(parent)
    {
        QFont badgeFont = systemFont(10, QFont::DemiBold);
        badgeFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        // Kept as the widget's own font because sizeHint() measures with font() and the painter
        // starts out with it; the letter spacing then counts in both.
        setFont(badgeFont);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    static QString text() { return u"POWERED BY MCP · DESIGNED FOR INTELLIGENCE"_s; }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // Leaves 12 at each end and 6 above and below the text.
        return ceilSize(QSizeF(metrics.horizontalAdvance(text()) + 24, metrics.height() + 12));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &palette = paletteOf(*this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintCapsule(painter, QRectF(rect()), palette.surface, palette.accent);
        painter.setPen(palette.accent);
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text());
    }
};

// The page behind everything, in the palette's background colour.
class Backdrop : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), paletteOf(*this).bg);
    }
};

QWidget *centredRow(QWidget *content, QWidget *parent)
{
    // The equal stretches take up the spare width on both sides. The layout makes the holder the
    // parent of the content, so the content is deleted with it.
    auto *holder = new QWidget(parent);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(content);
    row->addStretch(1);
    return holder;
}

} // namespace

TokenSetupView::TokenSetupView(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_store(context.store)
    , m_clients(context.clients)
    , m_flow(
          new AuthFlow(context.callbacks, context.clients.baseURL(), AuthFlow::through(context.links), this))
{
    // Has no parent until setWidget() below hands it to the scroll area, which then owns it.
    auto *page = new Backdrop;
    auto *pageRow = new QHBoxLayout(page);
    pageRow->setContentsMargins(0, 0, 0, 0);
    pageRow->addStretch(1);

    auto *columnHolder = new QWidget(page);
    columnHolder->setMaximumWidth(widestColumn);
    columnHolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(columnHolder);
    column->setContentsMargins(columnMargin, columnMargin, columnMargin, columnMargin);
    column->setSpacing(20);

    column->addWidget(buildHeader(context.motion));
    column->addWidget(m_doors = buildDoors());
    column->addWidget(m_busyLine = buildBusyLine(context.motion));
    m_failureLine = new SignInWarning(columnHolder);
    m_failureLine->setObjectName(u"failure"_s);
    column->addWidget(m_failureLine);
    m_storeErrorLine = new SignInWarning(columnHolder);
    m_storeErrorLine->setObjectName(u"storeError"_s);
    column->addWidget(m_storeErrorLine);
    column->addWidget(buildFooter(context.motion));
    m_showcase = new ShowcaseView(context.motion, columnHolder);
    column->addWidget(m_showcase);
    column->addStretch(1);

    // At 100 against 1 and 1 the column takes nearly all the width until it meets its maximum; the
    // side stretches then share the rest. A page 1000 wide leaves 220 on each side.
    pageRow->addWidget(columnHolder, 100);
    pageRow->addStretch(1);

    m_scroller = new QScrollArea(this);
    // Tab goes to the controls inside, and the area scrolls to them.
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_scroller->setWidgetResizable(true);
    m_scroller->setFrameShape(QFrame::NoFrame);
    // Narrower than the header and the buttons, the page scrolls sideways
    // rather than cutting them off.
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroller->setWidget(page);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroller);

    m_busyLine->hide();
    m_failureLine->hide();
    // The store may already hold an error when this screen opens, and the signal tells only of
    // later changes, so it is read once here.
    showStoreError();
    connect(&m_store, &Store::lastErrorChanged, this, &TokenSetupView::showStoreError);
    tintMarks();
}

TokenSetupView::~TokenSetupView() = default;

QWidget *TokenSetupView::buildHeader(MotionDriver &motion)
{
    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(10);
    m_headerMark = new IntelligenceMarkView(motion, 52, true, paletteOf(*this).accent, header);
    column->addWidget(m_headerMark, 0, Qt::AlignHCenter);
    auto *name = new ToneLabel(u"Orvella"_s, systemFont(26, QFont::Bold), &Palette::text, header);
    column->addWidget(name, 0, Qt::AlignHCenter);
    auto *tagline = new ToneLabel(u"Action items, kept in one quiet place."_s, textStyleFont(TextStyle::Body),
                                  &Palette::muted, header);
    // Added without an alignment in the layout, so the label gets the full width to wrap in; the
    // text is centred inside it instead.
    tagline->setAlignment(Qt::AlignHCenter);
    tagline->setWordWrap(true);
    column->addWidget(tagline);
    column->addWidget(new HeaderBadge(header), 0, Qt::AlignHCenter);
    return header;
}

QWidget *TokenSetupView::buildDoors()
{
    auto *doors = new QWidget;
    auto *row = new QHBoxLayout(doors);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_apple = new SignInDoor(SignInDoor::Mark::Apple, u"Continue with Apple"_s, doors);
    m_google = new SignInDoor(SignInDoor::Mark::Google, u"Continue with Google"_s, doors);
    // Gives setBusy() a door to return the keyboard to even before signIn() has recorded one.
    m_doorUsed = m_apple;
    row->addWidget(m_apple, 1);
    row->addWidget(m_google, 1);
    connect(m_apple, &SignInDoor::clicked, this, [this] { signIn(u"apple"_s); });
    connect(m_google, &SignInDoor::clicked, this, [this] { signIn(u"google"_s); });
    return doors;
}

QWidget *TokenSetupView::buildBusyLine(MotionDriver &motion)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(new SignInSpinner(motion, line), 0, Qt::AlignVCenter);
    row->addWidget(new ToneLabel(SignInTexts::signingIn, textStyleFont(TextStyle::Body), &Palette::muted, line));
    // The browser never says that the user gave up: Cancel says it for them.
    m_cancel = new TextLinkButton(u"Cancel"_s, textStyleFont(TextStyle::Body), line);
    m_cancel->setObjectName(u"cancel"_s);
    connect(m_cancel, &TextLinkButton::clicked, m_flow, &AuthFlow::cancel);
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return line;
}

QWidget *TokenSetupView::buildFooter(MotionDriver &motion)
{
    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    m_footerMark = new IntelligenceMarkView(motion, 12, false, paletteOf(*this).faint, footer);
    row->addWidget(m_footerMark, 0, Qt::AlignVCenter);
    auto *compatible =
        new ToneLabel(u"Compatible with ChatGPT and Claude through MCP"_s, systemFont(11), &Palette::faint, footer);
    compatible->setReadable(true);
    row->addWidget(compatible);
    // No parent is given here: the column's addWidget() adopts the row.
    return centredRow(footer, nullptr);
}

void TokenSetupView::signIn(const QString &provider)
{
    // A second request while one is under way is dropped, whatever asked for it.
    if (m_busy)
        return;
    // Hides the last attempt's message and announces nothing, as there is no text to say.
    setFailure(std::nullopt);
    // Recorded before the busy state so that the keyboard can return to it. Anything other than
    // "google" counts as the Apple door.
    m_doorUsed = provider == u"google"_s ? m_google : m_apple;
    // Goes on before the flow begins: should the callback come at once, its setBusy(false) must
    // find the state set, or the screen would stay busy after the attempt had ended.
    setBusy(true);
    // The flow is ours: it never calls back once this screen is gone.
    m_flow->begin(provider, [this](const SignInCallback &callback) { spawn(this, finishSignIn(callback)); });
}

// The callback is taken by value because the coroutine can suspend, and a reference to the
// caller's object might not last until it resumes.
QCoro::Task<> TokenSetupView::finishSignIn(SignInCallback callback)
{
    // Lives in the coroutine's frame, not in the widget, so it can still be asked after the widget
    // is gone.
    const QPointer self(this);
    std::optional<QString> failure;
    switch (callback.kind) {
    case SignInCallback::Kind::Ended:
        // Ends without a message: the failure stays empty, and only the busy state is undone
        // below.
        break;
    case SignInCallback::Kind::Malformed:
        failure = SignInTexts::failed;
        break;
    case SignInCallback::Kind::Insecure:
        failure = SignInTexts::insecure;
        break;
    case SignInCallback::Kind::NoBrowser:
        failure = SignInTexts::noBrowser;
        break;
    case SignInCallback::Kind::Code:
        // Runs to its end even when a successful sign-in takes this screen away.
        failure = co_await completeSignIn(m_clients, m_store, callback.code);
        // Past the await the widget may have been destroyed, so no member may be touched before
        // this check; the failure and busy steps are skipped with it.
        if (!self)
            co_return;
        break;
    }
    if (failure)
        setFailure(failure);
    setBusy(false);
}

void TokenSetupView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        tintMarks();
}

void TokenSetupView::tintMarks()
{
    // The marks hold a plain colour, not a pointer into the palette as the labels do, so a change
    // of scheme has to be pushed to them.
    const Palette &palette = paletteOf(*this);
    m_headerMark->setColor(palette.accent);
    m_footerMark->setColor(palette.faint);
}

void TokenSetupView::setBusy(bool busy)
{
    // A repeated call changes nothing, so busyChanged goes out once for each real change.
    if (busy == m_busy)
        return;
    m_busy = busy;
    // The doors go off while the browser is out: the keyboard waits on Cancel
    // rather than wandering on, and comes back afterwards to the door the
    // user went through.
    const QWidget *had = window()->focusWidget();
    // Noted before anything is hidden or disabled, since Qt moves the focus away from such a
    // widget. If the keyboard was somewhere else, both are false and it is left there.
    const bool doorHadFocus = had == m_apple || had == m_google;
    const bool cancelHadFocus = had == m_cancel;
    // Comes before the focus moves, as Cancel can take the keyboard only once its line is visible.
    m_busyLine->setVisible(busy);
    if (busy && doorHadFocus)
        m_cancel->setFocus(Qt::OtherFocusReason);
    // Going busy, the doors are disabled after Cancel has the focus, or Qt would pass it on by
    // itself. Coming back, they are enabled first, because a disabled door cannot take it.
    m_doors->setEnabled(!busy);
    if (!busy && cancelHadFocus)
        m_doorUsed->setFocus(Qt::OtherFocusReason);
    // The line comes up beside the door the keyboard left: said after the
    // keyboard's move to Cancel, which a reader would otherwise speak over it,
    // and not at all when the sign-in failed at once (the failure is said).
    if (busy)
        QTimer::singleShot(0, this, [this] {
            if (m_busy)
                announceText(this, SignInTexts::signingIn);
        });
    // Sent last, so listeners find the doors, the line and the focus already settled.
    Q_EMIT busyChanged(busy);
}

void TokenSetupView::keyPressEvent(QKeyEvent *event)
{
    // Escape gives up on the browser, as Cancel does.
    if (m_busy && event->matches(QKeySequence::Cancel)) {
        // The busy state is not cleared here; that is left to finishSignIn(), as with the Cancel
        // link.
        m_flow->cancel();
        event->accept();
        return;
    }
    // With no sign-in under way Escape is not taken, and the base class lets it travel on to the
    // parent.
    QWidget::keyPressEvent(event);
}

void TokenSetupView::setFailure(std::optional<QString> failure)
{
    m_failure = std::move(failure);
    // An empty optional clears the text and hides the line, which is how signIn() wipes an old
    // failure.
    m_failureLine->setText(m_failure.value_or(QString()));
    m_failureLine->setVisible(m_failure.has_value());
    // The line comes up far from where the keyboard is: a reader hears it only when told.
    if (m_failure)
        announceText(this, *m_failure);
}

void TokenSetupView::showStoreError()
{
    // Read afresh from the store each time, so one function serves the first display, a new error
    // and a cleared one. Unlike a failed sign-in, this line is not announced.
    const std::optional<QString> &error = m_store.lastError();
    m_storeErrorLine->setText(error.value_or(QString()));
    m_storeErrorLine->setVisible(error.has_value());
}

} // namespace orvella
