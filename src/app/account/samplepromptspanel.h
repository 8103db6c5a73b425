#pragma once

// Ready-made jobs for the user's AI agent, one at a time in a card: step
// through them, read the whole text, copy it. The panel starts with the
// built-in prompts and takes the service's list when it offers a non-empty
// one; without the service it goes on offering what it has.

#include "api/tokenrecords.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QList>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>

class QClipboard;
class QGraphicsOpacityEffect;
class QTextEdit;

namespace orvella {

class ClientFactory;
class MotionDriver;
class HelpLabel;

// A round button with a chevron, for stepping through the prompts.
class PromptArrowButton : public QAbstractButton
{
    Q_OBJECT

public:
    PromptArrowButton(const QString &symbol, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
};

// The full-width copy button: "Copy this prompt", or "Copied" for a moment after.
class PromptCopyButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PromptCopyButton(QWidget *parent = nullptr);

    void setCopied(bool copied);
    bool isCopied() const { return m_copied; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_copied = false;
};

class SamplePromptsPanel : public QWidget
{
    Q_OBJECT

public:
    // Asks the service for its prompts at once.
    SamplePromptsPanel(ClientFactory &clients, QClipboard *clipboard, QWidget *parent = nullptr);

    // How long "Copied" shows after a copy.
    void setCopiedFor(std::chrono::milliseconds duration) { m_copiedFor = duration; }
    // A step eases the new prompt in over 0.15 s, unless the desktop asks
    // for less motion; without a driver it shows at once.
    void setMotion(const MotionDriver *motion) { m_motion = motion; }
    static constexpr std::chrono::milliseconds stepEase {150};
    // How far the prompt shown has come in, from 0 to 1.
    qreal shownOpacity() const { return m_shown; }

    const QList<SamplePrompt> &prompts() const { return m_prompts; }
    int index() const { return m_index; }
    // The prompt shown: the one at `index`, or the last when the list got shorter.
    const SamplePrompt &prompt() const;
    bool isCopied() const { return m_copy->isCopied(); }

    // Steps by -1 or +1, round from the last to the first and back.
    void cycle(int step);
    void copyPrompt();

    QString titleText() const;
    QString counterText() const;
    QString subtitleText() const;
    QTextEdit *promptBox() const { return m_box; }
    PromptArrowButton *previousButton() const { return m_previous; }
    PromptArrowButton *nextButton() const { return m_next; }
    PromptCopyButton *copyButton() const { return m_copy; }

    // "2 of 4"
    static QString counter(int index, qsizetype count);
    // The index after a step of `step` among `count` prompts.
    static int stepped(int index, int step, qsizetype count);

Q_SIGNALS:
    // The service's list has been asked for and taken, or not.
    void loadEnded();

protected:
    void changeEvent(QEvent *event) override;

private:
    // The text box takes its colours from our set, not from the desktop's text-field palette.
    void applyBoxColours();
    QCoro::Task<> load();
    void showPrompt();
    void setCopied(bool copied);
    void easeIn();
    void setShown(qreal opacity);

    ClientFactory &m_clients;
    QClipboard *m_clipboard;
    QList<SamplePrompt> m_prompts;
    int m_index = 0;
    std::chrono::milliseconds m_copiedFor {2000};

    HelpLabel *m_title;
    HelpLabel *m_counter;
    HelpLabel *m_subtitle;
    QTextEdit *m_box;
    PromptArrowButton *m_previous;
    PromptArrowButton *m_next;
    PromptCopyButton *m_copy;
    const MotionDriver *m_motion = nullptr;
    QVariantAnimation m_ease;
    QList<QGraphicsOpacityEffect *> m_fades;
    qreal m_shown = 1;
};

} // namespace orvella
