#pragma once
// Saving a file into a disk image the way the drive does: the BAM, the directory
// and the block chain, with the drive's interleave.

#include <string_view>

#include "common/disk_image.h"

// Saves the bytes as a closed PRG file under the name (PETSCII, at most 16 bytes). A
// file of the same name is replaced in its directory slot (unless it is locked);
// every other file and block stays. The image is changed only when the file fits on the disk and in the
// directory; a chain or a BAM that is already damaged refuses the write too.
DiskProblem SaveDiskFile(DiskImage& image, std::string_view name, std::string_view contents);
