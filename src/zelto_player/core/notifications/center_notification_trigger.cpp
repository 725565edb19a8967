/*
 * Each trigger() emits one fixed notice, "volume up", marked visible.
 */
#include "center_notification_trigger.h"

void CenterNotificationTrigger::trigger() {
    Q_EMIT notification(QStringLiteral("volume up"), true);
}
