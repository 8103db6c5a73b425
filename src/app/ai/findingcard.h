#pragma once

// One finding that waits for an answer: the task's title, a line of details
// about the task, the service's reason, and the answer buttons of its kind.

#include "app/ai/aiwidgets.h"
#include "model/briefingaction.h"
#include "model/item.h"

#include <QDate>
#include <QList>

class QPushButton;

namespace orvella {

class FindingCard : public RoundedBox
{
    Q_OBJECT

public:
    using Kind = BriefingAction::Kind;

    // `busy`: an answer to this finding is being carried out; the buttons wait.
    FindingCard(const Item &item, const QString &why, Kind kind, bool focused, bool busy, QDate today,
                QWidget *parent = nullptr);

    // The answer buttons in row order.
    const QList<QPushButton *> &buttons() const { return m_buttons; }
    // The detail row's parts, in order (source, due label, stars, focus chip).
    QList<QWidget *> details() const;

Q_SIGNALS:
    void actRequested();
    void escalateRequested();
    void ignoreRequested();

private:
    QPushButton *addButton(const QString &label, ButtonLook look, const QColor &tint);

    QWidget *m_detail;
    QWidget *m_buttonRow;
    QList<QPushButton *> m_buttons;
};

} // namespace orvella
