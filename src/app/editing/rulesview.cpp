/*
 * Shows the pane of standing rules: a heading, a form that opens beneath it, and either the list
 * or an explanation when there are no rules. The store holds the truth: its change signal runs
 * refresh, which fills the model and picks the page, while pausing and deleting are only requested
 * from the store. The form is built on opening and discarded on closing. Its draft lives in a
 * shared holder given from outside, so it can outlast this widget. Mouse, menu and keyboard
 * commands meet in togglePause and confirmDelete.
 */
#include "app/editing/rulesview.h"

#include "kit/controls/roleaccess.h"
#include "kit/controls/keyboardlistview.h"
#include "kit/controls/keyboardmenu.h"
#include "kit/theme/formstyle.h"
#include "app/editing/ruledelegate.h"
#include "app/editing/rulelistmodel.h"
#include "app/editing/ruletexts.h"
#include "kit/drawing/drawing.h"
#include "kit/drawing/icons.h"
#include "app/editing/rulecomposer.h"
#include "kit/theme/controledgestyle.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/palettecolour.h"
#include "kit/theme/theme.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QAction>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

QToolButton *linkButton(const QString &title, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(title);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// The list and the empty page take m_body as parent, and the delegate takes the list. Members are
// initialised in the order the class declares them, so that order has to keep m_body before m_list
// and m_list before m_delegate.
RulesView::RulesView(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_store(context.store)
    , m_rules(new RuleListModel(this))
    , m_column(new QVBoxLayout(this))
    , m_title(new QLabel(u"Rules"_s, this))
    , m_caption(new QLabel(u"Standing filters applied to everything your AI agent suggests."_s, this))
    , m_add(linkButton(u"Add a rule"_s, this))
    , m_composerBox(new QWidget(this))
    , m_body(new QStackedWidget(this))
    , m_list(new KeyboardListView(m_body))
    , m_delegate(new RuleDelegate(
          *m_list, [this](const Rule &rule) { togglePause(rule); }, this))
    , m_empty(new QWidget(m_body))
    , m_emptySymbol(new QLabel(m_empty))
    , m_emptyTitle(new QLabel(u"No rules yet"_s, m_empty))
    , m_emptyText(
          new QLabel(u"When you turn down the same kind of suggestion a few times, your AI agent proposes a "
                     "rule. Accept it in the usual review and the app filters those before they reach you."_s,
                     m_empty))
    , m_emptyAdd(new QPushButton(u"Add a rule"_s, m_empty))
{
    m_caption->setWordWrap(true);
    m_add->setToolTip(plainToolTip(u"Create a rule right here \u2014 same form as the website"_s));
    connect(m_add, &QAbstractButton::clicked, this, [this] { setAdding(!isAdding()); });

    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(m_title);
    titles->addWidget(m_caption);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 16, 12);
    header->addLayout(titles, 1);
    header->addWidget(m_add, 0, Qt::AlignTop);

    auto *composerColumn = new QVBoxLayout(m_composerBox);
    composerColumn->setContentsMargins(0, 0, 0, 0);
    composerColumn->setSpacing(0);
    m_composerBox->hide();

    m_list->setModel(m_rules);
    // Read by the pane's heading, as the screen shows it over the rules.
    m_list->setAccessibleName(m_title->text());
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    // With no selection, the current index alone says which rule the keyboard acts on.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSpacing(0);
    // A right click arrives as a signal; requests from the keyboard are taken earlier, in
    // eventFilter.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setContentsMargins(0, 8, 0, 8);
    connect(m_list, &QWidget::customContextMenuRequested, this, &RulesView::showContextMenu);
    // A click on a rule takes the keyboard there, so the next Space pauses
    // that rule rather than pressing whatever had the keyboard (a task's row).
    m_list->setFocusPolicy(Qt::StrongFocus);
    // A context menu event may come to the list or to its viewport, so both are watched.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);

    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptySymbol->setAlignment(Qt::AlignCenter);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    // Only opens, and does nothing if the form is already there, whereas the button in the header
    // toggles.
    connect(m_emptyAdd, &QAbstractButton::clicked, this, [this] { setAdding(true); });
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(24, 24, 24, 24);
    emptyColumn->setSpacing(8);
    emptyColumn->addStretch();
    emptyColumn->addWidget(m_emptySymbol);
    emptyColumn->addWidget(m_emptyTitle);
    emptyColumn->addWidget(m_emptyText);
    emptyColumn->addWidget(m_emptyAdd, 0, Qt::AlignHCenter);
    emptyColumn->addStretch();

    exposeAsPlainPane(m_body);
    m_body->addWidget(m_list);
    m_body->addWidget(m_empty);

    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addLayout(header);
    m_column->addWidget(ruleLine(this));
    m_column->addWidget(m_composerBox);
    m_column->addWidget(m_body, 1);

    connect(&m_store, &Store::documentChanged, this, &RulesView::refresh);
    // Both run once by hand at the end: the signal reports later changes only, and restyle needs
    // the child widgets to exist.
    restyle();
    refresh();
}

RulesView::~RulesView() = default;

// Answers from the page on screen, not from the store, so it changes only when refresh has run.
bool RulesView::showsEmptyState() const
{
    return m_body->currentWidget() == m_empty;
}

void RulesView::refresh()
{
    m_rules->setRules(m_store.rules());
    // Without a current row, Space and the Menu key would have no rule to act on. A current row
    // that is still valid is left alone.
    if (!m_list->currentIndex().isValid() && m_rules->rowCount() > 0)
        m_list->setCurrentIndex(m_rules->index(0, 0));
    m_body->setCurrentWidget(m_store.rules().isEmpty() ? m_empty : m_list);
}

// A holder with a draft opens a closed form, without taking the keyboard from where the user is. A
// form already open is switched to the new holder. Otherwise the holder just waits for the next
// opening.
void RulesView::keepDraftIn(KeptRuleDraft kept)
{
    m_keptDraft = std::move(kept);
    if (m_keptDraft && m_keptDraft->has_value() && !isAdding())
        openComposer(false);
    else if (m_composer)
        m_composer->keepIn(m_keptDraft);
}

// Call this only while no form is open, as both callers check: a second call would add another
// form to the box and lose track of the first.
void RulesView::openComposer(bool takeKeyboard)
{
    m_add->setText(u"Close"_s);
    // Either way out closes the form; the new rule shows through the store,
    // and the keyboard goes to its row.
    QSet<QString> known;
    // The ids as they stand at opening. After creation, takeKeyboardToNewRule looks for a row
    // whose id is not among them.
    for (const Rule &rule : m_store.rules())
        known.insert(rule.id());
    // The set is captured by value because the callback runs long after this function returns. The
    // form owns that callback and setAdding only schedules its deletion, so the set is still there
    // for the second call.
    m_composer = new RuleComposer(
        m_store, [this, known] { setAdding(false); takeKeyboardToNewRule(known); },
        [this] { setAdding(false); }, m_composerBox);
    auto *box = new QWidget(m_composerBox);
    auto *inset = new QVBoxLayout(box);
    inset->setContentsMargins(16, 16, 16, 16);
    inset->addWidget(m_composer);
    // The box and the line become separate items of the same layout; setAdding empties that layout
    // item by item when the form closes.
    m_composerBox->layout()->addWidget(box);
    m_composerBox->layout()->addWidget(ruleLine(box));
    m_composerBox->show();
    m_composer->keepIn(m_keptDraft);
    // Gives the line that came with the form its colour as well.
    restyle();
    if (!takeKeyboard)
        return;
    // Asked for, the form takes the keyboard in its first field.
    for (QWidget *widget = m_composer->nextInFocusChain(); widget && m_composer->isAncestorOf(widget);
         widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(m_composer) &&
            !widget->focusProxy()) {
            widget->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

// Asking for the state the pane is already in does nothing. Closing is the same whether the user
// cancelled or created a rule.
void RulesView::setAdding(bool adding)
{
    if (adding == isAdding())
        return;
    if (adding) {
        openComposer(true);
        return;
    }
    // Empties the draft inside the holder and keeps the holder itself, so everyone who shares it
    // sees the draft gone and the next form starts blank.
    if (m_keptDraft)
        m_keptDraft->reset();
    m_add->setText(u"Add a rule"_s);
    // Called from inside the form's own button handler: it goes once that returns.
    m_composer = nullptr;
    m_composerBox->hide();
    // An item taken from a layout belongs to the caller, and deleting it does not delete its
    // widget, so each is disposed of separately. Hiding the widget takes it off the screen before
    // its deferred deletion.
    while (QLayoutItem *item = m_composerBox->layout()->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// Relies on refresh having put the new rule into the model before the form reports success. With
// known ids a and b and rows c, a, b, it goes to row 0. If every id is known, the keyboard stays
// where it is.
void RulesView::takeKeyboardToNewRule(const QSet<QString> &known)
{
    for (int row = 0; row < m_rules->rowCount(); ++row) {
        const QModelIndex index = m_rules->index(row, 0);
        const Rule *rule = m_rules->ruleAt(index);
        if (rule && !known.contains(rule->id())) {
            m_list->setCurrentIndex(index);
            m_list->scrollTo(index);
            m_list->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// Asks for the opposite of the status in the rule passed in, not of the store's latest one. A menu
// opened on an active rule therefore still asks for a pause if the status changed meanwhile.
void RulesView::togglePause(const Rule &rule)
{
    // The store shows the new status at once and keeps one request per rule out.
    spawn(this, m_store.setRulePaused(rule, !rule.isPaused()));
}

void RulesView::confirmDelete(const Rule &rule)
{
    // At most one question is open at a time; a new one replaces the old.
    if (m_dialog)
        m_dialog->close();
    auto *dialog = new AlertDialog(u"Delete this rule?"_s, this);
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMessage(u"Your AI agent will start suggesting these things again."_s);
    QPushButton *remove = dialog->addAnswer(u"Delete"_s, QDialogButtonBox::DestructiveRole);
    QPushButton *keep = dialog->addAnswer(u"Keep"_s, QDialogButtonBox::RejectRole);
    // Return keeps the rule; deleting takes a deliberate choice.
    keep->setDefault(true);
    // The rule is captured by value, since open() returns at once and the rows may change before
    // the user answers.
    connect(remove, &QPushButton::clicked, this, [this, rule] { spawn(this, m_store.deleteRule(rule)); });
    dialog->open();
}

// For a scroll area the position is in the viewport's coordinates, so both the lookup and the
// mapping go through the viewport. A spot below the last row gives an invalid index and no menu.
void RulesView::showContextMenu(const QPoint &position)
{
    showMenuFor(m_list->indexAt(position), m_list->viewport()->mapToGlobal(position), false);
}

// Returning true keeps the event from the list. Space, Return and Enter without modifiers are
// swallowed even when no rule is current; other keys go on to the list, so the arrows still move
// the current row.
bool RulesView::eventFilter(QObject *watched, QEvent *event)
{
    const QModelIndex current = m_list->currentIndex();
    const QPoint atCurrent = m_list->viewport()->mapToGlobal(m_list->visualRect(current).center());
    if ((watched == m_list || watched == m_list->viewport()) && event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        // Left alone the Menu key would open, with no entry current, the menu
        // of whichever rule lies under the list's middle or the pointer.
        showMenuFor(current, atCurrent, true);
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            showMenuFor(current, atCurrent, true);
            return true;
        }
        const bool press =
            key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (press && key->modifiers() == Qt::NoModifier) {
            // Works on a copy, because the store's change refreshes the model and may replace the
            // entry this pointer leads to.
            if (const Rule *shown = m_rules->ruleAt(current))
                togglePause(Rule(*shown));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RulesView::showMenuFor(const QModelIndex &index, const QPoint &globalPosition, bool byKeyboard)
{
    const Rule *shown = m_rules->ruleAt(index);
    if (!shown)
        return;
    // The actions run after this function has returned, so they hold their own copy of the rule
    // rather than a pointer into the model.
    const Rule rule = *shown;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(RuleTexts::pauseTitle(rule), this, [this, rule] { togglePause(rule); });
    menu->addSeparator();
    QAction *remove = menu->addAction(u"Delete"_s, this, [this, rule] { confirmDelete(rule); });
    remove->setProperty(ControlEdgeStyle::destructiveProperty, true);
    popUpMenu(menu, globalPosition, byKeyboard);
}

// The fonts and colours that restyle sets go to child widgets, whose change events do not come
// back here, so this does not loop.
void RulesView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        restyle();
}

// Sets every value outright, so it can run any number of times: at construction, when the form
// opens and on a change of palette or font.
void RulesView::restyle()
{
    const Palette &colours = paletteOf(*this);
    m_title->setFont(textStyleFont(TextStyle::Headline));
    setPaletteColour(*m_title, QPalette::WindowText, colours.text);
    m_caption->setFont(textStyleFont(TextStyle::Caption));
    setPaletteColour(*m_caption, QPalette::WindowText, colours.muted);
    m_add->setFont(systemFont(12));
    setPaletteColour(*m_add, QPalette::ButtonText, colours.accent);
    // The search goes through all descendants, so lines inside the open form are found too; the
    // shape check leaves labels and other frames alone.
    for (QFrame *line : findChildren<QFrame *>()) {
        if (line->frameShape() == QFrame::HLine)
            setPaletteColour(*line, QPalette::WindowText, colours.border);
    }
    const int side = int(symbolSide(30));
    // The colour is baked into the pixmap, so a new palette needs a new one.
    m_emptySymbol->setPixmap(
        Icons::tinted(u"line.3.horizontal.decrease.circle", side, colours.faint).pixmap(side, side));
    m_emptyTitle->setFont(systemFont(17, QFont::DemiBold));
    setPaletteColour(*m_emptyTitle, QPalette::WindowText, colours.text);
    m_emptyText->setFont(systemFont(12));
    setPaletteColour(*m_emptyText, QPalette::WindowText, colours.muted);
}

} // namespace orvella
