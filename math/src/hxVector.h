#ifndef HXVECTOR_H
#define HXVECTOR_H

#include <cassert>
#include <cmath>
#include <cstddef>
#include <iosfwd>
#include <type_traits>

// Absolute tolerance of every comparison in the geometry library
// (equality, orthogonality, normalisation, axis snapping, pivoting).
constexpr double hxTolerance = 1e-7;

constexpr double hxPi = 3.141592653589793;
constexpr double hxRadToDeg = 180.0 / hxPi;
constexpr double hxDegToRad = 0.017453292519943295;

// Three-component vector of the geometry library: positions, directions,
// axes and offsets. A small value type whose components are contiguous, so
// it can be handed straight to any function that expects three doubles
// (glVertex3dv, glNormal3dv, ...).
class hxVector
{
public:
    double x;
    double y;
    double z;

    constexpr hxVector() : x(0.0), y(0.0), z(0.0) {}
    constexpr explicit hxVector(double v) : x(v), y(v), z(v) {}
    constexpr hxVector(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}
    explicit hxVector(const double* p) : x(p[0]), y(p[1]), z(p[2]) {}
    explicit hxVector(const float* p) : x(p[0]), y(p[1]), z(p[2]) {}

    void setValues(double v) { x = y = z = v; }
    void setValues(double vx, double vy, double vz) { x = vx; y = vy; z = vz; }
    void setValues(const double* p) { x = p[0]; y = p[1]; z = p[2]; }
    void setValues(const float* p) { x = p[0]; y = p[1]; z = p[2]; }

    operator double*() { return &x; }
    operator const double*() const { return &x; }

    double& operator[](int i);
    double operator[](int i) const { return const_cast<hxVector&>(*this)[i]; }

    hxVector& operator+=(const hxVector& b) { x += b.x; y += b.y; z += b.z; return *this; }
    hxVector& operator-=(const hxVector& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    hxVector& operator*=(const hxVector& b) { x *= b.x; y *= b.y; z *= b.z; return *this; }
    hxVector& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
    hxVector& operator/=(const hxVector& b) { x /= b.x; y /= b.y; z /= b.z; return *this; }
    hxVector& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }
    hxVector& operator^=(const hxVector& b);
    hxVector operator-() const { return hxVector(-x, -y, -z); }

    bool operator==(const hxVector& b) const
    {
        return std::fabs(x - b.x) < hxTolerance && std::fabs(y - b.y) < hxTolerance
            && std::fabs(z - b.z) < hxTolerance;
    }
    bool operator!=(const hxVector& b) const { return !(*this == b); }
    // Component-wise: true only when the relation holds for all three
    // components, so two vectors may be neither < nor >= each other.
    bool operator<(const hxVector& b) const { return x < b.x && y < b.y && z < b.z; }
    bool operator<=(const hxVector& b) const { return x <= b.x && y <= b.y && z <= b.z; }
    bool operator>(const hxVector& b) const { return x > b.x && y > b.y && z > b.z; }
    bool operator>=(const hxVector& b) const { return x >= b.x && y >= b.y && z >= b.z; }

    void minimize(const hxVector& v)
    {
        if (x > v.x) x = v.x;
        if (y > v.y) y = v.y;
        if (z > v.z) z = v.z;
    }
    void maximize(const hxVector& v)
    {
        if (v.x > x) x = v.x;
        if (v.y > y) y = v.y;
        if (v.z > z) z = v.z;
    }

    // A vector shorter than the tolerance is left as it is rather than
    // blown up into an arbitrary direction.
    void normalize()
    {
        const double n = std::sqrt(x * x + y * y + z * z);
        if (std::fabs(n) < hxTolerance)
            return;
        x /= n;
        y /= n;
        z /= n;
    }

    hxVector getSnappedToAxis() const;

    // Elevation a out of the x-z plane toward +y, azimuth b about y from +z
    // toward +x (both in radians), length r.
    void setValuesFromSpherical(double a, double b, double r);

    static double dotProduct(const hxVector& a, const hxVector& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    static bool isOrthogonal(const hxVector& a, const hxVector& b)
    {
        return std::fabs(dotProduct(a, b)) < hxTolerance;
    }
    static double getAngleD(const hxVector& a, const hxVector& b) { return getAngleR(a, b) * hxRadToDeg; }
    static double getAngleR(const hxVector& a, const hxVector& b);
};

static_assert(std::is_standard_layout<hxVector>::value && std::is_trivially_copyable<hxVector>::value,
              "hxVector must stay a plain value type");
static_assert(sizeof(hxVector) == 3 * sizeof(double) && offsetof(hxVector, z) == 2 * sizeof(double),
              "hxVector components must be three contiguous doubles");

inline double& hxVector::operator[](int i)
{
    switch (i) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: break;
    }
    assert(false);
    return x;
}

inline hxVector& hxVector::operator^=(const hxVector& b)
{
    const hxVector a = *this;
    x = a.y * b.z - a.z * b.y;
    y = a.z * b.x - a.x * b.z;
    z = a.x * b.y - a.y * b.x;
    return *this;
}

inline hxVector operator+(const hxVector& a, const hxVector& b) { return hxVector(a.x + b.x, a.y + b.y, a.z + b.z); }
inline hxVector operator-(const hxVector& a, const hxVector& b) { return hxVector(a.x - b.x, a.y - b.y, a.z - b.z); }
// Component-wise product, not the dot product (see hxVector::dotProduct).
inline hxVector operator*(const hxVector& a, const hxVector& b) { return hxVector(a.x * b.x, a.y * b.y, a.z * b.z); }
inline hxVector operator*(const hxVector& a, double s) { return hxVector(a.x * s, a.y * s, a.z * s); }
inline hxVector operator/(const hxVector& a, const hxVector& b) { return hxVector(a.x / b.x, a.y / b.y, a.z / b.z); }
inline hxVector operator/(const hxVector& a, double s) { return hxVector(a.x / s, a.y / s, a.z / s); }
// Cross product a x b (right-handed).
inline hxVector operator^(const hxVector& a, const hxVector& b)
{
    return hxVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Writes {x,y,z} with the stream's number formatting.
std::ostream& operator<<(std::ostream& out, const hxVector& v);
// Interactive: prompts for each component on standard output.
std::istream& operator>>(std::istream& in, hxVector& v);

#endif // HXVECTOR_H
