#include "app/editing/linkseditor.h"

#include "kit/theme/formstyle.h"
#include "kit/theme/helpstyle.h"
#include "app/editing/editingtexts.h"
#include "app/editing/itemcopies.h"
#include "kit/controls/defaultkey.h"
#include "kit/drawing/drawing.h"
#include "kit/drawing/icons.h"
#include "kit/pills/linkchip.h"
#include "kit/text/limitedtext.h"
#include "kit/theme/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// A link's address on one line, shortened in the middle when it does not fit.
class AddressLabel : public QWidget
{
public:
    AddressLabel(const QString &address, QWidget *parent)
        : QWidget(parent)
    {
        setFont(EditingType::caption());
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setAddress(address);
    }

    void setAddress(const QString &address)
    {
        if (address == m_address && !toolTip().isEmpty())
            return;
        m_address = address;
        setToolTip(plainToolTip(address));
        setAccessibleName(address);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(m_address), fontMetrics().height()};
    }
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(paletteOf(*this).faint);
        const QString shown = fontMetrics().elidedText(m_address, Qt::ElideMiddle, width());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

private:
    QString m_address;
};

// The borderless "minus.circle" button of a link's row.
class RemoveButton : public QToolButton
{
public:
    explicit RemoveButton(QWidget *parent)
        : QToolButton(parent)
    {
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        setToolTip(u"Remove this link"_s);
        setAccessibleName(u"Remove this link"_s);
        setFixedSize(20, 20);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette &colours = paletteOf(*this);
        const QColor colour = underMouse() || isDown() ? colours.text : colours.muted;
        Icons::paint(painter, u"minus.circle", QRectF(rect()).adjusted(3, 3, -3, -3), colour);
        if (showsFocusRing(this))
            paintFocusRing(painter, QRectF(rect()).adjusted(1, 1, -1, -1), colours.accent);
    }
};

} // namespace

LinksEditor::LinksEditor(LinkOpener &opener, int maxLinks, QWidget *parent)
    : QWidget(parent)
    , m_opener(opener)
    , m_maxLinks(maxLinks)
    , m_count(new ToneLabel(QString(), EditingType::caption(), &Palette::faint, this))
    , m_rows(new QVBoxLayout)
    , m_addRow(new QWidget(this))
    , m_label(new QLineEdit(m_addRow))
    , m_address(new QLineEdit(m_addRow))
    , m_add(new QPushButton(u"Add"_s, m_addRow))
{
    // How many more links fit: a number the user acts on.
    m_count->setReadable(true);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(new ToneLabel(u"Links"_s, EditingType::callout(), &Palette::muted, this));
    header->addStretch();
    header->addWidget(m_count);

    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);

    m_label->setObjectName(u"linkLabel"_s);
    m_label->setPlaceholderText(u"what to call it"_s);
    m_label->setAccessibleName(u"Link name"_s);
    m_label->setFixedWidth(140);
    m_label->setFont(EditingType::callout());
    new LimitedText(ItemEditLimits::linkLabel, m_label);
    m_address->setObjectName(u"linkAddress"_s);
    m_address->setPlaceholderText(u"https://…"_s);
    m_address->setAccessibleName(u"Link address"_s);
    m_address->setFont(EditingType::callout());
    new LimitedText(ItemEditLimits::linkAddress, m_address);
    m_add->setObjectName(u"addLink"_s);
    m_add->setFont(EditingType::callout());

    auto *addRow = new QHBoxLayout(m_addRow);
    addRow->setContentsMargins(0, 0, 0, 0);
    addRow->setSpacing(8);
    addRow->addWidget(m_label);
    addRow->addWidget(m_address, 1);
    addRow->addWidget(m_add);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addLayout(header);
    column->addLayout(m_rows);
    column->addWidget(m_addRow);

    connect(m_label, &QLineEdit::textChanged, this, &LinksEditor::updateAddButton);
    connect(m_address, &QLineEdit::textChanged, this, &LinksEditor::updateAddButton);
    for (QLineEdit *field : {m_label, m_address}) {
        connect(field, &QLineEdit::textChanged, this, &LinksEditor::newLinkChanged);
        connect(field, &QLineEdit::textEdited, this, &LinksEditor::newLinkTyped);
    }
    connect(m_add, &QPushButton::clicked, this, &LinksEditor::addLink);
    for (QWidget *inAddRow :
         {static_cast<QWidget *>(m_label), static_cast<QWidget *>(m_address), static_cast<QWidget *>(m_add)})
        inAddRow->installEventFilter(this);
    rebuildRows();
    updateAddButton();
}

void LinksEditor::setLinks(const QList<ItemLink> &links)
{
    if (links == m_links)
        return;
    m_links = links;
    rebuildRows();
}

void LinksEditor::clearNewLink()
{
    m_label->clear();
    m_address->clear();
}

void LinksEditor::setNewLink(const QString &label, const QString &address)
{
    m_label->setText(label);
    m_address->setText(address);
}

QString LinksEditor::newLabel() const
{
    return m_label->text();
}

QString LinksEditor::newAddress() const
{
    return m_address->text();
}

void LinksEditor::addLink()
{
    const std::optional<ItemLink> link = parsedNewLink(m_label->text(), m_address->text());
    if (!link || m_links.size() >= m_maxLinks)
        return;
    m_links.append(*link);
    clearNewLink();
    rebuildRows();
    Q_EMIT linksEdited(m_links);
}

bool LinksEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Return in the add row adds the link typed there and goes no further: it
    // is not the Save of the editor around it.
    if (event->type() == QEvent::KeyPress && isDefaultKey(*static_cast<QKeyEvent *>(event))) {
        addLink();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LinksEditor::removeLink(qsizetype index)
{
    // By position: two rows may show the same address.
    if (index < 0 || index >= m_links.size())
        return;
    m_links.removeAt(index);
    rebuildRows();
    Q_EMIT linksEdited(m_links);
}

void LinksEditor::rebuildRows()
{
    // A row made for a link stays for the next item's link in its place:
    // opening another item changes what the rows show, not the widgets. Rows
    // past the links are hidden, not deleted, as the press that removes a
    // link comes from inside its row.
    for (qsizetype i = 0; i < m_links.size(); ++i) {
        const ItemLink &link = m_links.at(i);
        if (i < m_rowWidgets.size()) {
            LinkRow &row = m_rowWidgets[i];
            row.chip->setLink(link);
            static_cast<AddressLabel *>(row.address)->setAddress(link.url().toString());
            row.row->show();
            continue;
        }
        auto *row = new QWidget(this);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto *chip = new LinkChip(link, m_opener, row);
        layout->addWidget(chip);
        auto *address = new AddressLabel(link.url().toString(), row);
        layout->addWidget(address, 1);
        auto *remove = new RemoveButton(row);
        remove->setObjectName(u"removeLink%1"_s.arg(i));
        layout->addWidget(remove);
        connect(remove, &QToolButton::clicked, this, [this, i] { removeLink(i); });
        placeBeforeAddRow(chip, remove);
        m_rows->addWidget(row);
        m_rowWidgets.append({row, chip, address});
    }
    for (qsizetype i = m_links.size(); i < m_rowWidgets.size(); ++i)
        m_rowWidgets[i].row->hide();
    m_count->setText(EditingTexts::linkCount(m_links.size(), m_maxLinks));
    // A full list has no add row at all, not a disabled one.
    m_addRow->setVisible(m_links.size() < m_maxLinks);
}

void LinksEditor::placeBeforeAddRow(QWidget *chip, QWidget *remove)
{
    // A row made after the window was put together would come last in its
    // Tab order, far from where it shows: it goes in before the add row,
    // after the rows above it.
    QWidget *before = m_label->previousInFocusChain();
    while (before != m_label && before->focusPolicy() == Qt::NoFocus)
        before = before->previousInFocusChain();
    if (before == m_label)
        return;
    QWidget::setTabOrder(before, chip);
    QWidget::setTabOrder(chip, remove);
}

void LinksEditor::updateAddButton()
{
    m_add->setEnabled(parsedNewLink(m_label->text(), m_address->text()).has_value());
}

} // namespace orvella
