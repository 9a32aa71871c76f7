#include "app_icon.hpp"

#include <wx/filefn.h>
#include <wx/image.h>

#include "program_folder.hpp"

namespace ostrel {
namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

wxString IconPath(int size) {
    return wxString::FromUTF8(ExecutableFolder()) + wxString::Format("res/icons/ostrel-%d.png", size);
}

// A missing icon leaves the window with the desktop's default one; it is
// not worth the error box wxImage would raise for it.
bool LoadIcon(int size, wxImage& image) {
    const wxString path = IconPath(size);
    return wxFileExists(path) && image.LoadFile(path, wxBITMAP_TYPE_PNG);
}

}  // namespace

wxIconBundle AppIconBundle() {
    wxIconBundle bundle;
    for (const int size : kIconSizes) {
        wxImage image;
        if (!LoadIcon(size, image)) continue;
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        bundle.AddIcon(icon);
    }
    return bundle;
}

wxBitmap AppIconBitmap(int size) {
    for (const int available : kIconSizes) {
        if (available < size && available != kIconSizes[std::size(kIconSizes) - 1]) continue;
        wxImage image;
        if (!LoadIcon(available, image)) continue;
        if (available != size) image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
        return wxBitmap(image);
    }
    return wxBitmap();
}

}  // namespace ostrel
