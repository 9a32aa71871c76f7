// The plane a field is fitted in: tangent to the WGS-84 ellipsoid at a point
// of the walk (GeographicLib's LocalCartesian), x east and y north, metres.
//
// Straight sides, least-squares lines and their corners are worked out here
// and taken back to latitude and longitude. A point at distance d from the
// plane's origin comes out shorter by about d^3 / (2 R^2): a millimetre at
// 3 km, well below anything a walk with a GNSS receiver can tell. The areas
// stated to the user are the geodesic areas of the corners taken back, not
// this plane's.
#pragma once

#include <memory>

namespace ostrel {

struct PlaneXY {
    double x = 0.0;  // metres east of the origin
    double y = 0.0;  // metres north of the origin
};

class FieldPlane {
public:
    // The plane tangent at (latitude, longitude), WGS-84 degrees.
    FieldPlane(double latitude, double longitude);
    ~FieldPlane();
    FieldPlane(FieldPlane&&) noexcept;
    FieldPlane& operator=(FieldPlane&&) noexcept;

    PlaneXY Forward(double latitude, double longitude) const;
    // Latitude and longitude, degrees, of a point of the plane.
    void Reverse(PlaneXY point, double* latitude, double* longitude) const;

private:
    struct Projection;
    std::unique_ptr<Projection> m_projection;
};

}  // namespace ostrel
