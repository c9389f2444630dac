/*
 * Test helpers for the geometry types. The toString overloads print values for QCOMPARE and for
 * COMPARE_CLOSE, which checks them with the closeTo overloads, so a type can be used there only
 * when both exist. RandomGeometry turns a seed into a repeatable stream of directions, rotations
 * and rigid poses. CapturedStandardOutput redirects std::cout while it lives, and written() gives
 * what operator<< prints.
 */
#ifndef MATHTESTSUPPORT_H
#define MATHTESTSUPPORT_H

// Printing, comparison and random fixtures shared by the geometry tests.

#include "hxQuaternion.h"

#include <QRandomGenerator>
#include <QString>
#include <QtTest>

#include <cmath>
#include <iostream>
#include <sstream>

// QCOMPARE prints these through argument-dependent lookup.
inline char* toString(const hxVector& v)
{
    // With 17 significant digits a double prints exactly, so two values one rounding step apart
    // still print differently; qstrdup allocates with new[], and the caller releases the copy with
    // delete[].
    return qstrdup(QString::asprintf("(%.17g, %.17g, %.17g)", v.x, v.y, v.z).toLatin1().constData());
}

inline char* toString(const hxQuaternion& q)
{
    return qstrdup(QString::asprintf("(%.17g, %.17g, %.17g, %.17g)", q.x, q.y, q.z, q.w).toLatin1().constData());
}

inline char* toString(const hxMatrix& m)
{
    QString text;
    for (int i = 0; i < 4; ++i)
        text += QString::asprintf("\n    [%.12g %.12g %.12g %.12g]", m(i, 0), m(i, 1), m(i, 2), m(i, 3));
    return qstrdup(text.toLatin1().constData());
}

inline bool closeTo(double a, double b, double tolerance)
{
    // The tolerance is absolute, not relative to the values; a tolerance of 0 demands equality,
    // and a NaN on either side is never close.
    return std::fabs(a - b) <= tolerance;
}

inline bool closeTo(const hxVector& a, const hxVector& b, double tolerance)
{
    return closeTo(a.x, b.x, tolerance) && closeTo(a.y, b.y, tolerance) && closeTo(a.z, b.z, tolerance);
}

inline bool closeTo(const hxQuaternion& a, const hxQuaternion& b, double tolerance)
{
    return closeTo(a.x, b.x, tolerance) && closeTo(a.y, b.y, tolerance) && closeTo(a.z, b.z, tolerance)
        && closeTo(a.w, b.w, tolerance);
}

inline bool closeTo(const hxMatrix& a, const hxMatrix& b, double tolerance)
{
    // All 16 entries must be within tolerance; the first one outside it ends the check.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!closeTo(a(i, j), b(i, j), tolerance))
                return false;
    return true;
}

inline double length(const hxQuaternion& q)
{
    return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
}

// Each argument is evaluated once into a local, so an expression with side effects, such as a
// random draw, is not run a second time for the message. QFAIL returns from the calling test
// function, which destroys the two scoped buffers that hold toString's text.
#define COMPARE_CLOSE(actual, expected, tolerance)                                                   \
    do {                                                                                             \
        const auto actualValue_ = (actual);                                                          \
        const auto expectedValue_ = (expected);                                                      \
        if (!closeTo(actualValue_, expectedValue_, (tolerance))) {                                   \
            QScopedArrayPointer<char> a_(toString(actualValue_));                                    \
            QScopedArrayPointer<char> e_(toString(expectedValue_));                                  \
            QFAIL(qPrintable(QStringLiteral("%1 is not within %2 of %3:\n   actual:   %4\n   expected: %5") \
                                 .arg(QStringLiteral(#actual)).arg(tolerance).arg(QStringLiteral(#expected)) \
                                 .arg(QLatin1String(a_.data())).arg(QLatin1String(e_.data()))));     \
        }                                                                                            \
    } while (false)

// Deterministic random fixtures, so that a failure can be replayed.
class RandomGeometry
{
public:
    // The same seed gives the same sequence of draws and thus the same fixtures.
    explicit RandomGeometry(quint32 seed) : m_generator(seed) {}

    // generateDouble lies in [0, 1), so the result lies in [low, high).
    double uniform(double low, double high) { return low + (high - low) * m_generator.generateDouble(); }

    hxVector unitVector()
    {
        // Rejection sampling in the unit ball gives an even spread of directions.
        for (;;) {
            hxVector v(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
            const double n2 = hxVector::dotProduct(v, v);
            // The lower bound rejects very short vectors, whose normalisation would magnify
            // rounding errors.
            if (n2 > 0.01 && n2 <= 1.0)
                return v / std::sqrt(n2);
        }
    }

    hxQuaternion unitQuaternion()
    {
        for (;;) {
            hxQuaternion q(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
            const double n = length(q);
            // The same rejection in four dimensions: points outside the unit ball, or closer than
            // 0.1 to its centre, are drawn again.
            if (n > 0.1 && n <= 1.0)
                return hxQuaternion(q.x / n, q.y / n, q.z / n, q.w / n);
        }
    }

    // A rotation about a random axis followed by a translation within
    // +-500 mm, the range of poses in a tracking volume.
    hxMatrix rigidTransform()
    {
        hxMatrix rotation;
        rotation.rotation(uniform(-180, 180), unitVector());
        hxMatrix translation;
        translation.translation(uniform(-500, 500), uniform(-500, 500), uniform(-500, 500));
        return translation * rotation;
    }

private:
    QRandomGenerator m_generator;
};

// The standard output stream captured for the interactive input operators.
class CapturedStandardOutput
{
public:
    // m_text is declared before m_previous, so it is constructed before its buffer is handed to
    // std::cout here.
    CapturedStandardOutput() : m_previous(std::cout.rdbuf(m_text.rdbuf())) {}
    // Puts the previous buffer back before m_text is destroyed, so std::cout never points at a
    // freed buffer.
    ~CapturedStandardOutput() { std::cout.rdbuf(m_previous); }
    QString text() const { return QString::fromStdString(m_text.str()); }

private:
    std::ostringstream m_text;
    std::streambuf* m_previous;
};

template <typename T>
QString written(const T& value)
{
    // Uses whatever operator<< is found for T.
    std::ostringstream out;
    out << value;
    return QString::fromStdString(out.str());
}

#endif // MATHTESTSUPPORT_H
