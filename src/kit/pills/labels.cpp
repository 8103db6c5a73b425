/*
 * Maps sections and channels to the words and symbol names shown for them. Each function is a
 * plain switch with no state. None has a default, so a compiler that checks enum switches can
 * point out an enumerator left unhandled.
 */
#include "kit/pills/labels.h"

using namespace Qt::StringLiterals;

namespace orvella {

QString sectionLabel(Section section)
{
    switch (section) {
    case Section::Action:
        return u"Action"_s;
    case Section::Waiting:
        return u"Waiting"_s;
    case Section::Note:
        return u"Note"_s;
    }
    // Reached only by a value outside the enumerators, such as one cast from a number; the caller
    // then gets a null string.
    return {};
}

QString sectionPlural(Section section)
{
    switch (section) {
    case Section::Action:
        return u"Actions"_s;
    case Section::Waiting:
        // A phrase of its own, so a caller can't form the plural by adding an "s" to sectionLabel.
        return u"Waiting on"_s;
    case Section::Note:
        return u"Notes"_s;
    }
    return {};
}

QString sectionSymbol(Section section)
{
    switch (section) {
    case Section::Action:
        return u"checkmark.circle"_s;
    case Section::Waiting:
        return u"hourglass"_s;
    case Section::Note:
        return u"note.text"_s;
    }
    return {};
}

// ChannelPill uses this one text for its row, tooltip and accessible name, so a change here alters
// all three, and the pill's width too.
QString channelLabel(Channel channel)
{
    switch (channel) {
    case Channel::Self:
        return u"Me"_s;
    case Channel::Teams:
        return u"Teams"_s;
    case Channel::Email:
        return u"Email"_s;
    case Channel::Meeting:
        return u"Meeting"_s;
    case Channel::Other:
        return u"Other"_s;
    }
    return {};
}

QString channelSymbol(Channel channel)
{
    switch (channel) {
    case Channel::Self:
        return u"person"_s;
    case Channel::Teams:
        return u"bubble.left.and.bubble.right"_s;
    case Channel::Email:
        return u"envelope"_s;
    case Channel::Meeting:
        return u"calendar"_s;
    case Channel::Other:
        return u"ellipsis.circle"_s;
    }
    return {};
}

} // namespace orvella
