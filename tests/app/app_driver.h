#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

// Finds and operates the views of a running window the way a user would: clicks at an item's
// centre, typing into a focused field.
class AppDriver {
public:
    explicit AppDriver(QQuickWindow* window)
        : m_window(window) {}

    QQuickWindow* window() const { return m_window; }

    // The first visible item with that object name under `scope` (the whole window if null).
    QQuickItem* find(const QString& objectName, QObject* scope = nullptr) const;
    QList<QQuickItem*> findAll(const QString& objectName, QObject* scope = nullptr) const;
    bool isShown(const QString& objectName, QObject* scope = nullptr) const;

    void click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) const;
    // Clicks the field, types the text and, when asked, presses Enter.
    void type(QQuickItem* field, const QString& text, bool submit = false) const;
    // Saves a picture of the window into the test artifacts folder.
    QString screenshot(const QString& name) const;

private:
    QQuickWindow* m_window;
};

// Whether the item and all its ancestors are visible and it has a size.
bool isOnScreen(const QQuickItem* item);
