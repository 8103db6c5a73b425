/*
 * Builds the window's texts from counts, titles and service messages, keeping no state between
 * calls. Text that may be long is cut by graphemes, so a cut never splits a character.
 */
#include "app/window/windowtexts.h"

#include "model/graphemes.h"
#include "model/servicetext.h"

using namespace Qt::StringLiterals;

namespace orvella::WindowTexts {

namespace {

constexpr qsizetype undoLabelLimit = 48;

} // namespace

QString subtitle(int due, int late)
{
    if (due == 0 && late == 0)
        return u"Nothing due"_s;
    // With nothing due but 2 late, this test fails and the result is "0 due now · 2 late".
    if (late < 1)
        return QString::number(due) + u" due now"_s;
    return QString::number(due) + u" due now \u00B7 "_s + QString::number(late) + u" late"_s;
}

QString title(const std::optional<QString> &subtitle)
{
    if (!subtitle)
        return QString::fromUtf16(appName);
    return QString::fromUtf16(appName) + u" — "_s + *subtitle;
}

QString keepMineButton(qint64 queuedEdits)
{
    return u"Keep my "_s + QString::number(queuedEdits) + u" offline edit"_s +
        (queuedEdits == 1 ? QString() : u"s"_s);
}

// A string never has more graphemes than UTF-16 units, so a small size settles it without
// counting. A cut text is 2047 graphemes and the ellipsis, 2048 in all.
QString alertText(const QString &text)
{
    // Only the first characters are looked at, however long the text.
    if (text.size() <= alertTextLimit || Graphemes::leading(text, alertTextLimit).size() == text.size())
        return text;
    return Graphemes::leading(text, alertTextLimit - 1) + u"…"_s;
}

QString addedOutOfView(const QString &title, const QString &group, bool filtered)
{
    // The title is shortened after shownLine, so the limit counts the text as it is quoted.
    const QString added = u"Added \u201C"_s + undoLabel(ServiceText::shownLine(title)) + u"\u201D to "_s + group;
    return added + (filtered ? u" \u2014 the filters on hide it"_s : u" \u2014 it shows under All"_s);
}

QString undoLabel(const QString &title)
{
    if (Graphemes::count(title) <= undoLabelLimit)
        return title;
    return Graphemes::leading(title, undoLabelLimit - 1) + u"…"_s;
}

} // namespace orvella::WindowTexts
