#ifndef TESTFEEDBACK_H
#define TESTFEEDBACK_H

#include <QPair>
#include <QVector>

#include <initializer_list>
#include <tuple>

// Feedback vectors written as lists of (hand ID, finger, strength) in tests
// of the tactile feedback sender.
using FeedbackVector = QVector<QPair<QPair<unsigned long, int>, double> >;

inline FeedbackVector vectorOf(std::initializer_list<std::tuple<unsigned long, int, double> > elements)
{
    FeedbackVector result;
    for (const auto& e : elements)
        result.append(qMakePair(qMakePair(std::get<0>(e), std::get<1>(e)), std::get<2>(e)));
    return result;
}

#endif // TESTFEEDBACK_H
