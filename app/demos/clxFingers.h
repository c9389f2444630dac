#ifndef CLXFINGERS_H
#define CLXFINGERS_H

// A tracked hand reports at most five fingers: index 0 is the thumb, 1 to 4
// the other fingers across the hand. Arrays per finger are this long.
constexpr int clxMaxFingers = 5;

#endif // CLXFINGERS_H
