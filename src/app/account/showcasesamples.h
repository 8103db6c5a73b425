#pragma once

// The fixed sample content of the signed-out screen's showcase, and the
// arithmetic of moving through its panels. Nothing here reads the store.

#include "model/wireenums.h"
#include "model/wirenewrule.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace orvella {

namespace Showcase {

// The dots' labels exist for exactly three panels.
inline constexpr int panelCount = 3;

// The panel an arrow (step -1 or +1) or a dot (step 0 from its own index) leads to.
constexpr int step(int panel, int by)
{
    return ((panel + by) % panelCount + panelCount) % panelCount;
}

// "Show the list", "Show the review", "Show the rules".
QString dotLabel(int panel);
// "Previous panel" for a backward step, else "Next panel".
QString arrowLabel(int by);
// The panel shown as a reader hears it once stepped to: "The review, 2 of 3".
QString panelNotice(int panel);

struct ShowcaseRow
{
    Section section;
    QString title;
    QString who;
    Channel channel;
    bool high;
    std::optional<QString> due;
};
const QList<ShowcaseRow> &listRows();

struct Suggestion
{
    QString verb;
    Channel tone; // only picks the colours of the verb's badge
    QString title;
    QString reason;
};
const QList<Suggestion> &suggestions();

struct SampleRule
{
    WireNewRule rule;
    QString reason;
};
// The four sample rules, as the service would send them.
const QList<QByteArray> &ruleTexts();
// Each text read by the wire decoder; one that does not decode is left out.
QList<SampleRule> decodeRules(const QList<QByteArray> &texts);
// Decoded once, on first use, and kept for the run.
const QList<SampleRule> &rules();

} // namespace Showcase

} // namespace orvella
