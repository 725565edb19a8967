#pragma once

#include <QString>
#include <QVariantMap>

// A Firestore document: its full resource name and its decoded fields.
struct FirestoreDocument {
    QString name;
    QVariantMap fields;
};
