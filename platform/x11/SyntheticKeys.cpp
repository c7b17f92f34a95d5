/*
 * Keeps a list of noted key presses, oldest first, behind one mutex, so that noting and taking may
 * happen on different threads. Both calls first drop entries aged 1000 ms or more, which keeps the
 * list short.
 */
#include "platform/x11/SyntheticKeys.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>

namespace {

struct Noted {
    quint32 keycode;
    qint64 at;
};

constexpr qint64 kMaxAgeMs = 1000;

QMutex mutex;
QList<Noted> noted;

qint64 now()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

} // namespace

namespace SyntheticKeys {

void notePress(quint32 keycode)
{
    QMutexLocker lock(&mutex);
    const qint64 t = now();
    noted.removeIf([t](const Noted &n) { return t - n.at >= kMaxAgeMs; });
    noted.append({keycode, t});
}

bool takePress(quint32 keycode)
{
    QMutexLocker lock(&mutex);
    const qint64 t = now();
    noted.removeIf([t](const Noted &n) { return t - n.at >= kMaxAgeMs; });
    for (qsizetype i = 0; i < noted.size(); ++i) {
        if (noted[i].keycode == keycode) {
            // One entry goes per match, so two notes of a keycode answer two calls.
            noted.removeAt(i);
            return true;
        }
    }
    return false;
}

} // namespace SyntheticKeys
