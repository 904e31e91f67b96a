/*
 * Holds a process-wide list of named QObject pointers in first-added order behind one mutex; each
 * call scans it linearly by exact, case-sensitive name, and add() and replace() overwrite an
 * existing name in place rather than appending a second entry.
 */
#include "Registry.h"

#include <QMutex>
#include <QMutexLocker>
#include <vector>

namespace {
struct Entry {
    QString name;
    // Guarded pointer: get() yields nullptr once the stored object has been destroyed, though its
    // name stays in names().
    QPointer<QObject> object;
};
QMutex g_mutex;
std::vector<Entry> g_entries;
} // namespace

namespace Registry {

void add(const QString &name, QObject *object)
{
    QMutexLocker lock(&g_mutex);
    for (auto &e : g_entries) {
        if (e.name == name) {
            e.object = object;
            return;
        }
    }
    g_entries.push_back({name, object});
}

QObject *replace(const QString &name, QObject *object)
{
    QMutexLocker lock(&g_mutex);
    for (auto &e : g_entries) {
        if (e.name == name) {
            QObject *old = e.object;
            e.object = object;
            return old;
        }
    }
    g_entries.push_back({name, object});
    return nullptr;
}

QObject *get(const QString &name)
{
    QMutexLocker lock(&g_mutex);
    for (const auto &e : g_entries)
        if (e.name == name)
            return e.object;
    return nullptr;
}

QStringList names()
{
    QMutexLocker lock(&g_mutex);
    QStringList out;
    for (const auto &e : g_entries)
        out << e.name;
    return out;
}

void clear()
{
    QMutexLocker lock(&g_mutex);
    g_entries.clear();
}

} // namespace Registry
