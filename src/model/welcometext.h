#pragma once

// The texts of the one-time welcome sheet of a new account.

#include <QString>

namespace orvella::WelcomeText {

inline const QString title = QStringLiteral("Welcome to Orvella");
inline const QString button = QStringLiteral("Got it");

const QString &paragraph1();
// Points at the first briefing; `briefingsLabel` names where the user asks for
// one, worded to sit mid-sentence, and is inserted verbatim. It opens on the
// free credit only for an account that holds one (`creditHeld`).
QString paragraph2(const QString &briefingsLabel, bool creditHeld = true);
const QString &paragraph3();

} // namespace orvella::WelcomeText
