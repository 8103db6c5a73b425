/*
 * Maps a pane tab to the fixed English text of its segment; a value outside the enum gives an
 * empty string.
 */
#include "app/ai/aipanetab.h"

using namespace Qt::StringLiterals;

namespace orvella {

QString tabLabel(AIPaneTab tab)
{
    switch (tab) {
    case AIPaneTab::Briefing:
        return u"Briefings"_s;
    case AIPaneTab::Updates:
        return u"Updates"_s;
    case AIPaneTab::Credits:
        return u"Credits"_s;
    case AIPaneTab::Tune:
        return u"Tune"_s;
    }
    return {};
}

} // namespace orvella
