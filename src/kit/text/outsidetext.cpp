/*
 * Caps outside text, cleans it to suit its place, and hands it to labels, window titles and
 * message boxes.
 */
#include "kit/text/outsidetext.h"

#include "model/servicetext.h"

#include <QLabel>
#include <QMessageBox>

namespace orvella {

QString shownText(const QString &text, TextPlace place)
{
    // Capping first means the clean-up handles only the part that is kept.
    const QString kept = ServiceText::capped(text, shownTextLimit);
    return place == TextPlace::OneLine ? ServiceText::oneLine(kept) : ServiceText::severalLines(kept).trimmed();
}

void showOutsideText(QLabel &label, const QString &text, TextPlace place)
{
    label.setTextFormat(Qt::PlainText);
    label.setText(shownText(text, place));
}

void setOutsideWindowTitle(QWidget &window, const QString &title)
{
    window.setWindowTitle(shownText(title, TextPlace::OneLine));
}

void setOutsideMessage(QMessageBox &box, const QString &text, const QString &informative)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(shownText(text, TextPlace::Lines));
    box.setInformativeText(shownText(informative, TextPlace::Lines));
    // Qt creates the informative label only once a non-empty text is set, so the search has to
    // follow the setters; a label that does not exist is skipped.
    for (const QString &name : {QStringLiteral("qt_msgbox_label"), QStringLiteral("qt_msgbox_informativelabel")}) {
        if (auto *label = box.findChild<QLabel *>(name)) {
            label->setTextFormat(Qt::PlainText);
            label->setOpenExternalLinks(false);
        }
    }
}

} // namespace orvella
