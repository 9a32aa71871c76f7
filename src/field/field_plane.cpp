#include "field_plane.hpp"

#include <GeographicLib/LocalCartesian.hpp>

namespace ostrel {

struct FieldPlane::Projection {
    GeographicLib::LocalCartesian local;
};

FieldPlane::FieldPlane(double latitude, double longitude)
    : m_projection(std::make_unique<Projection>(
          Projection{GeographicLib::LocalCartesian(latitude, longitude, 0.0, GeographicLib::Geocentric::WGS84())})) {}

FieldPlane::~FieldPlane() = default;
FieldPlane::FieldPlane(FieldPlane&&) noexcept = default;
FieldPlane& FieldPlane::operator=(FieldPlane&&) noexcept = default;

PlaneXY FieldPlane::Forward(double latitude, double longitude) const {
    double x = 0.0, y = 0.0, z = 0.0;
    m_projection->local.Forward(latitude, longitude, 0.0, x, y, z);
    return {x, y};
}

void FieldPlane::Reverse(PlaneXY point, double* latitude, double* longitude) const {
    double height = 0.0;
    m_projection->local.Reverse(point.x, point.y, 0.0, *latitude, *longitude, height);
}

}  // namespace ostrel
