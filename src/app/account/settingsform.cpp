/*
 * Builds the form as nested layouts: a page stacks sections, and a section fills one card with
 * rows, each paired with its own divider. Callers get no handle to a row; they name a widget
 * inside it, and the section searches its rows for the box around that widget. Adding a row and
 * changing its visibility both end in the same pass over the dividers. Captions depend on call
 * order, since they join the row added last.
 */
#include "app/account/settingsform.h"

#include "app/account/accountcard.h"
#include "kit/help/helplabel.h"
#include "kit/theme/helpstyle.h"

#include <QHBoxLayout>
#include <QList>
#include <QVBoxLayout>

namespace orvella {

namespace {

constexpr int rowInset = 12;
constexpr int rowPadding = 8;

} // namespace

SettingsSection::SettingsSection(const QString &header, QWidget *parent)
    : QWidget(parent)
    , m_card(new AccountCard(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!header.isEmpty()) {
        auto *title = new HelpLabel(header, textStyleFont(TextStyle::Subheadline, QFont::DemiBold),
                                    &Palette::muted, this);
        title->setContentsMargins(rowInset, 0, rowInset, 0);
        column->addWidget(title);
    }
    column->addWidget(m_card);
}

// The first row gets a divider too, though it starts hidden: if rows are hidden or shown later,
// updateDividers only has to switch existing lines on and off.
QVBoxLayout *SettingsSection::startRow()
{
    auto *divider = new DividerLine(m_card);
    m_card->content()->addWidget(divider);
    auto *row = new QWidget(m_card);
    m_lastRow = new QVBoxLayout(row);
    m_lastRow->setContentsMargins(rowInset, rowPadding, rowInset, rowPadding);
    m_lastRow->setSpacing(4);
    m_card->content()->addWidget(row);
    m_rows.append({row, divider});
    updateDividers();
    return m_lastRow;
}

// A row matches by its box or by anything nested in it, so a control deep inside a labelled row
// finds that row. The pointer leads into m_rows and must not be kept across another startRow,
// which may move the entries. Null when no row holds the widget.
const SettingsSection::Row *SettingsSection::rowOf(QWidget *widget) const
{
    for (const Row &row : m_rows) {
        if (row.box == widget || row.box->isAncestorOf(widget))
            return &row;
    }
    return nullptr;
}

void SettingsSection::setRowVisible(QWidget *widget, bool visible)
{
    if (const Row *row = rowOf(widget)) {
        row->box->setVisible(visible);
        updateDividers();
    }
}

bool SettingsSection::isRowVisible(QWidget *widget) const
{
    const Row *row = rowOf(widget);
    // Asks isHidden, not isVisible: a row on a tab or window not on screen is not visible, yet
    // still counts as shown here.
    return row && !row->box->isHidden();
}

// The first shown row goes without a line, whichever it is. With rows A, B and C and A hidden, B
// has none and C keeps its own.
void SettingsSection::updateDividers()
{
    bool first = true;
    for (const Row &row : std::as_const(m_rows)) {
        const bool shown = !row.box->isHidden();
        row.divider->setVisible(shown && !first);
        if (shown)
            first = false;
    }
}

void SettingsSection::addRow(QWidget *widget)
{
    QVBoxLayout *row = startRow();
    widget->setParent(row->parentWidget());
    row->addWidget(widget);
}

HelpLabel *SettingsSection::addLabelledRow(const QString &label, QWidget *value)
{
    QVBoxLayout *row = startRow();
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    auto *title = new HelpLabel(label, textStyleFont(TextStyle::Body), &Palette::text, row->parentWidget());
    title->setWordWrap(false);
    value->setParent(row->parentWidget());
    line->addWidget(title, 0, Qt::AlignLeft | Qt::AlignVCenter);
    line->addStretch(1);
    line->addWidget(value, 0, Qt::AlignRight | Qt::AlignVCenter);
    row->addLayout(line);
    return title;
}

HelpLabel *SettingsSection::addCaption(const QString &text)
{
    // Before any row exists the caption opens one of its own. Otherwise it shares the last row's
    // box, so it hides and shows with that row.
    QVBoxLayout *row = m_lastRow ? m_lastRow : startRow();
    auto *caption =
        new HelpLabel(text, textStyleFont(TextStyle::Caption), &Palette::muted, row->parentWidget());
    row->addWidget(caption);
    return caption;
}

SettingsPage::SettingsPage(QWidget *parent)
    : QWidget(parent)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(20, 16, 20, 20);
    m_column->setSpacing(16);
}

SettingsSection *SettingsPage::addSection(const QString &header)
{
    auto *section = new SettingsSection(header, this);
    m_column->addWidget(section);
    return section;
}

} // namespace orvella
