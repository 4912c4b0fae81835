#pragma once

#include <cstddef>

namespace orvex_export {

// Tells the image formats models use by their first bytes, so that a texture
// reference can't make the export copy a file that is no image (a key, a
// password file, a document). The formats: PNG, JPEG, BMP, GIF, TGA, DDS,
// KTX and KTX2, TIFF (and BigTIFF), OpenEXR, Radiance HDR, WebP, PSD, and
// Netpbm (PPM, PGM, PBM, PAM), which texture tools and tests write.
// TGA has no magic number: its header is taken when every field holds a
// value the format defines and the image has a size.
class ImageSignature {
public:
    // How many leading bytes Format looks at; fewer are enough for a short
    // file. Netpbm's header, which comments may lengthen (GIMP writes one),
    // must lie whole inside them.
    static constexpr std::size_t headSize = 4096;

    // The format's name ("PNG", "JPEG", ...) when the bytes begin an image
    // of one of the formats; nullptr when they don't.
    static const char* Format(const unsigned char* head, std::size_t size);
};

} // namespace orvex_export
