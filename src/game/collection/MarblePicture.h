#pragma once
// The marble picture pipeline: a photo file becomes a small disc-shaped picture, and
// pictures travel in marble records as picture text (Base64 of a PNG file).
//
// Every operation here works on whole pictures in memory and runs to its end on the
// calling thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/image/Picture.h"
#include "engine/image/Sprite.h"

namespace game {

// Longest side of a picked picture, and the format and mip chain it is loaded with.
inline constexpr int pickedPictureMaxSide = 256;
inline constexpr engine::PixelFormat pickedPictureFormat = engine::PixelFormat::rgb24;
inline constexpr bool pickedPictureMipmap = false;

// Reads, decodes, masks and scales a picked photo.
//
// nullptr, without reading anything or writing a log line, when no regular file exists at
// `path` (a folder counts as no file). Otherwise the file is read and decoded into a
// picture made with `format` and a mip chain if `mipmap` (decoding replaces its size and
// format). The decoded picture is cut to its centre square and disc (ApplyCircleMask), and
// that square is scaled to the photo's own aspect ratio with the longer side
// `maxWidthHeight`: the shorter-to-longer ratio is computed in single precision, multiplied
// by maxWidthHeight and truncated toward zero. So a 4032 x 3024 photo gives 256 x 192.
//
// A side that would truncate to 0 (a photo more than maxWidthHeight times wider than
// high) is made 1 so that the photo still yields a visible strip. A file that could not
// be read or decoded leaves an empty picture with no shape to scale to; the result is then
// nullptr as for a missing file (the read or decode has written its own line when it had
// one to write).
std::shared_ptr<engine::Picture> LoadTextureFromFile(const std::string& path, int maxWidthHeight,
                                                     engine::PixelFormat format, bool mipmap);

// A new square picture: the centre square of `source` (side = the shorter side; an odd
// surplus pixel is left out on the high side, i.e. the last column or the bottom row) with
// the alpha of every pixel outside the disc cleared. The disc has radius r = side * 0.5 and
// its centre at pixel index r on both axes; a pixel keeps its alpha when
// sqrt((y - r)^2 + (x - r)^2) <= r in single precision. Colour channels are copied
// unchanged; in a format without alpha nothing is cleared. The result has the source's
// format and a mip chain only when the source has more than one mip level; it is finished.
// `source` is not changed; an empty source gives an empty picture.
std::shared_ptr<engine::Picture> ApplyCircleMask(const engine::Picture& source);

// A new targetWidth x targetHeight picture in the source's format without a mip chain, whose
// pixel (x, y) is the source's bilinear sample at (x / targetWidth, y / targetHeight), the
// fractions computed as (1 / target) * index in single precision. No half-pixel offset:
// pixel (0, 0) is the source's pixel (0, 0). A target side of 0 or less gives an empty
// picture. The result is finished; `source` is not changed.
std::shared_ptr<engine::Picture> ScaleTexture(const engine::Picture& source, int targetWidth,
                                              int targetHeight);

// Picture text to a sprite of the whole picture (pivot at the centre, 100 pixels per
// unit), strict form: nullptr when the text is not Base64 or its bytes do not decode as an
// image. Writes no log line for either (an image that declares an oversized picture is the
// one exception: the decoder's error line).
std::shared_ptr<engine::Sprite> DecodePictureStrict(const std::string& imageBase64);

// The lenient form: always a sprite, of whatever the picture holds after the decode
// attempt. The picture starts empty (0 x 0) and a failed decode leaves it so; text that is
// not Base64 at all is treated as bytes that do not decode, so it too gives a sprite of an
// empty picture (which shows nothing and encodes to empty picture text).
std::shared_ptr<engine::Sprite> DecodePictureLenient(const std::string& imageBase64);
// Both forms decode the text anew at every call; what views show comes from MarbleDisc.h.

// The picture as picture text: PNG, then Base64. "" for nullptr, for an empty picture and
// when PNG encoding fails (the encoder writes its error line), so a save never stores
// picture text that does not decode.
std::string EncodePicture(const engine::Picture* picture);

}  // namespace game
