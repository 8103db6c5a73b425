#pragma once

// What the detail column of a two-column window shows. An open new-task form
// hides a side pane and the selected item; a side pane hides the selected
// item. Nothing hidden is forgotten: it shows again once what hid it goes.

namespace orvella {

struct PaneContent
{
    enum class Kind {
        Draft, // the new-task form
        Screen, // a side pane: connections, rules, AI, people
        Item, // the selected item's detail
        Placeholder, // nothing to show
    };

    static constexpr Kind resolve(bool draft, bool screen, bool hasSelection)
    {
        if (draft)
            return Kind::Draft;
        if (screen)
            return Kind::Screen;
        if (hasSelection)
            return Kind::Item;
        return Kind::Placeholder;
    }
};

} // namespace orvella
