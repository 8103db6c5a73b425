#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace orvella {

class ReadableStop;

class WrappingLabel;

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
    WrappingLabel *summaryLabel() const { return m_summary; }
    WrappingLabel *agentSummaryLabel() const { return m_agentSummary; }
    QString title() const;

    // Where the pane is short the title keeps one line and the agent's own
    // summary moves to the header's tool tip, so the suggestions keep their
    // room; otherwise each takes a few lines. Cut texts end in an ellipsis
    // and read whole in the tool tip.
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    QToolButton *helpButton() const { return m_help; }

Q_SIGNALS:
    void helpRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();
    void followCompact();

    QLabel *m_eyebrow;
    WrappingLabel *m_summary;
    ReadableStop *m_summaryStop;
    WrappingLabel *m_title;
    WrappingLabel *m_agentSummary;
    QToolButton *m_help;
    bool m_compact = false;
    bool m_hasAgentSummary = false;
};

} // namespace orvella
