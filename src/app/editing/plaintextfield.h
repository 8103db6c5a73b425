#pragma once

#include <QPlainTextEdit>

namespace orvella {

// A borderless multi-line text input for the editing forms: the title field,
// which grows from one line up to a few and then scrolls, and Return submits;
// or the note editor, which takes the room it is given and where Return
// starts a new line.
//
// Texts set with setTextQuietly() are shown whole and announce nothing; every
// other change (typing, pasting, undo) is the user's, announces `edited` and
// is first cut to the character limit, if one is set.
class PlainTextField : public QPlainTextEdit
{
    Q_OBJECT

public:
    enum class Kind {
        Title, // one to `maxLines` lines; Return submits, Shift+Return breaks the line
        Note, // any height; Return breaks the line
    };

    PlainTextField(Kind kind, const QString &placeholder, const QFont &font, QWidget *parent = nullptr);

    // The text as typed; line and paragraph breaks read as line feeds, every
    // other character (a no-break space too) as it is.
    QString text() const;
    void setTextQuietly(const QString &text);

    // Most characters (as the user sees them) the user may leave; 0 for none.
    void setCharacterLimit(int limit) { m_limit = limit; }
    int characterLimit() const { return m_limit; }

    // For a title field: the most lines it grows to before it scrolls.
    void setMaxLines(int lines);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void edited(const QString &text);
    // Return in a title field.
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void userChange();
    void fitHeight();
    int lineCount() const;
    int heightFor(int lines) const;

    Kind m_kind;
    int m_limit = 0;
    int m_maxLines = 4;
    bool m_cutting = false;
};

} // namespace orvella
