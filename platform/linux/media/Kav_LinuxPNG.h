#ifndef Kav_LinuxPNG_H
#define Kav_LinuxPNG_H

#include <stdint.h>

// Writes 8-bit RGBA pixels, top row first, as a PNG file. False, with the
// reason in the log, when the file cannot be written.
bool Kav_WritePNG(const char* path, int width, int height, const uint8_t* rgba, int rowBytes);

#endif
