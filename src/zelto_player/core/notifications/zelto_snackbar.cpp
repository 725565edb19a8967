/*
 * Shows queued notices one at a time. showNext starts the shown timer; its timeout, or a swipe,
 * calls dismiss. dismiss starts the leave timer, which clears the leaving state and shows the next
 * notice.
 */
#include "zelto_snackbar.h"

ZeltoSnackbar::ZeltoSnackbar(int shownMs, int slideMs, QObject* parent)
    : QObject(parent)
    , m_shownMs(shownMs)
    , m_slideMs(slideMs) {
    m_shownTimer.setSingleShot(true);
    m_leaveTimer.setSingleShot(true);
    connect(&m_shownTimer, &QTimer::timeout, this, &ZeltoSnackbar::dismiss);
    connect(&m_leaveTimer, &QTimer::timeout, this, [this] {
        m_leaving = false;
        showNext();
    });
}

void ZeltoSnackbar::enqueue(Notice notice) {
    m_queue.enqueue(std::move(notice));
    // While a notice shows or slides out, a new one waits; the leave timer's handler picks it up.
    if (!m_showing && !m_leaving)
        showNext();
}

void ZeltoSnackbar::showNext() {
    if (m_queue.isEmpty())
        return;
    m_current = m_queue.dequeue();
    m_showing = true;
    // The slide-in is part of the time the notice stays.
    m_shownTimer.start(m_slideMs + m_shownMs);
    Q_EMIT currentChanged();
}

void ZeltoSnackbar::dismiss() {
    if (!m_showing)
        return;
    m_shownTimer.stop();
    m_showing = false;
    m_leaving = true;
    m_leaveTimer.start(m_slideMs);
    Q_EMIT currentChanged();
}
