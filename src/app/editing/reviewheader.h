#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace orvella {

// The top of the review: the eyebrow with what is left to apply, who
// suggests the changes and the agent's own summary, on a soft wash of the AI
// colour, with the help button at the far end.
class ReviewHeader : public QWidget
{
    Q_OBJECT

public:
    explicit ReviewHeader(QWidget *parent = nullptr);

    void setSummary(const QString &summary);
    void setTitle(const QString &title);
    void setAgentSummary(const std::optional<QString> &summary);

    QString summary() const;
    QString title() const;
    QToolButton *helpButton() const { return m_help; }

Q_SIGNALS:
    void helpRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QLabel *m_eyebrow;
    QLabel *m_summary;
    QLabel *m_title;
    QLabel *m_agentSummary;
    QToolButton *m_help;
};

} // namespace orvella
