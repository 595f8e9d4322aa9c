// SPDX-License-Identifier: GPL-3.0-or-later
// Reading environment pictures into the raster and writing the raster out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "picture/output_file.h"
#include "picture/picture_limits.h"
#include "world/raster.h"

namespace sotrilka {

// How a file that cannot be opened is reported: with the system's reason ("Cannot open
// file NAME: No such file or directory"), or by its name alone ("Cannot open file NAME").
enum class TOpenMessage { WithReason, NameOnly };

// Loads a picture file into `world`, replacing its size and every pixel with the exact
// 0x00BBGGRR values of the picture: a bitmap (BMP) or a PNG picture, told apart by the
// signature the file starts with, whatever its name. A picture that cannot be read exactly
// is refused: colour channels of other than 8 bits, a pixel the file does not give, and in
// a PNG picture transparency or colour information a viewer applies (see png_file.h). So
// is anything but a regular file. On failure returns the message (no full stop) and
// leaves `world` as it was, also when memory runs out. With the system's reason, a fault of
// the picture comes after the file's name ("w.bmp: Bitmap image is not valid"); by the
// name alone, it is the fault only. The name is used as the bytes it is.
std::optional<std::string> LoadPicture(const std::string& fileName, TWorld& world,
                                       TOpenMessage openMessage = TOpenMessage::WithReason);

// The same for a whole picture file already in memory.
std::optional<std::string> LoadPictureFromBytes(std::string_view bytes, TWorld& world);

// Writes the raster as a 24-bit BMP, or as an 8-bit RGB PNG when the name ends in ".png"
// (any case); every value is kept exactly, and the same raster always gives the same bytes. The
// file is written whole or not at all (see TOutputFile). Returns the message on failure.
std::optional<std::string> SavePicture(const std::string& fileName, const TWorld& world);

// The same into an output opened beforehand (so that a run can find out before it starts
// that the file cannot be made); commits it, or cancels it on failure.
std::optional<std::string> SavePicture(TOutputFile& file, const TWorld& world);

// Loads from a file already open for reading, as LoadPicture does; `fileName` is for the
// messages. The descriptor stays open.
std::optional<std::string> LoadPictureFromDescriptor(
    int descriptor, const std::string& fileName, TWorld& world,
    TOpenMessage openMessage = TOpenMessage::WithReason);

}  // namespace sotrilka
