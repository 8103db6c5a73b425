// Kept apart from any Q_OBJECT class: moc skips files whose raw strings hold
// certain sequences.

#include "app/account/showcasesamples.h"

#include "app/context/applog.h"
#include "model/decodingerror.h"
#include "model/wirejson.h"

using namespace Qt::StringLiterals;

namespace orvella::Showcase {

// The index is wrapped into 0 to 2 first, so a panel out of range still gets a label: 3 gives the
// list's and -1 the rules'.
QString dotLabel(int panel)
{
    switch (step(panel, 0)) {
    case 0:
        return u"Show the list"_s;
    case 1:
        return u"Show the review"_s;
    default:
        return u"Show the rules"_s;
    }
}

QString arrowLabel(int by)
{
    // Only the sign counts, and zero reads as a step forward. ShowcaseView::arrow() splits on the
    // same test, so label and button agree.
    return by < 0 ? u"Previous panel"_s : u"Next panel"_s;
}

QString panelNotice(int panel)
{
    // Wrapped once and used for both the name and the number, so the two cannot disagree: panel 4
    // becomes 1 and reads "The review, 2 of 3".
    const int shown = step(panel, 0);
    const QString name = shown == 0 ? u"The list"_s : shown == 1 ? u"The review"_s : u"The rules"_s;
    return name + u", "_s + QString::number(shown + 1) + u" of "_s + QString::number(panelCount);
}

const QList<ShowcaseRow> &listRows()
{
    // Built on the first call and shared by later ones, so callers may keep the reference while
    // the program runs.
    static const QList<ShowcaseRow> rows {
        {Section::Action, u"Send Tessa the revised forecast before the board pack closes"_s,
         u"Tessa Lindqvist"_s, Channel::Email, true, u"today"_s},
        {Section::Waiting, u"Legal to come back on the redlined MSA"_s, u"Kwame Ostrander"_s, Channel::Teams,
         false, u"today"_s},
        {Section::Note, u"Castellan Freight moved the delivery window to the 14th"_s, u"Odile Farrant"_s,
         Channel::Meeting, false, std::nullopt},
    };
    return rows;
}

const QList<Suggestion> &suggestions()
{
    // The fields go by position: verb, tone, title, reason. Title and reason are both strings, so
    // swapping them would still compile.
    static const QList<Suggestion> rows {
        {u"Add"_s, Channel::Meeting, u"Confirm the Larkspur handover date with Greer"_s,
         u"She asked twice this week and you have not replied"_s},
        {u"Done"_s, Channel::Meeting, u"Reply to Linnea about the insurance certificate"_s,
         u"You sent it Thursday afternoon"_s},
        {u"Rule"_s, Channel::Teams, u"Exclude items where title contains standup"_s,
         u"You have turned down three standup notes"_s},
    };
    return rows;
}

const QList<QByteArray> &ruleTexts()
{
    // Raw strings keep the JSON's quotes unescaped. Each entry must be one whole object, since
    // decodeRules() reads the entries separately.
    static const QList<QByteArray> texts {
        QByteArrayLiteral(
            R"({"action":"exclude","match":{"op":"all","conditions":[{"field":"channel","op":"equals","value":["email"]},{"field":"source","op":"contains","value":["no-reply","notifications"]}]},"params":{},"reason":"Automated mail is never actionable","origin":{"from":"rejections","rejection_ids":[],"count":3}})"),
        QByteArrayLiteral(
            R"({"action":"exclude","match":{"op":"all","conditions":[{"field":"title","op":"contains","value":["PTO","OOO"]}]},"params":{},"reason":"Out-of-office notes are not tasks","origin":{"from":"rejections","rejection_ids":[],"count":3}})"),
        QByteArrayLiteral(
            R"({"action":"always_keep","match":{"op":"all","conditions":[{"field":"source","op":"contains","value":["Rosalind"]}]},"params":{},"reason":"Anything from Rosalind matters","origin":{"from":"manual","rejection_ids":[],"count":0}})"),
        QByteArrayLiteral(
            R"({"action":"boost","match":{"op":"all","conditions":[{"field":"section","op":"equals","value":["waiting"]}]},"params":{"priority":"high"},"reason":"If someone is blocked on me, it is urgent","origin":{"from":"manual","rejection_ids":[],"count":0}})"),
    };
    return texts;
}

// Keeps the order of the texts but may return fewer entries, so an index into the result need not
// match one into the input.
QList<SampleRule> decodeRules(const QList<QByteArray> &texts)
{
    QList<SampleRule> decoded;
    for (const QByteArray &text : texts) {
        // The try sits inside the loop so that one bad text costs only its own entry and the later
        // ones are still read.
        try {
            WireNewRule rule = decodeRecordBytes<WireNewRule>(text);
            // Copied out before the next line moves the rule: the braces are evaluated in order,
            // so rule.reason would already be moved from there.
            QString reason = rule.reason;
            decoded.append({std::move(rule), std::move(reason)});
        } catch (const DecodingError &error) {
            qCWarning(lcApp).noquote() << "a sample rule did not read:" << loggedReason(error);
            // A sample that does not read is simply not shown.
        }
    }
    return decoded;
}

const QList<SampleRule> &rules()
{
    // The static is filled once, so a sample that fails to decode is logged once here and not at
    // every call.
    static const QList<SampleRule> decoded = decodeRules(ruleTexts());
    return decoded;
}

} // namespace orvella::Showcase
