/*
 * Reads the settings once, at construction, through typed readers that give nothing for a missing
 * or mistyped value, so that the default steps in. From then on the members answer and the file is
 * only written. A setter compares, assigns, writes and then signals, so a slot finds both the
 * member and the stored value already new. Launch at login also goes on to the login item.
 */
#include "app/context/preferences.h"

#include "app/context/applog.h"
#include "kit/chrome/panesplit.h"
#include "platform/loginitem.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSettings>

#include <cmath>

namespace orvella {

using namespace Qt::StringLiterals;

namespace {

// Renaming a key orphans what is stored under it: the setting then reads as missing and takes its
// default.
const QString appearanceKey = u"appearance"_s;
const QString showInDockKey = u"showInDock"_s;
const QString launchAtLoginKey = u"launchAtLogin"_s;
const QString dailyReminderKey = u"dailyReminder"_s;
const QString reminderHourKey = u"reminderHour"_s;
const QString paneFractionKey = u"paneFraction"_s;
const QString briefingHelpHintDoneKey = u"briefingHelpHintDone"_s;

// The settings file holds text: only what we ourselves write for a Boolean
// reads as one ("yes" or "1" is not a Boolean).
std::optional<bool> storedBool(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    // A value set through QSettings may still carry its own type, while one parsed from a text
    // file arrives as a string; a missing key is neither and gives nothing.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (text == u"true")
        return true;
    if (text == u"false")
        return false;
    return std::nullopt;
}

// Decimal digits with an optional minus sign, nothing around them.
std::optional<int> storedInt(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        return value.toInt();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    // Nine digits at most, so toInt cannot overflow: 999999999 fits a 32-bit int, while 9999999999
    // is refused.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(u"-?[0-9]{1,9}"_s));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

std::optional<double> storedDouble(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::Double)
        return value.toDouble();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const double number = value.toString().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

} // namespace

// The settings file holds these strings; changing one makes a choice stored earlier read as the
// default.
QString Preferences::rawValue(Appearance appearance)
{
    switch (appearance) {
    case Appearance::System:
        return u"system"_s;
    case Appearance::Light:
        return u"light"_s;
    case Appearance::Dark:
        return u"dark"_s;
    }
    return u"system"_s;
}

QString Preferences::label(Appearance appearance)
{
    switch (appearance) {
    case Appearance::System:
        return u"Match system"_s;
    case Appearance::Light:
        return u"Light"_s;
    case Appearance::Dark:
        return u"Dark"_s;
    }
    return u"Match system"_s;
}

std::optional<Preferences::Appearance> Preferences::appearanceFromRaw(const QString &raw)
{
    // Comparing through rawValue keeps reading and writing in step; an appearance left out of
    // allAppearances could be written but not read back.
    for (Appearance appearance : allAppearances) {
        if (rawValue(appearance) == raw)
            return appearance;
    }
    return std::nullopt;
}

Preferences::Preferences(QSettings &settings, LoginItem &loginItem, QObject *parent)
    : QObject(parent)
    , m_settings(&settings)
    , m_loginItem(&loginItem)
{
    const QVariant appearance = settings.value(appearanceKey);
    const QString raw = appearance.typeId() == QMetaType::QString ? appearance.toString() : QString();
    m_appearance = appearanceFromRaw(raw).value_or(Appearance::System);
    m_showInDock = storedBool(settings, showInDockKey).value_or(true);
    m_launchAtLogin = storedBool(settings, launchAtLoginKey).value_or(false);
    m_dailyReminder = storedBool(settings, dailyReminderKey).value_or(false);
    // An hour the day does not have would never fire; it reads as the default.
    const std::optional<int> hour = storedInt(settings, reminderHourKey);
    // A missing hour, 24 and -1 all give 9; 0 is midnight and stays.
    m_reminderHour = hour && *hour >= 0 && *hour <= 23 ? *hour : defaultReminderHour;
    // Not a number or an infinity, written by other means, reads as the bound it lies beyond.
    const std::optional<double> fraction = storedDouble(settings, paneFractionKey);
    // A finite fraction stays as stored even when out of range, 1.7 as 1.7; a missing or
    // unreadable one gives 0.42.
    m_paneFraction = !fraction                  ? defaultPaneFraction
        : std::isfinite(*fraction)              ? *fraction
                                                : PaneSplit::clamp(*fraction);
    m_briefingHelpHintDone = storedBool(settings, briefingHelpHintDoneKey).value_or(false);
}

void Preferences::setAppearance(Appearance appearance)
{
    const bool changed = appearance != m_appearance;
    m_appearance = appearance;
    // Written even when nothing changed, which replaces a stored value that could not be read:
    // with "Dark" in the file m_appearance is System, and assigning System sends no signal yet
    // writes "system".
    m_settings->setValue(appearanceKey, rawValue(appearance));
    if (changed)
        Q_EMIT appearanceChanged();
}

void Preferences::setShowInDock(bool show)
{
    const bool changed = show != m_showInDock;
    m_showInDock = show;
    m_settings->setValue(showInDockKey, show);
    if (changed)
        Q_EMIT showInDockChanged();
}

void Preferences::setLaunchAtLogin(bool launch)
{
    const bool changed = launch != m_launchAtLogin;
    m_launchAtLogin = launch;
    m_settings->setValue(launchAtLoginKey, launch);
    if (changed)
        Q_EMIT launchAtLoginChanged();
    // Works from the member, not `launch`, so a slot that set it again above has the last word.
    applyLaunchAtLogin();
}

void Preferences::setDailyReminder(bool on)
{
    const bool changed = on != m_dailyReminder;
    m_dailyReminder = on;
    m_settings->setValue(dailyReminderKey, on);
    if (changed)
        Q_EMIT dailyReminderChanged();
}

// The range is checked when the stored hour is read, not here: callers pass 0 to 23.
void Preferences::setReminderHour(int hour)
{
    const bool changed = hour != m_reminderHour;
    m_reminderHour = hour;
    m_settings->setValue(reminderHourKey, hour);
    if (changed)
        Q_EMIT reminderHourChanged();
}

void Preferences::setPaneFraction(double fraction)
{
    const bool changed = fraction != m_paneFraction;
    m_paneFraction = fraction;
    m_settings->setValue(paneFractionKey, fraction);
    if (changed)
        Q_EMIT paneFractionChanged();
}

void Preferences::setBriefingHelpHintDone(bool done)
{
    const bool changed = done != m_briefingHelpHintDone;
    m_briefingHelpHintDone = done;
    m_settings->setValue(briefingHelpHintDoneKey, done);
    if (changed)
        Q_EMIT briefingHelpHintDoneChanged();
}

void Preferences::applyLaunchAtLogin()
{
    // A returned text is the reason for a failure; an empty optional means success.
    if (const std::optional<QString> failure = m_loginItem->setRegistered(m_launchAtLogin))
        qCWarning(lcApp).noquote() << u"launch-at-login failed: "_s + *failure;
}

void Preferences::repairLaunchAtLogin()
{
    // The login item is asked only while the setting is on; a repair writes no setting and sends
    // no signal.
    if (m_launchAtLogin && m_loginItem->isStale())
        applyLaunchAtLogin();
}

} // namespace orvella
