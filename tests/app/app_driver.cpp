/*
 * Finds items by walking the visual tree from the window's content item or from a given scope, and
 * acts on them through synthetic mouse and key events sent to the window. isOnScreen decides what
 * counts as found.
 */
#include "app_driver.h"

#include <QDir>
#include <QTest>

bool isOnScreen(const QQuickItem* item) {
    if (!item || item->width() <= 0 || item->height() <= 0 || item->opacity() <= 0)
        return false;
    for (const QQuickItem* it = item; it; it = it->parentItem())
        if (!it->isVisible())
            return false;
    return true;
}

namespace {
// Walks the visual tree: delegates of repeaters and views, and popups under the overlay, are
// reachable there even where they have no QObject parent.
void collect(QQuickItem* item, const QString& objectName, QList<QQuickItem*>& found) {
    // An invisible item prunes its whole subtree. The walk is depth first, with a parent before
    // its children, and that order fixes which item find() returns.
    if (!item->isVisible())
        return;
    if (item->objectName() == objectName && isOnScreen(item))
        found << item;
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children)
        collect(child, objectName, found);
}
} // namespace

QList<QQuickItem*> AppDriver::findAll(const QString& objectName, QObject* scope) const {
    // A scope that is not a QQuickItem casts to null, and then the result is empty rather than the
    // whole window.
    QQuickItem* root = scope ? qobject_cast<QQuickItem*>(scope) : m_window->contentItem();
    QList<QQuickItem*> found;
    if (root)
        collect(root, objectName, found);
    return found;
}

QQuickItem* AppDriver::find(const QString& objectName, QObject* scope) const {
    const QList<QQuickItem*> all = findAll(objectName, scope);
    return all.isEmpty() ? nullptr : all.constFirst();
}

bool AppDriver::isShown(const QString& objectName, QObject* scope) const {
    return find(objectName, scope) != nullptr;
}

void AppDriver::click(QQuickItem* item, Qt::MouseButton button) const {
    if (!item) {
        QTest::qFail("there is no item to click", __FILE__, __LINE__);
        return;
    }
    // Clicks land at the item's centre in scene coordinates: an item 200 by 40 at (100, 300) is
    // clicked at (200, 320).
    const QPoint centre =
        item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(m_window, button, Qt::NoModifier, centre);
}

void AppDriver::type(QQuickItem* field, const QString& text, bool submit) const {
    if (!field) {
        QTest::qFail("there is no field to type into", __FILE__, __LINE__);
        return;
    }
    // The click gives the field focus, so the key events that follow go to it.
    click(field);
    // QTest types into widgets only; a window gets one key event per character.
    for (const QChar character : text)
        QTest::keyClick(m_window, character.toLatin1());
    if (submit)
        QTest::keyClick(m_window, Qt::Key_Return);
}

QString AppDriver::screenshot(const QString& name) const {
    // Pictures go to the folder named by ZELTO_TEST_ARTIFACTS when it is set, else to the working
    // directory; a name of app-library becomes app-library.png there.
    QString folder = qEnvironmentVariable("ZELTO_TEST_ARTIFACTS");
    if (folder.isEmpty())
        folder = QDir::currentPath();
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    m_window->grabWindow().save(path);
    return path;
}
