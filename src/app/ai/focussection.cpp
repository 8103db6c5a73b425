/*
 * Builds the focus term editor and keeps it in step with the store's document. The document holds
 * the only list of terms: terms() reads it afresh, and documentChanged leads through rebuildRows()
 * to the model and then the controls. add() and remove() are coroutines that raise m_saving, send
 * a whole new list through the store, wait, and lower the flag again. What they announce is judged
 * by the document after the wait, not by what was sent.
 */
#include "app/ai/focussection.h"

#include "app/ai/aiwidgets.h"
#include "app/ai/focustermsmodel.h"
#include "app/ai/tunebox.h"
#include "app/ai/tunebuttonrow.h"
#include "app/ai/tunelistview.h"
#include "kit/controls/announcer.h"
#include "kit/theme/helpstyle.h"
#include "model/focusterms.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QString emptyExplanation = QStringLiteral("Nothing set — your briefing weighs everything the same.");
const QString explanation = QStringLiteral("Your briefing weighs these more heavily when it decides what to "
                                           "lead with. It won't move an item between "
                                           "sections or call something urgent just for matching.");

} // namespace

FocusSection::FocusSection(Store &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_rows(new FocusTermsModel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->addWidget(tuneHeading(u"FOCUS TERMS"_s, this));
    header->addStretch(1);
    m_counter = new ToneLabel(QString(), EditingType::caption(), &Palette::muted, this);
    header->addWidget(m_counter);
    column->addLayout(header);

    auto *box = new RoundedBox(&Palette::surface, &Palette::border, this);
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(0, 0, 0, 0);
    boxColumn->setSpacing(0);
    m_list = new TuneListView(box);
    m_list->setAccessibleName(u"Focus terms"_s);
    // Serves both the row's button and the list's row action, so the check on m_saving sits here,
    // where it covers both ways in. remove() takes the term by value, so the text outlives a reset
    // of the model during the save.
    const auto removeRow = [this](const QModelIndex &index) {
        if (!m_saving && index.isValid())
            spawn(this, remove(m_rows->termAt(index)));
    };
    m_list->setItemDelegate(new TuneButtonRowDelegate(
        *m_list, {TuneGlyph::XmarkCircle, Qt::AlignVCenter, true}, removeRow, m_list));
    m_list->setRowAction(u"Remove"_s, removeRow);
    m_list->setModel(m_rows);
    boxColumn->addWidget(m_list);
    auto *addRow = new QHBoxLayout;
    addRow->setContentsMargins(12, 12, 12, 12);
    addRow->setSpacing(8);
    m_field = new QLineEdit(box);
    m_field->setFont(systemFont(13));
    m_field->setAccessibleName(u"Focus term"_s);
    m_add = new QPushButton(u"Add"_s, box);
    addRow->addWidget(m_field, 1);
    addRow->addWidget(m_add);
    boxColumn->addLayout(addRow);
    column->addWidget(box);

    m_duplicate =
        new ToneLabel(u"You already have that one."_s, EditingType::caption(), &Palette::muted, this);
    column->addWidget(m_duplicate);
    m_explanation = tuneParagraph(QString(), systemFont(11), &Palette::faint, this);
    column->addWidget(m_explanation);

    // Qt emits textEdited for the user's typing but not for text changed by code, so add() counts
    // on setSaving() to refresh the controls after it clears the field.
    connect(m_field, &QLineEdit::textEdited, this, &FocusSection::refreshControls);
    // Return reaches the field even while the Add button is disabled, so the same condition is
    // tested again here.
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (addable())
            spawn(this, add());
    });
    connect(m_add, &QPushButton::clicked, this, [this] { spawn(this, add()); });
    connect(&m_store, &Store::documentChanged, this, &FocusSection::rebuildRows);
    // Must come last: it writes to the counter, the field, the button and both labels, which have
    // to exist by then.
    rebuildRows();
}

QStringList FocusSection::terms() const
{
    return m_store.document().focus;
}

QString FocusSection::draft() const
{
    return m_field->text();
}

bool FocusSection::duplicate() const
{
    return FocusDraft::duplicate(draft(), terms());
}

// Worked out from the draft, the document and m_saving at each call. Nothing is cached, so a
// change to one of the three shows on the button only after refreshControls() has run.
bool FocusSection::addable() const
{
    return FocusDraft::addable(draft(), terms(), m_saving);
}

QCoro::Task<> FocusSection::add()
{
    const QStringList current = terms();
    QStringList next = FocusLimits::normalise(current + QStringList {draft()});
    if (next.size() == current.size())
        co_return;
    // Taking the current terms out of the cleaned list leaves the new one in the form it was sent,
    // which can differ from what was typed. The check after the save needs that form to find it in
    // the document.
    QStringList added = next;
    for (const QString &term : current)
        added.removeAll(term);
    // Cleared before setSaving(), whose refresh then judges an empty draft; the other way round,
    // the Add button and the duplicate line would be set from the old text.
    m_field->clear();
    setSaving(true);
    // The section can be destroyed while the save is awaited. After the wait its members are
    // reached through this pointer, and only once it has been tested.
    const QPointer self(this);
    Store &store = m_store;
    co_await store.setFocus(std::move(next));
    if (!self)
        co_return;
    self->setSaving(false);
    // A failure is the store's to tell; a term kept is told here, as the
    // list and its count now show it.
    if (!added.isEmpty() && self->terms().contains(added.constFirst()))
        self->sayChange(u"Added"_s, added.constFirst());
}

QCoro::Task<> FocusSection::remove(QString term)
{
    setSaving(true);
    // Built from the document as it stands now, so the list that is sent differs from it by this
    // term alone.
    QStringList next = terms();
    next.removeAll(term);
    const QPointer self(this);
    Store &store = m_store;
    co_await store.setFocus(std::move(next));
    if (!self)
        co_return;
    self->setSaving(false);
    // The document decides: if the term is still there after the wait, its removal is not
    // announced.
    if (!self->terms().contains(term))
        self->sayChange(u"Removed"_s, term);
}

void FocusSection::sayChange(const QString &change, const QString &term)
{
    // The count is taken from the label, so callers lower the saving flag first, which refreshes
    // that label through rebuildRows().
    announceText(this, u"%1 \u201C%2\u201D, %3"_s.arg(change, term, m_counter->text()));
}

void FocusSection::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    // Set before the rebuild, because the model's buttons, the field's read-only state and
    // addable() are all derived from it.
    m_saving = saving;
    rebuildRows();
}

void FocusSection::rebuildRows()
{
    // The model ignores a call that changes nothing, but the controls are refreshed in any case.
    m_rows->setTerms(terms(), m_saving);
    refreshControls();
}

void FocusSection::refreshControls()
{
    const qsizetype count = terms().size();
    // At or above the limit counts as full, so a document that already holds more terms than
    // allowed closes the field too.
    const bool full = count >= FocusLimits::maxTerms;
    m_counter->setText(QString::number(count) + u'/' + QString::number(FocusLimits::maxTerms));
    m_field->setPlaceholderText(full ? u"That's all %1"_s.arg(FocusLimits::maxTerms)
                                     : u"Add a person or a project"_s);
    // The field keeps the focus through a save: were it disabled, Qt would hand
    // the focus on to the handled findings below, where the next Return
    // restores one on the service. Once the list is full the field can take
    // no more: the keyboard goes to the term just added, where it shows.
    if (full && window()->focusWidget() == m_field) {
        m_list->setFocus(Qt::OtherFocusReason);
        m_list->setCurrentIndex(m_rows->index(m_rows->rowCount() - 1, 0));
    }
    // Has to follow the focus move above: disabling a focused field makes Qt pick the next widget
    // itself. Removing a term from a full list brings the count below the limit and opens the
    // field again.
    m_field->setEnabled(!full);
    m_field->setReadOnly(m_saving);
    m_add->setEnabled(addable());
    m_duplicate->setVisible(duplicate());
    m_explanation->setText(count == 0 ? emptyExplanation : explanation);
}

} // namespace orvella
