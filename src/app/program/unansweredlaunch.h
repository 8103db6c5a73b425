#pragma once

// What a later launch does when the running program did not answer in time.

namespace orvella {

// Tells the user on screen, through the desktop's notifications, that the
// running program is busy; `withLinks` when the launch carried links, which
// wait on the session bus for the program's next turn. Without a
// notification service it says so on the standard error instead.
void tellLaunchNotAnswered(bool withLinks);

} // namespace orvella
