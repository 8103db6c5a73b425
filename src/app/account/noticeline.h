#pragma once

#include "kit/theme/palette.h"

#include <QWidget>

namespace orvella {

class HelpLabel;
class SymbolView;

// A symbol and a line of plain text beside it, wrapped over as many lines as
// it needs: the pane's failure lines and notices.
class NoticeLine : public QWidget
{
    Q_OBJECT

public:
    NoticeLine(const QString &symbol, const QFont &font, QColor Palette::*colour, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

private:
    SymbolView *m_symbol;
    HelpLabel *m_text;
};

} // namespace orvella
