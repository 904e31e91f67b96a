#pragma once
// Application-wide instances, reachable by name, kept in creation order.
// Start-up adds every data module and screen once; a screen that is opened
// anew replaces its old instance in place.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace Registry {

void add(const QString &name, QObject *object);
// Replaces the instance stored under `name` (keeping its place in the order)
// and returns the previous one, or nullptr.
QObject *replace(const QString &name, QObject *object);
QObject *get(const QString &name);
QStringList names();
void clear();

template <typename T> T *get(const QString &name) { return qobject_cast<T *>(get(name)); }

} // namespace Registry
