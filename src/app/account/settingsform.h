#pragma once

// The settings tabs' grouped form: sections standing on rounded cards, a
// section's header above its card, rows inside it divided by hairlines, and
// captions under the row they explain.

#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace orvella {

class AccountCard;
class HelpLabel;

class SettingsSection : public QWidget
{
    Q_OBJECT

public:
    // No header when `header` is empty.
    explicit SettingsSection(const QString &header = QString(), QWidget *parent = nullptr);

    // A row holding `widget` across the card, below a hairline unless it is the first.
    void addRow(QWidget *widget);
    // A row with `label` at the leading edge and `value` at the trailing edge.
    HelpLabel *addLabelledRow(const QString &label, QWidget *value);
    // Caption type in the secondary colour, under the row added last.
    HelpLabel *addCaption(const QString &text);
    // Shows or hides the row that holds `widget`; hairlines stay between shown rows only.
    void setRowVisible(QWidget *widget, bool visible);
    bool isRowVisible(QWidget *widget) const;

private:
    struct Row
    {
        QWidget *box;
        QWidget *divider;
    };

    QVBoxLayout *startRow();
    const Row *rowOf(QWidget *widget) const;
    void updateDividers();

    AccountCard *m_card;
    QList<Row> m_rows;
    QVBoxLayout *m_lastRow = nullptr;
};

// A tab's page: its sections stacked with the form's spacing.
class SettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsPage(QWidget *parent = nullptr);

    SettingsSection *addSection(const QString &header = QString());

private:
    QVBoxLayout *m_column;
};

} // namespace orvella
