// The one function the GDAL module gives its program (gdal_log_module.hpp).
#include "gdal_log_module.hpp"
#include "log_track.hpp"
#include "ogr_log.hpp"
#include "source_format.hpp"

extern "C" __attribute__((visibility("default"))) void ostrel_read_ogr_log(int fd, ostrel::SourceFormat format,
                                                                            ostrel::LogTrack* track) {
    ostrel::ReadOgrLog(fd, format, *track);
}
