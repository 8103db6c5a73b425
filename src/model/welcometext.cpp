#include "model/welcometext.h"

using namespace Qt::StringLiterals;

namespace orvella::WelcomeText {

const QString &paragraph1()
{
    // clang-format off
    static const QString text = u"We have put a few sample tasks in your list so there is something to look at. They show the three sections — what you owe a move on, what you are waiting on from someone else, and what is just worth knowing."_s;
    // clang-format on
    return text;
}

QString paragraph2(const QString &briefingsLabel, bool creditHeld)
{
    // The pieces carry their own spaces at the joins.
    // clang-format off
    return (creditHeld ? u"You also have one free AI credit. "_s : QString())
        + u"Open "_s + briefingsLabel + u" and have Claude "_s
        + u"generate a briefing from those samples: it reads the whole list and "_s
        + u"tells you what is urgent, who has gone quiet, and what has stopped "_s
        + u"mattering."_s;
    // clang-format on
}

const QString &paragraph3()
{
    // clang-format off
    static const QString text = u"Then delete the samples and put your own in. Deleting them is the tutorial — they never come back."_s;
    // clang-format on
    return text;
}

} // namespace orvella::WelcomeText
