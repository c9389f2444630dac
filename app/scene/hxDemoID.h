#ifndef HXDEMOID_H
#define HXDEMOID_H

// The demos the scene canvas can run; the value is the index of the demo
// selector. Any other value behaves like DEMO_NONE.
enum hxDemoID : int {
    DEMO_NONE = 0,
    DEMO_MIRROR = 1,
    DEMO_VIRTUAL_OBJECT = 2,
    DEMO_REAL_OBJECT = 3
};

#endif // HXDEMOID_H
