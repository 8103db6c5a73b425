#pragma once

// One titled paragraph of a help document.

#include <QWidget>

namespace orvella {

class HelpLabel;

class HelpNoteView : public QWidget
{
    Q_OBJECT

public:
    HelpNoteView(const QString &title, const QString &text, QWidget *parent = nullptr);

    QString title() const;
    QString text() const;
    HelpLabel *titleLabel() const { return m_title; }
    HelpLabel *textLabel() const { return m_text; }

private:
    HelpLabel *m_title;
    HelpLabel *m_text;
};

} // namespace orvella
