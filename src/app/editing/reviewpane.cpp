#include "app/editing/reviewpane.h"

#include "kit/controls/roleaccess.h"
#include "kit/controls/announcer.h"
#include "kit/controls/keyboardmenu.h"
#include "kit/theme/formstyle.h"
#include "app/editing/keptreview.h"
#include "app/editing/reviewheader.h"
#include "app/editing/reviewlinelist.h"
#include "app/editing/suggestionrowdelegate.h"
#include "app/editing/suggestionrowmodel.h"
#include "kit/drawing/drawing.h"
#include "kit/controls/escapeleaves.h"
#include "kit/controls/rowaccess.h"
#include "kit/drawing/icons.h"
#include "kit/drawing/paintedrow.h"
#include "kit/help/updateshelpview.h"
#include "kit/marks/aiedgeglow.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/motiondriver.h"
#include "kit/theme/theme.h"
#include "model/updateshelp.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFrame>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVariantAnimation>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace orvella {

ReviewPane::ReviewPane(const WindowContext &context, Proposal proposal, LaterCallback onLater,
                       QWidget *lead, QWidget *parent)
    : QWidget(parent)
    , m_store(context.store)
    , m_review(std::move(proposal))
    , m_onLater(std::move(onLater))
    , m_pages(new QStackedWidget(this))
    , m_header(new ReviewHeader(this))
    , m_list(new ReviewLineList(this))
    , m_rows(new SuggestionRowModel([this](const QString &id, const QString &title) { setEdit(id, title); },
                                    this))
    , m_delegate(new SuggestionRowDelegate(*m_list, this))
    , m_later(nullptr)
    , m_primary(nullptr)
    , m_glow(nullptr)
    , m_motion(context.motion)
    , m_strikeEase(new QVariantAnimation(this))
{
    m_strikeEase->setDuration(int(strikeEase.count()));
    m_strikeEase->setEasingCurve(QEasingCurve::OutQuad);
    m_strikeEase->setStartValue(0.0);
    m_strikeEase->setEndValue(1.0);
    connect(m_strikeEase, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (m_strikeEase->state() != QAbstractAnimation::Running)
            return;
        m_delegate->setStrikeEase(m_strikeEase->property("row").toString(), value.toReal());
        m_list->viewport()->update();
    });
    connect(m_strikeEase, &QAbstractAnimation::finished, this, [this] {
        m_delegate->clearStrikeEase();
        m_list->viewport()->update();
    });
    // The review page: header, the suggestions and notes, the buttons.
    auto *review = new QWidget(m_pages);
    m_header->setTitle(m_review.title());
    m_header->setAgentSummary(m_review.proposal().summary);
    connect(m_header, &ReviewHeader::helpRequested, this, [this] { setHelping(true); });

    m_list->setModel(m_rows);
    m_list->setAccessibleName(u"Suggestions"_s);
    exposeAsPlainPane(m_pages);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setUniformItemSizes(false);
    // The keyboard strikes lines too: the list takes Tab and keeps a current
    // line. A click on a line takes the keyboard there, so the next Space
    // strikes that line rather than pressing whatever had the keyboard.
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    // A screen reader presses a line's strike button as its action.
    exposeRowActions(m_list, [this](const QModelIndex &index) -> QList<RowAction> {
        const SuggestionRow *row = m_rows->rowAt(index);
        if (!row || row->kind != SuggestionRow::Kind::Line || m_busy)
            return {};
        const QString id = row->id;
        return {{row->struck ? UpdatesHelp::Labels::undo : UpdatesHelp::Labels::reject, [this, id] { toggleStruck(id); }}};
    });

    auto *reviewColumn = new QVBoxLayout(review);
    reviewColumn->setContentsMargins(0, 0, 0, 0);
    reviewColumn->setSpacing(0);
    // One scroll for what is above the lines (the tasks people sent) and the
    // lines; the header and the buttons stay in view.
    m_scroller = new QScrollArea(review);
    m_scroller->setObjectName(u"reviewScroller"_s);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_scroller->setWidgetResizable(true);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->viewport()->setAutoFillBackground(false);
    auto *scrolled = new QWidget;
    scrolled->setAutoFillBackground(false);
    auto *scrolledColumn = new QVBoxLayout(scrolled);
    scrolledColumn->setContentsMargins(0, 0, 0, 0);
    scrolledColumn->setSpacing(0);
    if (lead) {
        scrolledColumn->addWidget(lead);
        scrolledColumn->addWidget(ruleLine(scrolled));
    }
    m_list->setParent(scrolled);
    scrolledColumn->addWidget(m_list);
    scrolledColumn->addStretch(1);
    m_scroller->setWidget(scrolled);
    m_list->measureIn(m_scroller, m_delegate);
    // The buttons are made after what scrolls above them: Tab goes in the
    // order widgets joined the window, and the scrolled lines (and the tasks
    // above them) join it only now, as the scroll area takes them.
    m_later = new QPushButton(UpdatesHelp::Labels::later, review);
    m_later->setToolTip(plainToolTip(u"Keep the suggestions pending and hide the pane"_s));
    connect(m_later, &QPushButton::clicked, this, &ReviewPane::later);
    m_primary = new QPushButton(review);
    m_primary->setDefault(true);
    connect(m_primary, &QPushButton::clicked, this, &ReviewPane::apply);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(14, 10, 14, 10);
    footer->addWidget(m_later);
    footer->addStretch();
    footer->addWidget(m_primary);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                followField();
                showLine(current);
            });

    reviewColumn->addWidget(m_header);
    reviewColumn->addWidget(ruleLine(review));
    reviewColumn->addWidget(m_scroller, 1);
    reviewColumn->addWidget(ruleLine(review));
    reviewColumn->addLayout(footer);

    // The help page is made when it is first asked for.
    m_pages->addWidget(review);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_pages);

    // Over everything, and made last so it stays on top.
    m_glow = new AIEdgeGlow(context.motion, paletteOf(*this).ai, 10, this);

    connect(&m_store, &Store::documentChanged, this, &ReviewPane::refresh);
    restyle();
    refresh();
}

ReviewPane::~ReviewPane()
{
    // Closing the window moves the focus out of a title field, which hands
    // its text to the model once more: by then the review is gone.
    m_rows->detach();
}

void ReviewPane::keepChoicesIn(std::shared_ptr<KeptReview> kept)
{
    m_kept = std::move(kept);
    if (!m_kept)
        return;
    ReviewModel taken = m_kept->reviewOf(m_review.proposal());
    // The lines were made as the pane was: a review with nothing kept is
    // not made again (an update of thousands of lines takes a while).
    const bool same = taken.holdsTheSameAs(m_review);
    m_review = std::move(taken);
    // Kept also untouched: a newer update then says it replaced this one.
    m_kept->keep(m_review);
    if (!same)
        refresh();
    if (const std::optional<QString> note = m_review.replacedNote(m_store.document()))
        announceText(m_list, *note);
}

void ReviewPane::toggleStruck(const QString &id)
{
    // Striking waits while the answer is out: what is sent was taken at the press.
    if (m_busy)
        return;
    m_review.toggleStruck(id);
    if (m_kept)
        m_kept->keep(m_review);
    m_strikeEase->stop();
    m_delegate->clearStrikeEase();
    if (!m_motion.reduceMotion()) {
        m_strikeEase->setProperty("row", id);
        m_delegate->setStrikeEase(id, 0);
        m_strikeEase->start();
    }
    refresh();
    // Readers do not speak a list item's checked state as it changes, so the
    // line's new reading is said. Its note shares its id: the line is the
    // row of its kind.
    for (int i = 0; i < m_rows->rowCount(); ++i) {
        const QModelIndex index = m_rows->index(i);
        const SuggestionRow *row = m_rows->rowAt(index);
        if (row && row->kind == SuggestionRow::Kind::Line && row->id == id) {
            announceText(m_list, index.data(Qt::AccessibleTextRole).toString());
            break;
        }
    }
}

void ReviewPane::followField()
{
    const QModelIndex current = m_list->currentIndex();
    const SuggestionRow *row = m_rows->rowAt(current);
    const QModelIndex wanted = row && row->editable ? current : QModelIndex();
    if (m_fieldLine.isValid() && m_fieldLine != wanted && m_list->isPersistentEditorOpen(m_fieldLine)) {
        // The field's text is the row's already: every change was stored as typed.
        const bool keyboardThere = QApplication::focusWidget() &&
            m_list->indexWidget(m_fieldLine) == QApplication::focusWidget();
        m_list->closePersistentEditor(m_fieldLine);
        if (keyboardThere)
            m_list->setFocus(Qt::OtherFocusReason);
    }
    m_fieldLine = wanted;
    m_delegate->setFieldRow(wanted);
    if (wanted.isValid() && !m_list->isPersistentEditorOpen(wanted))
        m_list->openPersistentEditor(wanted);
}

bool ReviewPane::enterField(const QModelIndex &index, const QPoint &at)
{
    if (!m_delegate->fieldRect(index).contains(at))
        return false;
    if (m_list->currentIndex() != index)
        m_list->setCurrentIndex(index);
    auto *field = qobject_cast<QTextEdit *>(m_list->indexWidget(index));
    if (!field)
        return false;
    field->setFocus(Qt::MouseFocusReason);
    field->setTextCursor(field->cursorForPosition(field->viewport()->mapFrom(m_list->viewport(), at)));
    return true;
}

void ReviewPane::showLine(const QModelIndex &index)
{
    // The keyboard's line is kept in sight; the pane opens at its top, the
    // waiting tasks first.
    if (!m_list->hasFocus())
        return;
    // Brought in sight, the line is measured, and may stand otherwise than
    // it was laid out to: it is brought in sight again as it now stands.
    for (int pass = 0; pass < 2; ++pass) {
        const QRect row = m_list->visualRect(index);
        if (row.isEmpty())
            return;
        const QPoint centre = m_list->viewport()->mapTo(m_scroller->widget(), row.center());
        m_scroller->ensureVisible(centre.x(), centre.y(), 0, row.height() / 2 + 1);
        if (m_list->visualRect(index) == row)
            return;
    }
}

void ReviewPane::setEdit(const QString &id, const QString &title)
{
    m_review.setEdit(id, title);
    if (m_kept)
        m_kept->keep(m_review);
    refresh();
}

QWidget *ReviewPane::helpPage()
{
    if (m_helpPage)
        return m_helpPage;
    // A way back, then the screen's help document. Escape anywhere in it
    // leaves it, as its way back does.
    auto *help = new EscapeLeaves(
        [this] {
            if (!m_helping)
                return;
            setHelping(false);
            m_header->helpButton()->setFocus(Qt::OtherFocusReason);
        },
        m_pages);
    auto *back = new QToolButton(help);
    back->setObjectName(u"backToUpdates"_s);
    back->setText(u"Back to your updates"_s);
    back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, [this] { setHelping(false); });
    auto *backRow = new QHBoxLayout;
    backRow->setContentsMargins(16, 10, 16, 0);
    backRow->addWidget(back);
    backRow->addStretch();
    auto *helpColumn = new QVBoxLayout(help);
    helpColumn->setContentsMargins(0, 0, 0, 0);
    helpColumn->setSpacing(0);
    helpColumn->addLayout(backRow);
    auto *view = new UpdatesHelpView(false, help);
    helpColumn->addWidget(view, 1);
    view->showUnder(back, help, m_header->helpButton()->accessibleName());

    m_helpPage = help;
    m_pages->addWidget(help);
    restyle();
    return help;
}

void ReviewPane::setHelping(bool helping)
{
    m_helping = helping;
    if (helping)
        m_pages->setCurrentWidget(helpPage());
    else
        m_pages->setCurrentIndex(0);
    // Opened by a click on a button that takes no focus, the page would
    // leave the keyboard outside it, where Escape does not reach it.
    if (auto *help = qobject_cast<EscapeLeaves *>(m_pages->currentWidget()); help && helping)
        help->takeKeyboard();
}

void ReviewPane::refresh()
{
    const ReviewSnapshot snapshot = m_review.snapshot(m_store.document());
    m_header->setSummary(snapshot.summary);
    m_rows->setRows(suggestionRows(m_review, snapshot, m_busy));

    // The keyboard starts on the first line, below any note over the lines.
    if (!m_rows->rowAt(m_list->currentIndex()) && m_rows->rowCount() > 0) {
        int first = 0;
        while (first + 1 < m_rows->rowCount() && m_rows->rows().at(first).kind != SuggestionRow::Kind::Line)
            ++first;
        m_list->setCurrentIndex(m_rows->index(first));
    }
    // Only unstruck add lines have a field; a struck one shows its proposed title.
    followField();

    m_primary->setText(m_busy ? u"Applying\u2026"_s : snapshot.primaryLabel());
    if (snapshot.primaryTint() != m_tint) {
        m_tint = snapshot.primaryTint();
        restyle();
    }
}

void ReviewPane::setBusy(bool busy)
{
    m_busy = busy;
    m_later->setEnabled(!busy);
    m_primary->setEnabled(!busy);
    refresh();
}

void ReviewPane::later()
{
    if (m_busy)
        return;
    // The host may destroy the pane from inside the callback.
    const LaterCallback callback = m_onLater;
    const std::optional<QDateTime> createdAt = m_review.proposal().createdAt;
    // "Later" lets the choices go: the update comes back as it was sent.
    if (m_kept)
        m_kept->forget();
    if (callback)
        callback(createdAt);
}

void ReviewPane::apply()
{
    if (m_busy)
        return;
    const ReviewSubmission submission = m_review.submission(m_review.snapshot(m_store.document()));
    if (!submission.sends) {
        later();
        return;
    }
    setBusy(true);
    spawn(this, submit(submission));
}

QCoro::Task<> ReviewPane::submit(ReviewSubmission submission)
{
    const QPointer<ReviewPane> self(this);
    const QPointer<Store> store(&m_store);
    const QString reviewed = m_review.proposal().createdAtRaw.value_or(QString());
    // The store clears the update before it reloads, and the host may drop
    // this pane with it: the closing is taken along so it still happens.
    const LaterCallback callback = m_onLater;
    const std::shared_ptr<KeptReview> kept = m_kept;
    const std::optional<QDateTime> createdAt = m_review.proposal().createdAt;
    // Said from the window: the pane may be gone by the answer.
    const QPointer<QWidget> near(window());
    const QString notice = submission.doneNotice();
    const bool resolved = co_await m_store.resolveProposal(reviewed, std::move(submission.accepted),
                                                           std::move(submission.rejected));
    if (!store)
        co_return;
    if (resolved && near)
        announceText(near, notice);
    if (self)
        setBusy(false);
    // Nothing is left to decide once it went through, or once the update is gone.
    if (resolved && kept)
        kept->forget();
    if ((resolved || !store->proposal()) && callback)
        callback(createdAt);
}

void ReviewPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Below this the header's full texts would leave the suggestions a row or two.
    constexpr int roomyHeight = 360;
    m_header->setCompact(height() < roomyHeight);
}

bool ReviewPane::eventFilter(QObject *watched, QEvent *event)
{
    const bool onList = watched == m_list || watched == m_list->viewport();
    if (onList && event->type() == QEvent::ContextMenu) {
        const auto *menu = static_cast<QContextMenuEvent *>(event);
        // From the keyboard the menu is the current line's, wherever the pointer is.
        const QModelIndex index = menu->reason() == QContextMenuEvent::Keyboard
            ? m_list->currentIndex()
            : m_list->indexAt(m_list->viewport()->mapFromGlobal(menu->globalPos()));
        const QPoint at = menu->reason() == QContextMenuEvent::Keyboard
            ? m_list->viewport()->mapToGlobal(m_list->visualRect(index).center())
            : menu->globalPos();
        showMenuFor(index, at, menu->reason() == QContextMenuEvent::Keyboard);
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool returnKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!m_list->hasFocus()) {
            // Return left over by a title field reads as "done typing": it
            // finishes the title and gives the keyboard back to its line. The
            // whole update goes only from the primary button.
            if (returnKey && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (QWidget *field = QApplication::focusWidget(); field && m_list->viewport()->isAncestorOf(field)) {
                    const QPoint middle = field->mapTo(m_list->viewport(), field->rect().center());
                    if (const QModelIndex line = m_list->indexAt(middle); line.isValid())
                        m_list->setCurrentIndex(line);
                }
                m_list->setFocus(Qt::OtherFocusReason);
                return true;
            }
            return QWidget::eventFilter(watched, event);
        }
        const QModelIndex current = m_list->currentIndex();
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            showMenuFor(current, m_list->viewport()->mapToGlobal(m_list->visualRect(current).center()), true);
            return true;
        }
        const bool press = key->key() == Qt::Key_Space || returnKey;
        if (press && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Striking is undone by the same key: nothing reaches the service before Apply.
            const SuggestionRow *row = m_rows->rowAt(current);
            if (row && row->kind == SuggestionRow::Kind::Line)
                toggleStruck(row->id);
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched != m_list->viewport() || event->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QModelIndex index = m_list->indexAt(mouse->position().toPoint());
    if (mouse->button() == Qt::LeftButton && enterField(index, mouse->position().toPoint()))
        return true;
    // The button is a word of small text: a pointer reaches it a little beyond.
    if (mouse->button() != Qt::LeftButton ||
        !hitsControl(m_delegate->strikeButtonRect(index), mouse->position().toPoint(), 4))
        return QWidget::eventFilter(watched, event);
    const SuggestionRow *row = m_rows->rowAt(index);
    if (row)
        toggleStruck(row->id);
    return true;
}

QMenu *ReviewPane::menuFor(const QModelIndex &index)
{
    const SuggestionRow *row = m_rows->rowAt(index);
    if (!row || row->kind != SuggestionRow::Kind::Line)
        return nullptr;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString id = row->id;
    QAction *strike = menu->addAction(row->struck ? UpdatesHelp::Labels::undo : UpdatesHelp::Labels::reject,
                                      this, [this, id] { toggleStruck(id); });
    strike->setEnabled(!m_busy);
    return menu;
}

void ReviewPane::showMenuFor(const QModelIndex &index, const QPoint &globalPosition, bool byKeyboard)
{
    if (QMenu *menu = menuFor(index))
        popUpMenu(menu, globalPosition, byKeyboard);
}

void ReviewPane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), paletteOf(*this).bg);
}

void ReviewPane::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        restyle();
}

void ReviewPane::restyle()
{
    const Palette &colours = paletteOf(*this);
    if (m_glow)
        m_glow->setColor(colours.ai);
    for (QFrame *line : findChildren<QFrame *>()) {
        if (line->frameShape() == QFrame::HLine) {
            QPalette palette = line->palette();
            palette.setColor(QPalette::WindowText, colours.border);
            if (palette != line->palette())
                line->setPalette(palette);
        }
    }
    if (auto *back = findChild<QToolButton *>(u"backToUpdates"_s)) {
        back->setFont(textStyleFont(TextStyle::Caption));
        back->setIcon(Icons::tinted(u"chevron.left", int(symbolSide(11)), colours.accent));
        QPalette palette = back->palette();
        palette.setColor(QPalette::ButtonText, colours.accent);
        if (palette != back->palette())
            back->setPalette(palette);
    }
    const QColor tint = m_tint == ReviewSnapshot::Tint::Muted ? colours.muted : colours.accent;
    QFont primaryFont = systemFont(12, QFont::DemiBold);
    m_primary->setFont(primaryFont);
    // White on the tint, as filled buttons are; a light tint is deepened
    // until the white reads on it.
    const QColor fill = fillUnderWhite(tint);
    QColor faded = fill;
    faded.setAlphaF(0.45);
    m_primary->setStyleSheet(
        // The fill stops 2 pixels short of the edge; there the keyboard's ring
        // stands in the text colour, which the pane's background sets off in
        // either scheme.
        u"QPushButton { background-color: %1; color: #ffffff; border: 2px solid transparent; background-clip: "
        u"padding; border-radius: 7px; padding: 2px 10px; }"
        "QPushButton:disabled { background-color: %2; }"
        "QPushButton:focus { border-color: %3; }"_s.arg(fill.name(QColor::HexArgb), faded.name(QColor::HexArgb),
                                                        colours.text.name(QColor::HexArgb)));
}

} // namespace orvella
