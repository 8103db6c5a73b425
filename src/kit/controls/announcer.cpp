#include "kit/controls/announcer.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QString>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr char announcerProperty[] = "orvellaAnnouncer";
constexpr char saidProperty[] = "orvellaNoticesSaid";
const QString voiceName = QStringLiteral("readerNotice");
constexpr char voiceProperty[] = "orvellaWindowVoice";

// A window's voice sits under the program itself to a reader: a reader says
// a notice with the places it sits in, and would read a whole dialog before
// each notice given in one.
class WindowVoiceInterface : public QAccessibleWidget
{
public:
    explicit WindowVoiceInterface(QWidget *voice)
        : QAccessibleWidget(voice, QAccessible::Notification)
    {
    }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
};

QAccessibleInterface *announcerInterface(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !widget->property(announcerProperty).toBool())
        return nullptr;
    if (widget->property(voiceProperty).toBool())
        return new WindowVoiceInterface(widget);
    return new QAccessibleWidget(widget, QAccessible::Notification);
}

// The window's voice for notices that have no widget of their own: a
// notification that is never shown, so that only its notices are heard
// (showing it would be one more, with its words read as they are then).
QWidget *voiceOf(QWidget *window)
{
    if (auto *voice = window->findChild<QWidget *>(voiceName, Qt::FindDirectChildrenOnly))
        return voice;
    auto *voice = new QWidget(window);
    voice->setObjectName(voiceName);
    voice->setFocusPolicy(Qt::NoFocus);
    voice->hide();
    voice->setProperty(voiceProperty, true);
    markAsAnnouncer(voice);
    return voice;
}

} // namespace

void markAsAnnouncer(QWidget *widget)
{
    // One factory for the process; it answers only for widgets marked here.
    static const bool installed = [] {
        QAccessible::installFactory(announcerInterface);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(announcerProperty, true);
    // A reading made before the mark (naming the widget may make one, and
    // the bridge to the readers may come up only later) is made afresh: kept,
    // the notice would read as a plain filler that readers do not speak.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
        made && made->role() != QAccessible::Notification)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void announce(QWidget *announcer)
{
    if (!QAccessible::isActive())
        return;
    // The desktop's bus drops Qt's alert; readers speak a notification as it
    // comes to be showing, so it is told both.
    QAccessibleEvent alert(announcer, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    QAccessibleEvent shown(announcer, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void announceText(QWidget *near, const QString &text)
{
    if (!near || text.isEmpty() || !QAccessible::isActive())
        return;
    QWidget *voice = voiceOf(near->window());
    voice->setAccessibleName(text);
    voice->setProperty(saidProperty, voice->property(saidProperty).toULongLong() + 1);
    announce(voice);
}

NoticesSaid noticesSaidNear(QWidget *near)
{
    const QWidget *voice =
        near ? near->window()->findChild<QWidget *>(voiceName, Qt::FindDirectChildrenOnly) : nullptr;
    if (!voice)
        return {};
    return {voice->property(saidProperty).toULongLong(), voice->accessibleName()};
}

} // namespace orvella
