#include "ogr_field_text.hpp"

#include <charconv>
#include <cstdio>

namespace ostrel {

void SetFieldFromText(OGRFeatureH feature, int field, OGRFieldType type, const std::string& text) {
    if (text.empty()) {
        OGR_F_SetFieldNull(feature, field);
        return;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    switch (type) {
        case OFTInteger: {
            int value = 0;
            std::from_chars(begin, end, value);
            OGR_F_SetFieldInteger(feature, field, value);
            return;
        }
        case OFTReal: {
            double value = 0.0;
            std::from_chars(begin, end, value);
            OGR_F_SetFieldDouble(feature, field, value);
            return;
        }
        case OFTDate: {
            int year = 0, month = 0, day = 0;
            if (std::sscanf(text.c_str(), "%4d-%2d-%2d", &year, &month, &day) == 3) {
                OGR_F_SetFieldDateTime(feature, field, year, month, day, 0, 0, 0, 0);
            } else {
                OGR_F_SetFieldNull(feature, field);
            }
            return;
        }
        default: OGR_F_SetFieldString(feature, field, text.c_str()); return;
    }
}

}  // namespace ostrel
